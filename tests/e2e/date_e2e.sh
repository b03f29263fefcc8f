#!/usr/bin/env bash
# The date check: a system date in 1986 is refused with the two instruction lines on the shell;
# 1 January 1987 starts.
source "$QV_E2E_LIB"

# The sanitizer runtime must come first among the preloaded libraries; faketime's preload is
# harmless to it.
clock() { echo "env ASAN_OPTIONS=verify_asan_link_order=0 faketime '$1'"; }

qv_start "$(clock '1986-06-01 12:00:00')"
qv_wait 'DOS date not valid\.'
qv_keys Enter
qv_wait_exit
qv_expect "^Use the DOS 'date' command to set$"
qv_expect "^your system date to today's date\.$"

qv_keys "$(clock '1987-01-01 08:00:00') $QV_PROGRAM; echo qv-second-status=\$?" Enter
qv_pass_start_screen
qv_keys q
qv_wait 'qv-second-status='
state=$(qv_tmux display-message -p -t qv '#{alternate_on} #{cursor_flag}')
[ "$state" = "0 1" ] || qv_fail "terminal not restored (alternate_on cursor_flag: $state)"
qv_pass
