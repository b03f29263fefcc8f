#!/usr/bin/env bash
# The man page renders without a warning (groff -ww, which man -l runs, and man itself), has the
# usual sections, and cmake --install puts it, the manual, the program and the delivered
# settings file in their places under the prefix, the settings file where the man page and the
# README say.
# Arguments: the source folder, the build folder.
set -euo pipefail
src=$1 build=$2
page=$src/docs/quorvanteria.1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

warnings=$(groff -ww -z -b -man "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$tmp/page.txt")
  [ -z "$warnings" ] || fail "man warns: $warnings"
  grep -q '^NAME' "$tmp/page.txt" || fail "man rendered no NAME section"
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS" "SEE ALSO"; do
  grep -qx "\.SH $section" "$page" || fail "no section $section"
done

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
[ -x "$tmp/prefix/bin/quorvanteria" ] || fail "no program in bin/"
gzip -dc "$tmp/prefix/share/man/man1/quorvanteria.1.gz" | cmp -s - "$page" || fail "the installed man page differs"
cmp -s "$tmp/prefix/share/doc/quorvanteria/MANUAL.md" "$src/docs/MANUAL.md" || fail "the installed manual differs"
cmp -s "$tmp/prefix/share/quorvanteria/xxxx0001" "$build/xxxx0001" || fail "the installed settings file differs"
# Where the install rules put the settings file, under the usual prefix and the package's, is
# where the man page and the README send the user for it.
installed=$(cd "$tmp/prefix" && find . -name xxxx0001 -printf '%P\n')
for doc in "$page" "$src/README.md"; do
  for at in "/usr/local/$installed" "/usr/$installed"; do
    grep -qF "$at" "$doc" || fail "$(basename "$doc") does not name $at"
  done
done
if command -v man >/dev/null; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$tmp/prefix/share/man/man1/quorvanteria.1.gz" | grep -q '^NAME' ||
    fail "the installed man page does not render"
fi
echo "PASS: man page"
