#!/usr/bin/env bash
# A branch carried between projects through a task file: flag, Extract, new project, Insert, save.
source "$QV_E2E_LIB"

qv_start_at_main_menu

# Project alpha: Frame with the children Steel and Weld, then Paint.
qv_new_project alpha
qv_wait '│0   │P│alpha'
qv_insert_task
qv_add_tasks Frame/hardware
qv_insert_task Right Enter
qv_add_tasks Steel Weld
qv_keys Home

# Flag Frame to Weld and extract them.
qv_keys Down R F Down Down F
qv_wait '│3   │░│  Weld'
qv_keys E
qv_wait 'Enter the file name\.'
qv_keys -l branch
qv_keys Enter
qv_wait_gone 'Enter the file name\.'
size=$(stat -c %s "$QV_WORK/branch.act")
[ "$size" -eq $((16 + 277 * 3)) ] || qv_fail "branch.act has $size bytes"
[ "$(head -c 16 "$QV_WORK/branch.act")" = "Quorvanteria 1.0" ] || qv_fail "branch.act lacks the version text"

# Leave alpha unsaved: recalling a name that does not exist leaves no project.
qv_keys q q
qv_wait '^WBS  Costs  Dependencies'
qv_keys q F R
qv_wait 'Save\? \(y/n\)'
qv_keys n Enter
qv_project_name nothing
qv_wait 'File opening error\.'
qv_keys Enter
qv_wait_gone 'Enter the project name\.'
qv_keys q

# Project beta: one task, then the branch inserted below it.
qv_new_project beta
qv_wait '│0   │P│beta'
qv_insert_task
qv_add_tasks Base/hardware
qv_keys Home Down R I
qv_wait 'Enter the file name\.'
qv_keys -l branch
qv_keys Enter
qv_wait '│4   │L│  Weld  '
qv_expect '│1   │L│ Base  '
qv_expect '│2   │L│ Frame                        │1\.                  │2   │hardware'
qv_expect '│3   │L│  Steel                       │1\.0\.                │3   │hardware'
qv_expect '│4   │L│  Weld                        │1\.1\.                │4   │hardware'

# Save beta; its tasks file carries the inserted tasks.
qv_keys q  # out of the Range menu
qv_leave_plan_screen
qv_save_project beta
for name in Base Frame Steel Weld; do
  grep -aq "$name" "$QV_WORK/beta.ttt" || qv_fail "beta.ttt lacks $name"
done
[ "$(stat -c %s "$QV_WORK/branch.act")" -eq "$size" ] || qv_fail "inserting changed the task file"

qv_quit q q
qv_pass
