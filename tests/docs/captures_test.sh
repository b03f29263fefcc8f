#!/usr/bin/env bash
# The manual's screens and report examples are the program's own: the capture script, run again
# with this build on a copy of the manual, leaves the copy as it is.
# Arguments: the source folder, the build folder (the program from QV_PROGRAM).
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$src/docs/MANUAL.md" "$tmp/MANUAL.md"
bash "$src/scripts/capture-screens" "$tmp/MANUAL.md"
if ! diff -u "$src/docs/MANUAL.md" "$tmp/MANUAL.md"; then
  echo "FAIL: the manual's captures differ from the program (run scripts/capture-screens)" >&2
  exit 1
fi
echo "PASS: captures"
