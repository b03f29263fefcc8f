#!/usr/bin/env bash
# Building an outline: Plan, WBS, name the project, add labor tasks with Ins at chosen levels,
# leave the screen, save, recall: the outline comes back with the same names and WBS numbers,
# and the task file holds the tasks and the spare record.
source "$QV_E2E_LIB"

# The name and WBS columns of outline rows 0-4.
outline() { for row in 6 7 8 9 10; do echo "$(qv_text "$row" 8 30)|$(qv_text "$row" 39 20)"; done; }

qv_start_at_main_menu
qv_new_project Apollo
qv_expect_at 24 0 'Maximum tasks: 1499'

# Ins under the project asks no level: two tasks at level 1, the second entered right away.
qv_insert_task
qv_add_tasks Design/hardware Build/software

# Ins under Build, one level deeper: its children take its category without asking.
qv_insert_task Right Enter
qv_add_tasks Code Test

qv_keys Home
qv_wait '│Apollo'
before=$(outline)
expected=$(printf '%s\n' \
  "Apollo                        |                    " \
  " Design                       |0.                  " \
  " Build                        |1.                  " \
  "  Code                        |1.0.                " \
  "  Test                        |1.1.                ")
[ "$before" = "$expected" ] || qv_fail "outline before saving:
$before"

# Leaving the screen runs the consistency check on the way back to the main menu.
qv_leave_plan_screen

qv_save_project apollo
size=$(stat -c %s "$QV_WORK/apollo.ttt")
# Five tasks (the project's root included) and the spare record.
[ "$size" -eq $(((5 + 1) * 277)) ] || qv_fail "apollo.ttt holds $size bytes"

qv_wait '^Save  Recall'
qv_keys R
qv_project_name apollo
qv_wait_gone 'Enter the project name\.'
qv_wait '^Save  Recall'

qv_keys q
qv_wait '^Plan  Track  File'
qv_keys P W
qv_wait '^Add  Modify  Delete'
qv_keys Home
qv_wait '│Apollo'
after=$(outline)
[ "$after" = "$before" ] || qv_fail "outline after recall:
$after"

qv_leave_plan_screen
qv_quit
qv_pass
