#!/usr/bin/env bash
# No file of the tree still holds the marks an unfinished merge leaves: a README or a guide with
# both sides of a conflict in it builds and passes every other test.
set -u
top=$1
cd "$top" || exit 1
found=$(grep -rnIE --exclude-dir=.git --exclude-dir='build*' --exclude-dir=run \
  '^(<<<<<<< |>>>>>>> |=======$)' . | grep -v '^./fuzz/' | head -n 5)
if [ -n "$found" ]; then
  echo "FAIL: the marks of an unfinished merge:"
  echo "$found"
  exit 1
fi
echo "no marks of an unfinished merge"
