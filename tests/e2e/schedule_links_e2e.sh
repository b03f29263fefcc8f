#!/usr/bin/env bash
# Scheduling from the links: three tasks, Pack, Load and Drive, all from day 0 and given 5, 3
# and 2 days on the schedule screen; on the dependency screen Load is made to follow Pack and
# Drive to follow Load; back on the schedule screen F9 moves Load to days 5-8 and Drive to 8-10
# (their bars and their early marks with them) and the description line says "Scheduled from
# links: 2 tasks moved." until the next key; saved, the task file holds those days.
source "$QV_E2E_LIB"

int16() { od -An -t d2 -j $((277 * $1 + $2)) -N 2 "$QV_WORK/move.ttt" | tr -d ' '; }
SDATE=215 EDATE=217

qv_start_at_main_menu
qv_new_project Move
qv_insert_task
qv_add_tasks Pack/hardware Load/hardware Drive/hardware
qv_keys Home
qv_wait '│0   │P│Move'
qv_keys q
qv_wait '^WBS  Costs  Dependencies'

# Each task's duration on its schedule form; every bar from day 0, on weeks 5 columns a week.
qv_keys S
qv_wait '^Modify  Range  Shift  View  Goto  Quit'
for days in 5 3 2; do
  qv_keys Down M
  qv_wait 'Enter Labor Intensive Task Schedule Data'
  qv_keys -l "$days"
  qv_keys F10
  qv_wait_gone 'Enter Labor Intensive Task Schedule Data'
done
qv_wait '│3   │L│ Drive +│▀   :'
qv_expect '│1   │L│ Pack +│▀▀▀ :'
qv_expect '│2   │L│ Load +│▀▀  :'
qv_keys q
qv_wait '^WBS  Costs  Dependencies'

# Load designated, Pack its predecessor; then Drive designated, Load its predecessor.
qv_keys D
qv_wait '^Modify  Designate  View  Goto  Quit'
qv_keys Home Down Down D S
qv_wait '│2   │░│ Load'
qv_keys Up A
qv_wait '│2   │░│ Load +│1\. +│2   │X *$'
qv_keys Down Down S
qv_wait '│3   │░│ Drive'
qv_keys Up A
qv_wait '│3   │░│ Drive +│2\. +│3   │X *$'
qv_keys q
qv_leave_plan_screen

# The schedule screen: Load and Drive start before their predecessors end (» in the T column).
qv_keys P S
qv_wait '^Modify  Range  Shift  View  Goto  Quit'
qv_wait '│2   │»│ Load +│▀▀  :'
qv_expect '│3   │»│ Drive +│▀   :'
qv_keys F9
qv_wait '^Scheduled from links: 2 tasks moved\.'
qv_wait '│2   │L│ Load +│   ▀▀    :'
qv_expect '│3   │L│ Drive +│    :▀▀  :'
qv_expect '│1   │L│ Pack +│▀▀▀ :'
# The next key takes the description line back.
qv_keys Right
qv_wait '^Flag range to shift or autoschedule\.'
qv_leave_plan_screen
qv_save_project move

got=""
for task in 1 2 3; do got+="$(int16 $task $SDATE)-$(int16 $task $EDATE) "; done
[ "$got" = "0-5 5-8 8-10 " ] || qv_fail "tasks 1-3 saved with the days: $got"

qv_keys q
qv_wait '^Plan  Track  File'
qv_quit
qv_pass
