#!/usr/bin/env bash
# Unsaved work kept when the program cannot ask: a changed project ended by SIGTERM is written as
# "Apollo.sav" and the program says so as it ends; recalled, changed again and left by a
# terminal that goes away (its tmux server killed), it is written again; a new start recalls it
# with every task. A project without changes writes nothing.
source "$QV_E2E_LIB"

BLANK20=$(printf '░%.0s' $(seq 20))

# Adds a labor task in the open task form, with its category; waits until the next task's
# form is open.
add_task() {
  qv_wait 'Update WBS - Task'
  qv_keys -l "$1"
  qv_wait "Task Name: $1"
  qv_keys F10
  qv_wait 'Valid categories are:'
  qv_keys -l hardware
  qv_wait 'Category: hardware'
  qv_keys F10
  qv_wait "Task Name: $BLANK20"
}

# Leaves the continuous entry with Esc in the next, empty task form.
end_entry() {
  qv_keys Escape
  qv_wait_gone 'Update WBS - Task'
}

# A new task after Design, on its level (chosen with the arrows, accepted with Enter).
below_design() {
  qv_keys Down IC
  qv_wait 'Use indentation'
  qv_keys Enter
}

# A new server of its own for each start: one killed takes its socket with it.
start_program() {
  QV_SOCKET="qv-e2e-$$-$1"
  qv_start
  qv_wait 'Any Key to Continue'
  qv_keys Enter
  qv_wait '^Plan  Track  File'
}

program_pid() { pgrep -P "$(qv_tmux display-message -p -t qv '#{pane_pid}')" -x quorvanteria; }

# A File menu command that asks for a project name (its letter, the name), back at the top menu
# afterwards (the menu keeps its place).
file_named() {
  qv_keys F "$1"
  qv_wait 'Enter the project name\.'
  qv_keys -l "$2"
  qv_keys Enter
  qv_wait_gone 'Enter the project name\.'
  qv_keys q
  qv_wait '^Plan  Track  File'
}
recall() { file_named R "$1"; }
save_as() { file_named S "$1"; }

# Waits until a process has ended.
wait_gone() {
  local end=$((SECONDS + 10))
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -le $end ] || qv_fail "the program did not end"
    sleep 0.05
  done
}


# Saved as Apollo with one task, then a second one added and the program told to end.
start_program term
qv_keys P W
qv_wait 'Update WBS - Project'
qv_keys -l Apollo
qv_keys F10
qv_wait '^Add  Modify  Delete'
qv_keys IC
add_task Design
end_entry
qv_keys q
qv_wait '^WBS  Costs  Dependencies'
qv_keys q
qv_wait '^Plan  Track  File'
save_as Apollo
own=$(md5sum <"$QV_WORK/Apollo.ttt")
qv_keys P W
qv_wait 'Design'
below_design
add_task Test
end_entry
kill -TERM "$(program_pid)"
qv_wait 'qv-exit-status=143'
qv_expect 'the changed project was kept as Apollo\.sav\.$'
qv_expect 'File, Recall Apollo\.sav brings it back\.$'
for ext in ppp ddd ttt; do
  [ -f "$QV_WORK/Apollo.sav.$ext" ] || qv_fail "no Apollo.sav.$ext"
done
grep -q Test "$QV_WORK/Apollo.sav.ttt" || qv_fail "SIGTERM did not keep the new task"
[ "$(md5sum <"$QV_WORK/Apollo.ttt")" = "$own" ] || qv_fail "the project's own files were written"
qv_tmux kill-server

# Apollo recalled, a task added, and the terminal taken away.
start_program hangup
recall Apollo
qv_keys P W
qv_wait 'Design'
below_design
add_task Build
end_entry
qv_wait 'Build'
pid=$(program_pid)
qv_tmux kill-server
wait_gone "$pid"
grep -q Build "$QV_WORK/Apollo.sav.ttt" || qv_fail "the hang-up did not keep the new task"
[ "$(md5sum <"$QV_WORK/Apollo.ttt")" = "$own" ] || qv_fail "the project's own files were written"
leftover=$(cd "$QV_WORK" && ls | grep -v -x -e xxxx0001 -e 'Apollo\(\.sav\)\?\.\(ppp\|ddd\|ttt\)' || true)
[ -z "$leftover" ] || qv_fail "files left behind: $leftover"

# A new start recalls Apollo.sav with both tasks; ended unchanged, it writes nothing.
start_program again
recall Apollo.sav
qv_keys P W
qv_wait 'Build'
qv_keys Home
qv_wait 'Design'
qv_expect 'Build'
qv_keys q
qv_wait '^WBS  Costs  Dependencies'
qv_keys q
qv_wait '^Plan  Track  File'
kept=$(stat -c %Y.%s:%i "$QV_WORK/Apollo.sav.ttt")
kill -TERM "$(program_pid)"
qv_wait 'qv-exit-status=143'
qv_screen | grep -q 'kept as' && qv_fail "an unchanged project was kept"
[ "$(stat -c %Y.%s:%i "$QV_WORK/Apollo.sav.ttt")" = "$kept" ] || qv_fail "an unchanged project was written"
[ ! -e "$QV_WORK/Apollo.sav.sav.ppp" ] || qv_fail "an unchanged project was written"
qv_pass
