# Shared helpers of the end-to-end journeys: the real program in a private tmux server at 80x25,
# in a temporary working directory seeded with the delivered settings file.
# A journey sources this file, calls qv_start, drives the program with qv_keys, waits for what a
# person would see with qv_wait, and ends with qv_pass.
set -euo pipefail

: "${QV_PROGRAM:?QV_PROGRAM must name the program}"
# What the pane runs: the program unless a journey names another executable (a test tool).
QV_RUN=${QV_RUN:-$QV_PROGRAM}
: "${QV_SETTINGS_FILE:?QV_SETTINGS_FILE must name the delivered settings file}"

QV_SOCKET="qv-e2e-$$-$RANDOM"
QV_WORK=$(mktemp -d /tmp/qv-e2e.XXXXXX)
QV_TERM=${QV_TERM:-xterm-256color}
cp "$QV_SETTINGS_FILE" "$QV_WORK/xxxx0001"

qv_tmux() { tmux -L "$QV_SOCKET" -f /dev/null "$@"; }

qv_cleanup() {
  qv_tmux kill-server >/dev/null 2>&1 || true
  rm -rf "$QV_WORK"
}
trap qv_cleanup EXIT

qv_fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  qv_screen >&2 || true
  echo "----------------" >&2
  exit 1
}

# Starts a shell in an 80x25 pane; the program is then run from it, so that after the program
# ends the shell prompt shows whether the terminal was given back in order.
# Arguments: an optional command prefix (for example "faketime 1986-06-01").
qv_start() {
  local prefix=${1:-}
  qv_tmux new-session -d -s qv -x 80 -y 25 -c "$QV_WORK" \
    "env -i PATH=$PATH HOME=$QV_WORK TERM=$QV_TERM LANG=C.UTF-8 PS1='qv-shell\$ ' sh"
  qv_tmux set-option -t qv status off >/dev/null
  qv_tmux resize-window -t qv -x 80 -y 25 >/dev/null 2>&1 || true
  qv_wait 'qv-shell\$'
  qv_tmux send-keys -t qv "$prefix $QV_RUN; echo qv-exit-status=\$?" Enter
}

qv_screen() { qv_tmux capture-pane -p -t qv; }

# Waits until the screen shows the extended regular expression; fails after the timeout.
qv_wait() {
  local pattern=$1 timeout=${2:-10}
  local end=$((SECONDS + timeout))
  while [ $SECONDS -le $end ]; do
    if qv_screen | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  qv_fail "timed out waiting for: $pattern"
}

# Waits until the screen no longer shows the pattern (a message box closed, a dialog gone).
qv_wait_gone() {
  local pattern=$1 timeout=${2:-10}
  local end=$((SECONDS + timeout))
  while [ $SECONDS -le $end ]; do
    if ! qv_screen | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  qv_fail "timed out waiting for the screen to drop: $pattern"
}

# Fails unless the screen shows the pattern now.
qv_expect() { qv_screen | grep -Eq -- "$1" || qv_fail "expected on screen: $1"; }

# Sends keys as tmux names them (Enter, Escape, Down, F10, C-Left ...) or literal text with -l.
qv_keys() { qv_tmux send-keys -t qv "$@"; }

# Text of one screen row (0-24).
qv_row() { qv_screen | sed -n "$(($1 + 1))p"; }

# Text of a screen row from a column (0-79), width characters wide, counted in characters.
qv_text() {
  local LC_ALL=C.UTF-8 line
  line=$(qv_row "$1")
  printf '%s' "${line:$2:$3}"
}

# Fails unless the screen shows the text at the row and column.
qv_expect_at() {
  local got
  got=$(qv_text "$1" "$2" "${#3}")
  [ "$got" = "$3" ] || qv_fail "expected at row $1, column $2: '$3', got '$got'"
}

# Waits for the program to end and checks that the terminal was given back: the shell prompt,
# the normal screen (not the alternate one) and a visible cursor.
qv_wait_exit() {
  qv_wait 'qv-exit-status=[0-9]+' "${1:-10}"
  qv_wait 'qv-shell\$ *$'
  local state
  state=$(qv_tmux display-message -p -t qv '#{alternate_on} #{cursor_flag}')
  [ "$state" = "0 1" ] || qv_fail "terminal not restored (alternate_on cursor_flag: $state)"
}

# Process id of the program running in the pane.
qv_pid() { pgrep -n -f "^$QV_RUN\$" || pgrep -n -x "$(basename "$QV_RUN")"; }

qv_pass() { echo "PASS: $(basename "$0")"; }
