#!/usr/bin/env bash
# Costing a task: Plan, WBS, a project with two level-1 hardware tasks; Plan, Costs, the first
# task's resource form with a cost, a burden and a markup category: the bottom line shows the
# project's direct, burdened and priced totals at once; saved, the task file holds them.
source "$QV_E2E_LIB"

# The 32-bit field at a byte offset of task i in the saved task file.
field() { od -An -t d4 -j $((277 * $1 + $2)) -N 4 "$QV_WORK/rover.ttt" | tr -d ' '; }
COST=110 BCOST=127 PRICE=132

qv_start_at_main_menu
qv_new_project Rover
qv_insert_task
qv_add_tasks Chassis/hardware Wheels/hardware
# The additions scrolled the project row away; the cost screen opens on the rows left here.
qv_keys Home
qv_wait '│0   │P│Rover'
qv_keys q
qv_wait '^WBS  Costs  Dependencies'

qv_keys C
qv_wait '^Modify  View  Goto  Quit'
qv_expect '│COST      │B│M│PRICE'
qv_expect_at 24 0 'Direct Cost: $0 '
qv_keys Down M
qv_wait 'Enter Labor Intensive Resource Data'
qv_keys -l 1000
qv_keys Tab
qv_keys -l 2
qv_keys Tab
qv_keys -l 1
qv_wait 'M-cat: 1'
qv_keys F10
qv_wait_gone 'Enter Labor Intensive Resource Data'
# Burden category 2 is 1.50, markup category 1 is 1.10 in the delivered settings.
qv_wait '^Direct Cost: \$1,000 +Burdened Cost: \$1,500 +Price: \$1,650 +View: 99'
qv_expect '│0   │P│Rover +│system +│1000      │0│0│1650'
qv_expect '│1   │L│ Chassis +│hardware +│1000      │2│1│1650'

qv_leave_plan_screen
qv_save_project rover
for task in 0 1; do
  got="$(field $task $COST) $(field $task $BCOST) $(field $task $PRICE)"
  [ "$got" = "1000 1500 1650" ] || qv_fail "task $task saved with cost, bcost, price: $got"
done
[ "$(field 2 $COST)" = 0 ] || qv_fail "the second task saved with a cost"

qv_keys q
qv_wait '^Plan  Track  File'
qv_quit
qv_pass
