#!/usr/bin/env bash
# make deb builds a package that holds the program, the man page, the manual and the settings
# file and, the program linked whole, needs no other package; unpacked into a scratch root with
# dpkg -x, the installed program starts in tmux at 80x25 in a folder seeded with the packaged
# settings file, shows its main menu and ends through Quit.
# Arguments: the source folder, the build folder.
set -euo pipefail
src=$1
tmp=$(mktemp -d)
socket="qv-deb-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1 || true; rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  tm capture-pane -p -t qv >&2 2>/dev/null || true
  exit 1
}

# Its own make, not the jobserver of a make that runs the tests.
if ! env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$src" deb DEB_BUILD="$tmp/build" JOBS=4 >"$tmp/make.log" 2>&1; then
  tail -n 40 "$tmp/make.log" >&2
  fail "make deb failed"
fi
debs=("$tmp"/build/quorvanteria_1.0_*.deb)
[ -f "${debs[0]}" ] || fail "no package in the build folder"
deb=${debs[0]}

listing=$(dpkg -c "$deb")
for file in ./usr/bin/quorvanteria ./usr/share/man/man1/quorvanteria.1.gz \
    ./usr/share/doc/quorvanteria/MANUAL.md ./usr/share/quorvanteria/xxxx0001; do
  grep -q " $file\$" <<<"$listing" || fail "the package lacks $file"
done
info=$(dpkg -I "$deb")
grep -q '^ Package: quorvanteria$' <<<"$info" || fail "no package name"
grep -q '^ Version: 1\.0$' <<<"$info" || fail "no version 1.0"
# The program is linked whole (a static PIE): it needs no shared library, only the terminfo
# database of the essential ncurses-base, so the package depends on nothing.
! grep -q '^ Depends:' <<<"$info" || fail "the package declares dependencies: $(grep '^ Depends:' <<<"$info")"
grep -q '^ Recommends: cups-client$' <<<"$info" || fail "cups-client is not recommended"

dpkg -x "$deb" "$tmp/root"
program=$tmp/root/usr/bin/quorvanteria
file "$program" | grep -q 'static-pie linked' || fail "the packaged program is not a static PIE: $(file "$program")"
mkdir "$tmp/work"
cp "$tmp/root/usr/share/quorvanteria/xxxx0001" "$tmp/work/"
tm new-session -d -s qv -x 80 -y 25 -c "$tmp/work" \
  "env -i PATH=$PATH TERM=xterm-256color LANG=C.UTF-8 $program; echo qv-exit-status=\$?; sleep 60"
tm set-option -t qv status off >/dev/null
wait_for() {
  local end=$((SECONDS + 15))
  until tm capture-pane -p -t qv | grep -Eq -- "$1"; do
    [ $SECONDS -le $end ] || fail "timed out waiting for: $1"
    sleep 0.05
  done
}
wait_for 'Quorvanteria 1\.0'
wait_for 'Any Key to Continue'
tm send-keys -t qv Enter
wait_for '^Plan  Track  File  Report  Setup  Quit'
tm send-keys -t qv q
wait_for 'qv-exit-status=0'
echo "PASS: deb"
