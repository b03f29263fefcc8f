#!/usr/bin/env bash
# A branch carried between projects through a task file: flag, Extract, new project, Insert, save.
source "$QV_E2E_LIB"

# Adds a labor task in the open task form: its name, then the category the form asks for.
add_task() {
  qv_wait 'Update WBS - Task'
  qv_keys -l "$1"
  qv_keys F10
  if [ -n "${2:-}" ]; then
    qv_wait 'Valid categories are:'
    qv_keys -l "$2"
    qv_keys F10
  fi
}

# Leaves the continuous entry with Esc in the next, empty task form.
end_entry() {
  qv_wait 'Update WBS - Task'
  qv_keys Escape
  qv_wait_gone 'Update WBS - Task'
}

new_project() {
  qv_keys P W
  qv_wait 'Update WBS - Project'
  qv_keys -l "$1"
  qv_keys F10
  qv_wait "│0   │P│$1"
}

qv_start
qv_wait 'Any Key to Continue'
qv_keys Enter
qv_wait '^Plan  Track  File'

# Project alpha: Frame with the children Steel and Weld, then Paint.
new_project alpha
qv_keys IC
add_task Frame hardware
end_entry
qv_keys IC
qv_wait 'Use indentation'
qv_keys Right Enter
add_task Steel
add_task Weld
end_entry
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
qv_wait 'Enter the project name\.'
qv_keys -l nothing
qv_keys Enter
qv_wait 'File opening error\.'
qv_keys Enter
qv_wait_gone 'Enter the project name\.'
qv_keys q

# Project beta: one task, then the branch inserted below it.
new_project beta
qv_keys IC
add_task Base hardware
end_entry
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
qv_keys q q
qv_wait '^WBS  Costs  Dependencies'
qv_keys q F S
qv_wait 'Enter the project name\.'
qv_keys -l beta
qv_keys Enter
qv_wait_gone 'Enter the project name\.'
[ -e "$QV_WORK/beta.ttt" ] || qv_fail "beta was not saved"
for name in Base Frame Steel Weld; do
  grep -aq "$name" "$QV_WORK/beta.ttt" || qv_fail "beta.ttt lacks $name"
done
[ "$(stat -c %s "$QV_WORK/branch.act")" -eq "$size" ] || qv_fail "inserting changed the task file"

qv_keys q q
qv_wait 'Confirm exit\? \(y/n\):'
qv_keys y Enter
qv_wait_exit
qv_pass
