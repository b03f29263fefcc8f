#!/usr/bin/env bash
# Directory lists the projects of the working folder, four to a row, without extensions.
source "$QV_E2E_LIB"

for name in alpha beta gamma delta epsilon; do : >"$QV_WORK/$name.ppp"; done
: >"$QV_WORK/notes.txt"
: >"$QV_WORK/alpha.ttt"

qv_start_at_main_menu

qv_keys F D
qv_wait 'Enter drive and path\.'
qv_keys Enter
qv_wait 'Listing complete'
# In directory order, as the system's own listing (unsorted) gives it.
expected=$(ls -f "$QV_WORK" | grep '\.ppp$' | sed 's/\..*//' | tr '\n' ' ')
listing=$(for row in 11 12; do for col in 7 21 35 49; do qv_text "$row" "$col" 13; echo; done; done |
  sed 's/ *$//' | grep -v '^$' | tr '\n' ' ')
[ "$listing" = "$expected" ] || qv_fail "listing: '$listing', expected '$expected'"
[ -n "$(qv_text 12 7 1 | tr -d ' ')" ] || qv_fail "the fifth name does not open row 12"
qv_keys Enter
qv_wait_gone 'Listing complete'

qv_quit q q
qv_pass
