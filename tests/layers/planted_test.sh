#!/usr/bin/env bash
# The layers test over a copy of the sources with one include planted: each plant that runs
# against the layers must fail it, naming the file; the copy as it is passes.
set -euo pipefail
root=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sources of every top-level folder, without the build directories' contents.
copy_tree() {
  rm -rf "$work/tree"
  mkdir "$work/tree"
  for dir in "$root"/*/; do
    name=$(basename "$dir")
    compgen -G "$dir*.cpp" >/dev/null || compgen -G "$dir*.h" >/dev/null || continue
    mkdir "$work/tree/$name"
    cp "$dir"*.cpp "$dir"*.h "$work/tree/$name/" 2>/dev/null || true
  done
}

# file | line planted at its end | what the test must say ("" for a pass)
cases=(
  "model/report.cpp|#include \"screen/video.h\"|model/report.cpp includes screen/video.h"
  "screen/video.cpp|#include \"model/globals.h\"|screen/video.cpp includes model/globals.h"
  "model/outline.h|#include \"ui/colours.h\"|model/outline.h includes ui/colours.h"
  "ui/colours.cpp|#include \"menu/menu.h\"|ui/colours.cpp includes menu/menu.h"
  "host/host.cpp|#include \"model/globals.h\"|host/host.cpp includes model/globals.h"
  "gadgets/gadget.cpp|#include \"model/globals.h\"|gadgets/ holds sources but is no layer"
  "ui/colours.cpp|#include \"screen/video.h\"|"
  "main/cli.cpp|#include \"model/report.h\"|"
)

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  copy_tree
  mkdir -p "$work/tree/$(dirname "$file")"
  echo "$line" >>"$work/tree/$file"
  status=0
  said=$(bash "$here/layers_test.sh" "$work/tree" 2>&1) || status=$?
  if [ -z "$want" ]; then
    [ "$status" -eq 0 ] || { echo "FAIL: $line in $file should pass: $said"; failed=1; }
  elif [ "$status" -eq 0 ] || ! grep -qF "$want" <<<"$said"; then
    echo "FAIL: $line in $file: status $status, said: $said"
    failed=1
  fi
done
exit "$failed"
