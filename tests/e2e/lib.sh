# Shared helpers of the end-to-end journeys: the real program in a private tmux server at 80x25,
# in a temporary working directory seeded with the delivered settings file.
# A journey sources this file, calls qv_start, drives the program with qv_keys, waits for what a
# person would see with qv_wait, and ends with qv_pass. The steps many journeys share (the start
# screen, a new project on the WBS screen, a save, the disk as the report destination, the
# exit) are functions at the end of this file.
set -euo pipefail

: "${QV_PROGRAM:?QV_PROGRAM must name the program}"
# What the pane runs: the program unless a journey names another executable (a test tool).
QV_RUN=${QV_RUN:-$QV_PROGRAM}
: "${QV_SETTINGS_FILE:?QV_SETTINGS_FILE must name the delivered settings file}"

QV_SOCKET="qv-e2e-$$-$RANDOM"
# The tmux session the functions below drive: a journey with a second copy of the program starts
# it in a session of another name (QV_TARGET=qv2 qv_start) and drives either by that name.
QV_TARGET=qv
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
# ends the shell prompt shows whether the terminal was given back in order. The shell is the
# pane's own process (exec), the program its child, whatever shell tmux starts commands with.
# Arguments: an optional command prefix (for example "faketime 1986-06-01").
qv_start() {
  local prefix=${1:-}
  qv_tmux new-session -d -s "$QV_TARGET" -x 80 -y 25 -c "$QV_WORK" \
    "exec env -i PATH=$PATH HOME=$QV_WORK TERM=$QV_TERM LANG=C.UTF-8 PS1='qv-shell\$ ' sh"
  qv_tmux set-option -t "$QV_TARGET" status off >/dev/null
  qv_tmux resize-window -t "$QV_TARGET" -x 80 -y 25 >/dev/null 2>&1 || true
  qv_wait 'qv-shell\$'
  qv_run "$prefix"
}

# Runs the program from the pane's shell after an optional command prefix; the shell then shows
# its exit status.
qv_run() { qv_keys "${1:-} $QV_RUN; echo qv-exit-status=\$?" Enter; }

qv_screen() { qv_tmux capture-pane -p -t "$QV_TARGET"; }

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
qv_keys() { qv_tmux send-keys -t "$QV_TARGET" "$@"; }

# Text of one screen row (0-24).
qv_row() { qv_screen | sed -n "$(($1 + 1))p"; }

# Text of a screen row from a column (0-79), width characters wide, counted in characters.
qv_text() {
  local LC_ALL=C.UTF-8 line
  line=$(qv_row "$1")
  printf '%s' "${line:$2:$3}"
}

# Fails unless the screen shows the text at the row and column; the text is counted in
# characters, as qv_text counts the screen, whatever the caller's locale.
qv_expect_at() {
  local LC_ALL=C.UTF-8 got
  got=$(qv_text "$1" "$2" "${#3}")
  [ "$got" = "$3" ] || qv_fail "expected at row $1, column $2: '$3', got '$got'"
}

# Waits for the program to end and checks that the terminal was given back: the shell prompt,
# the normal screen (not the alternate one) and a visible cursor.
qv_wait_exit() {
  qv_wait 'qv-exit-status=[0-9]+' "${1:-10}"
  qv_wait 'qv-shell\$ *$'
  local state
  state=$(qv_tmux display-message -p -t "$QV_TARGET" '#{alternate_on} #{cursor_flag}')
  [ "$state" = "0 1" ] || qv_fail "terminal not restored (alternate_on cursor_flag: $state)"
}

# Process id of the program running in the pane.
qv_pid() { pgrep -n -f "^$QV_RUN\$" || pgrep -n -x "$(basename "$QV_RUN")"; }

qv_pass() { echo "PASS: $(basename "$0")"; }

# ---- Steps that many journeys take. Each says the screen it starts from and the one it leaves.

# After the program ended (qv_wait_exit): the pane cleared and the program run again from the
# same shell, after the optional command prefix. Leaves the program starting.
qv_restart() {
  qv_keys clear Enter
  qv_wait_gone 'qv-exit-status'
  qv_run "${1:-}"
}

# From the start screen of a program just run: a key (Enter unless given) to the main menu.
qv_pass_start_screen() {
  qv_wait 'Any Key to Continue'
  qv_keys "${1:-Enter}"
  qv_wait '^Plan  Track  File'
}

# Starts the program as qv_start does (same arguments) and leaves it at the main menu.
qv_start_at_main_menu() {
  qv_start "$@"
  qv_pass_start_screen
}

# From the main menu with no project in memory: Plan > WBS and the project form, named and
# accepted. Leaves the WBS screen's menu with the cursor on the project.
qv_new_project() {
  qv_keys P W
  qv_wait 'Update WBS - Project'
  qv_keys -l "$1"
  qv_wait "Project Name: $1"
  qv_keys F10
  qv_wait '^Add  Modify  Delete'
}

