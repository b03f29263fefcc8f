#!/usr/bin/env bash
# Building an outline: Plan, WBS, name the project, add labor tasks with Ins at chosen levels,
# leave the screen, save, recall: the outline comes back with the same names and WBS numbers,
# and the task file holds the tasks and the spare record.
source "$QV_E2E_LIB"

BLANK20=$(printf '░%.0s' $(seq 20))

# Types a task's name into the open task form and accepts it; a category is given where the
# form asks for one. Waits until the next task's form is open.
add_task() {
  local name=$1 category=${2:-}
  qv_keys -l "$name"
  qv_wait "Task Name: $name"
  qv_keys F10
  if [ -n "$category" ]; then
    qv_wait 'Valid categories are:'
    qv_keys -l "$category"
    qv_wait "Category: $category"
    qv_keys F10
  fi
  qv_wait "Task Name: $BLANK20"
}

# The name and WBS columns of outline rows 0-4.
outline() { for row in 6 7 8 9 10; do echo "$(qv_text "$row" 8 30)|$(qv_text "$row" 39 20)"; done; }

qv_start
qv_wait 'Any Key to Continue'
qv_keys Enter
qv_wait '^Plan  Track  File'

qv_keys P W
qv_wait 'Update WBS - Project'
qv_keys -l Apollo
qv_wait 'Project Name: Apollo'
qv_keys F10
qv_wait '^Add  Modify  Delete'
qv_expect_at 24 0 'Maximum tasks: 1499'

# Ins under the project asks no level: two tasks at level 1, the second entered right away.
qv_keys IC
qv_wait 'Update WBS - Task'
add_task Design hardware
add_task Build software
qv_keys Escape
qv_wait_gone 'Update WBS - Task'

# Ins under Build, one level deeper: its children take its category without asking.
qv_keys IC
qv_wait 'Use indentation'
qv_keys Right Enter
qv_wait 'Update WBS - Task'
add_task Code
add_task Test
qv_keys Escape
qv_wait_gone 'Update WBS - Task'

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

# Leaving the screen runs the consistency check; the main menu is back in its Plan menu.
qv_keys q
qv_wait '^WBS  Costs  Dependencies'
qv_keys q
qv_wait '^Plan  Track  File'

qv_keys F S
qv_wait 'Enter the project name\.'
qv_keys -l apollo
qv_keys Enter
qv_wait_gone 'Enter the project name\.'
for ext in ppp ddd ttt; do [ -f "$QV_WORK/apollo.$ext" ] || qv_fail "apollo.$ext not written"; done
size=$(stat -c %s "$QV_WORK/apollo.ttt")
# Five tasks (the project's root included) and the spare record.
[ "$size" -eq $(((5 + 1) * 277)) ] || qv_fail "apollo.ttt holds $size bytes"

qv_wait '^Save  Recall'
qv_keys R
qv_wait 'Enter the project name\.'
qv_keys -l apollo
qv_keys Enter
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

qv_keys q
qv_wait '^WBS  Costs  Dependencies'
qv_keys q
qv_wait '^Plan  Track  File'
qv_keys q
qv_wait 'Confirm exit\? \(y/n\):'
qv_keys y Enter
qv_wait_exit
qv_pass
