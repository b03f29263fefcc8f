#!/usr/bin/env bash
# Undo and redo through two screens and the main menu: a task deleted on the WBS screen comes
# back with Ctrl-Z and goes again with Ctrl-Y, the menu's description line saying so; the same
# deletion is undone from the schedule screen, and once more at the main menu after a redo; the
# saved task file holds the task; the tty never takes Ctrl-Z as a suspension.
source "$QV_E2E_LIB"

# The menu's description line, row 2, without its trailing blanks.
described() { qv_row 2 | sed 's/ *$//'; }
qv_wait_described() {
  local end=$((SECONDS + 10))
  while [ $SECONDS -le $end ]; do
    [ "$(described)" = "$1" ] && return 0
    sleep 0.05
  done
  qv_fail "row 2 does not say: $1"
}

qv_start_at_main_menu
qv_new_project Tower
qv_insert_task
qv_add_tasks One/hardware Two/hardware Three/hardware
qv_keys Home Down Down
qv_wait '│2   │L│ Two'

# Delete on Two, then Ctrl-Z: Two is back on its row, and row 2 says what was undone.
qv_keys D
qv_wait '│2   │L│ Three'
qv_keys C-z
qv_wait_described 'Undone: Delete task Two.'
qv_wait '│2   │L│ Two'
qv_expect '│3   │L│ Three'
qv_expect '^Add  Modify  Delete'

# The next key gives the line back to the menu's description.
qv_keys Right
qv_wait_described 'Modify highlighted task in WBS.'
qv_keys C-y
qv_wait_described 'Redone: Delete task Two.'
qv_wait '│2   │L│ Three'
qv_keys C-y
qv_wait_described 'Nothing to redo.'

# On the schedule screen: back to before the deletion (after what the check did on the way out).
qv_keys q
qv_wait '^WBS  Costs  Dependencies'
qv_keys S
qv_wait '^Modify  Range  Shift  View  Goto  Quit'
for _ in 1 2 3; do
  qv_keys C-z
  qv_wait '^Undone: |^Nothing to undo\.'
  [ "$(described)" = 'Undone: Check.' ] || break
done
qv_wait_described 'Undone: Delete task Two.'
qv_wait '│2   │L│ Two'
qv_expect '│3   │L│ Three'

# Redone there, then undone once more at the main menu.
qv_keys C-y
qv_wait_described 'Redone: Delete task Two.'
qv_wait '│2   │L│ Three'
qv_keys q
qv_wait '^WBS  Costs  Dependencies'
qv_keys q
qv_wait '^Plan  Track  File'
undone=
for _ in 1 2 3; do
  qv_keys C-z
  qv_wait '^Undone: |^Nothing to undo\.'
  [ "$(described)" = 'Undone: Delete task Two.' ] && { undone=yes; break; }
done
[ -n "$undone" ] || qv_fail "the deletion was not undone at the main menu"
qv_expect '^Plan  Track  File'

# Saved, the task file holds Two again: four tasks with the project and the spare record.
qv_save_project tower
size=$(stat -c %s "$QV_WORK/tower.ttt")
[ "$size" -eq $(((4 + 1) * 277)) ] || qv_fail "tower.ttt holds $size bytes"
grep -aq Two "$QV_WORK/tower.ttt" || qv_fail "tower.ttt lacks Two"

qv_keys q
qv_wait '^Plan  Track  File'
qv_quit
qv_pass