# From the WBS screen's menu: Ins, a new task after the cursor. Below a task the screen first
# asks the level; the keys given answer it (Enter the same level, Right Enter one deeper).
# Leaves the empty task form.
qv_insert_task() {
  qv_keys IC
  if [ $# -gt 0 ]; then
    qv_wait 'Use indentation'
    qv_keys "$@"
  fi
  qv_wait 'Update WBS - Task'
}

# From the empty task form: the tasks given, one form each in continuous entry, each as "name"
# or, where the form asks for a category, "name/category"; then Esc in the next empty form.
# Leaves the WBS screen's menu with the cursor on the last task.
qv_add_tasks() {
  local blank task name category
  blank=$(printf '░%.0s' $(seq 20))
  for task in "$@"; do
    name=${task%%/*} category=
    if [ "$name" != "$task" ]; then category=${task#*/}; fi
    qv_keys -l "$name"
    qv_wait "Task Name: $name"
    qv_keys F10
    if [ -n "$category" ]; then
      qv_wait 'Valid categories are:'
      qv_keys -l "$category"
      qv_wait "Category: $category"
      qv_keys F10
      qv_wait_gone 'Valid categories are:'
    fi
    qv_wait "Task Name: $blank"
  done
  qv_keys Escape
  qv_wait_gone 'Update WBS - Task'
}

# From the menu of a screen of the Plan menu (WBS, costs, dependencies, risk): q to the Plan
# menu, q to the main menu.
qv_leave_plan_screen() {
  qv_keys q
  qv_wait '^WBS  Costs  Dependencies'
  qv_keys q
  qv_wait '^Plan  Track  File'
}

# From "Enter the project name." of a File command (waited for): the name typed, then Enter.
# Leaves whatever the command shows next.
qv_project_name() {
  qv_wait 'Enter the project name\.'
  qv_keys -l "$1"
  qv_keys Enter
}

# From the main menu with a project in memory: File > Save under the name given; waits until
# the name's window is gone and fails unless the project's three files were written. Leaves
# the File menu.
qv_save_project() {
  local ext
  qv_keys F S
  qv_project_name "$1"
  qv_wait_gone 'Enter the project name\.'
  for ext in ppp ddd ttt; do [ -f "$QV_WORK/$1.$ext" ] || qv_fail "$1.$ext not written"; done
}

# From any menu: F2 to the main menu, then Report > Options > Destination > Disk, the old
# report file deleted. Leaves the Destination menu; reports then go to report.asc.
qv_reports_to_disk() {
  qv_keys F2 R O D D
  qv_wait 'Delete old report file\?'
  qv_keys Enter
  qv_wait 'Printing to file REPORT.ASC'
  qv_keys Enter
  qv_wait_gone 'Printing to file'
}

# Waits until report.asc holds the given number of form feeds, the last its last byte: that
# many pages printed to the disk.
qv_wait_report_pages() {
  local want=$1 file=$QV_WORK/report.asc end=$((SECONDS + 10)) got=0
  while [ $SECONDS -le $end ]; do
    if [ -f "$file" ]; then
      got=$(tr -cd '\f' <"$file" | wc -c)
      [ "$got" -eq "$want" ] && [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" = 0c ] && return 0
    fi
    sleep 0.05
  done
  qv_fail "report.asc holds $got form feeds, not $want"
}

# A line of a report as the disk file holds it: 79 blanks with each text at its column
# (arguments: column text ...), then CR LF. Texts are counted in bytes, whatever the caller's
# locale: the disk file holds one byte a character.
qv_report_line() {
  local LC_ALL=C l
  l=$(printf '%79s' '')
  while [ $# -gt 0 ]; do
    l="${l:0:$1}$2${l:$(($1 + ${#2}))}"
    shift 2
  done
  printf '%s\r\n' "$l"
}

# The heading of every report, as report lines: the company's name (its column and text; the
# delivered settings' unless given), the delivered address and a blank line.
qv_report_heading() {
  qv_report_line "${1:-32}" "${2:-Your Company Name}"
  qv_report_line 33 '100 Main Street'
  qv_report_line 36 'Suite 200'
  qv_report_line 30 'Springfield, ST 00000'
  qv_report_line
}

# From where the keys given (q from the main menu unless given) choose Quit: "y" to "Confirm
# exit?". Leaves whatever the exit shows next.
qv_confirm_quit() {
  qv_keys "${@:-q}"
  qv_wait 'Confirm exit\? \(y/n\):'
  qv_keys y Enter
}

# As qv_confirm_quit, with nothing left to save: waits for the end and the terminal given back.
qv_quit() {
  qv_confirm_quit "$@"
  qv_wait_exit
}

# As qv_confirm_quit from the main menu, with unsaved work: Enter (its default, yes) to the
# offer of "Current project not saved!". Leaves the prompt "Enter file name for save.".
qv_quit_to_save_prompt() {
  qv_confirm_quit
  qv_wait 'Current project not saved!'
  qv_keys Enter
  qv_wait 'Enter file name for save\.'
}
