#!/usr/bin/env bash
# The manual's screens and report examples are the program's own: the capture script, run again
# with this build on a copy of the manual, leaves the copy as it is. The web page it writes
# beside the copy is the sample page kept in docs/, byte for byte; Chromium's picture of it is
# drawn a little differently from machine to machine, so both pictures, the kept one and the
# new one, are only checked to be PNG images, and the manual to show the kept one.
# Arguments: the source folder, the build folder (the program from QV_PROGRAM).
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cp "$src/docs/MANUAL.md" "$tmp/MANUAL.md"
bash "$src/scripts/capture-screens" "$tmp/MANUAL.md"
if ! diff -u "$src/docs/MANUAL.md" "$tmp/MANUAL.md"; then
  fail "the manual's captures differ from the program (run scripts/capture-screens)"
fi
if ! diff -u "$src/docs/office-page.html" "$tmp/office-page.html" >"$tmp/page.diff"; then
  head -n 40 "$tmp/page.diff" >&2
  fail "docs/office-page.html is not the page the program writes (run scripts/capture-screens)"
fi
for picture in "$src/docs/office-page.png" "$tmp/office-page.png"; do
  [ "$(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "$picture is no PNG image"
done
for shown in '](office-page.png)' '](office-page.html)'; do
  grep -qF "$shown" "$src/docs/MANUAL.md" || fail "the manual does not link $shown"
done
echo "PASS: captures"
