#!/usr/bin/env bash
# The terminal is given back however the program ends, in each of the four terminal types:
# normally, by SIGTERM, by SIGHUP and by a fatal signal. Each time the cursor is hidden first,
# and afterwards the pane must show the shell on the normal screen with a visible cursor (the
# Linux console has no alternate screen to leave).
QV_RUN="${QV_BIN_DIR:?}/tests/screen_probe"
source "$QV_E2E_LIB"

# The probe of this pane, a child of its shell (other journeys may run probes at the same time).
probe_pid() {
  pgrep -P "$(qv_tmux display-message -p -t qv '#{pane_pid}')" -x "$(basename "$QV_RUN")"
}

# Runs the probe, hides the cursor, ends it the way $1 says and checks the pane and the status.
end_by() {
  local how=$1 status=$2
  # A server of its own: a new one cannot start on a socket just killed.
  QV_SOCKET="qv-e2e-$$-$QV_TERM-$how"
  qv_start
  qv_wait 'Quorvanteria screen probe'
  qv_keys h
  qv_wait 'Last key: 104'
  local alternate=1
  [ "$QV_TERM" = linux ] && alternate=0
  [ "$(qv_tmux display-message -p -t qv '#{alternate_on} #{cursor_flag}')" = "$alternate 0" ] ||
    qv_fail "$QV_TERM $how: the probe should be on its screen with the cursor hidden"
  if [ "$how" = quit ]; then
    qv_keys q
  else
    kill -s "$how" "$(probe_pid)"
  fi
  qv_wait_exit
  if [ -n "$status" ]; then
    qv_expect "qv-exit-status=$status\$"
  fi
  qv_tmux kill-server >/dev/null 2>&1 || true
}

for QV_TERM in xterm-256color tmux-256color screen-256color linux; do
  end_by quit 0
  end_by TERM 143
  end_by HUP 129
  end_by SEGV ''
done
qv_pass
