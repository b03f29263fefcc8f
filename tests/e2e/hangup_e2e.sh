#!/usr/bin/env bash
# Unsaved work kept when the program cannot ask: a changed project ended by SIGTERM is written as
# "Apollo.sav" and the program says so as it ends; Apollo recalled (Recall tells of the newer
# copy), changed again and left by a terminal that goes away (its tmux server killed), is kept
# as "Apollo.sa1" beside the first copy; a new start recalls each copy with its own tasks. A
# project without changes writes nothing.
source "$QV_E2E_LIB"

# A new task after Design, on its level, with its category.
below_design() {
  qv_keys Down
  qv_insert_task Enter
  qv_add_tasks "$1/hardware"
}

# A new server of its own for each start: one killed takes its socket with it.
start_program() {
  QV_SOCKET="qv-e2e-$$-$1"
  qv_start_at_main_menu
}

program_pid() { pgrep -P "$(qv_tmux display-message -p -t qv '#{pane_pid}')" -x quorvanteria; }

# File, Recall of the name, back at the main menu (the File menu keeps its place). A second
# argument names the kept copy that Recall tells of first.
recall() {
  qv_keys F R
  qv_project_name "$1"
  if [ $# -gt 1 ]; then
    qv_wait "A kept copy $2 is newer\."
    qv_keys Enter
  fi
  qv_wait_gone 'Enter the project name\.'
  qv_keys q
  qv_wait '^Plan  Track  File'
}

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
qv_new_project Apollo
qv_insert_task
qv_add_tasks Design/hardware
qv_leave_plan_screen
qv_save_project Apollo
qv_keys q
qv_wait '^Plan  Track  File'
own=$(md5sum <"$QV_WORK/Apollo.ttt")
qv_keys P W
qv_wait 'Design'
below_design Test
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

# Apollo recalled, a task added, and the terminal taken away: the first copy stays.
start_program hangup
first=$(md5sum "$QV_WORK"/Apollo.sav.*)
recall Apollo Apollo.sav
qv_keys P W
qv_wait 'Design'
below_design Build
qv_wait 'Build'
pid=$(program_pid)
qv_tmux kill-server
wait_gone "$pid"
grep -q Build "$QV_WORK/Apollo.sa1.ttt" || qv_fail "the hang-up did not keep the new task"
[ "$(md5sum "$QV_WORK"/Apollo.sav.*)" = "$first" ] || qv_fail "the second hang-up replaced the first copy"
[ "$(md5sum <"$QV_WORK/Apollo.ttt")" = "$own" ] || qv_fail "the project's own files were written"
leftover=$(cd "$QV_WORK" && ls | grep -v -x -e xxxx0001 -e 'Apollo\(\.sav\|\.sa1\)\?\.\(ppp\|ddd\|ttt\)' || true)
[ -z "$leftover" ] || qv_fail "files left behind: $leftover"

# A new start: Recall of Apollo tells of the newest copy; each copy comes back with its own
# task; ended unchanged, it writes nothing.
start_program again
recall Apollo Apollo.sa1
recall Apollo.sav
qv_keys P W
qv_wait 'Test'
qv_keys Home
qv_wait 'Design'
qv_expect 'Test'
qv_leave_plan_screen
recall Apollo.sa1
qv_keys P W
qv_wait 'Build'
qv_keys Home
qv_wait 'Design'
qv_expect 'Build'
qv_leave_plan_screen
kept=$(stat -c %Y.%s:%i "$QV_WORK/Apollo.sa1.ttt")
kill -TERM "$(program_pid)"
qv_wait 'qv-exit-status=143'
qv_screen | grep -q 'kept as' && qv_fail "an unchanged project was kept"
[ "$(stat -c %Y.%s:%i "$QV_WORK/Apollo.sa1.ttt")" = "$kept" ] || qv_fail "an unchanged project was written"
[ ! -e "$QV_WORK/Apollo.sa1.sav.ppp" ] || qv_fail "an unchanged project was written"
qv_pass
