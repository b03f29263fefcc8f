#!/usr/bin/env bash
# Two people in one project folder, the program run twice side by side: the second Recall of P
# tells that P is open in another session; the first copy adds a task and saves; the second adds
# another and saves over P: it is asked "Project changed on disk since it was loaded.
# Overwrite?", n keeps the first one's task in P, and the second saves its work as Q. Both then
# enter a timesheet and leave with F10: the store keeps both entries. Each quits, and no lock
# file is left.
source "$QV_E2E_LIB"

first() { QV_TARGET=qv "$@"; }
second() { QV_TARGET=qv2 "$@"; }

# From the main menu with P in memory: a task after the last one, back at the main menu.
add_task() {
  qv_keys P W
  qv_wait 'Update WBS - Project|^Add  Modify  Delete'
  qv_keys End
  qv_insert_task Enter
  qv_add_tasks "$1/hardware"
  qv_leave_plan_screen
}

# From the main menu: entry n of the timesheet screen, employee 3, project and charge 1, 1.0
# hours worked and billed, left with F10.
timesheet() {
  qv_keys T
  qv_wait '^Timesheets  Expenses'
  qv_keys T
  qv_wait 'Enter Timesheet'
  qv_keys -l "$1"
  qv_keys Enter DC DC DC 3 Enter
  qv_wait 'Name: +Engineer'
  qv_keys -l "$2"
  qv_keys Enter 1 Enter
  qv_keys -l 1.0
  qv_keys Enter
  qv_keys -l 1.0
  qv_keys F10
  qv_wait_gone 'Enter Timesheet'
  qv_keys q
  qv_wait '^Plan  Track  File'
}

first qv_start_at_main_menu
first qv_new_project P
first qv_insert_task
first qv_add_tasks Design/hardware
first qv_leave_plan_screen
first qv_save_project P
first qv_keys q
first qv_wait '^Plan  Track  File'

# The second copy recalls P: a message box, then P is there.
second qv_start_at_main_menu
second qv_keys F R
second qv_project_name P
second qv_wait 'Project is open in another session\.'
second qv_keys Enter
second qv_wait_gone 'Project is open in another session\.'
second qv_wait_gone 'Enter the project name\.'
second qv_keys q
second qv_wait '^Plan  Track  File'

# The first copy adds Build and saves: its own files, no question.
first add_task Build
first qv_keys F S
first qv_project_name P
first qv_wait 'Overwrite file\? \(y/n\):'
first qv_keys y Enter
first qv_wait_gone 'Enter the project name\.'
grep -q Build "$QV_WORK/P.ttt" || qv_fail "the first copy's task was not saved"
first qv_keys q
first qv_wait '^Plan  Track  File'

# The second copy adds Test and saves over P: asked, and n (the default) keeps P as it is.
second add_task Test
second qv_keys F S
second qv_project_name P
second qv_wait 'Overwrite file\? \(y/n\):'
second qv_keys y Enter
second qv_wait 'Project changed on disk'
second qv_expect_at 14 27 'Project changed on disk'
second qv_expect_at 15 27 'since it was loaded.'
second qv_expect_at 16 27 'Overwrite? (y/n): n'
second qv_keys Enter
second qv_wait_gone 'Project changed on disk'
grep -q Build "$QV_WORK/P.ttt" || qv_fail "the first copy's task was lost"
grep -q Test "$QV_WORK/P.ttt" && qv_fail "the second copy replaced P without a word"
# Its work goes under another name.
second qv_save_project Q
grep -q Test "$QV_WORK/Q.ttt" || qv_fail "the second copy's task was not saved as Q"
second qv_keys q
second qv_wait '^Plan  Track  File'

# Both enter a timesheet as entry 0 of the store as each loaded it: both are kept.
first timesheet 0 ALPHA
second timesheet 0 BRAVO
for project in ALPHA BRAVO; do
  [ "$(grep -a -o "$project" "$QV_WORK/xxxx0002" | wc -l)" = 1 ] || qv_fail "the store does not hold $project's entry once"
done

second qv_quit
first qv_quit
leftover=$(cd "$QV_WORK" && ls ./*.lck 2>/dev/null || true)
[ -z "$leftover" ] || qv_fail "lock files left: $leftover"
qv_pass
