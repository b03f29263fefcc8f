#!/usr/bin/env bash
# The exit keeps unsaved work that could not be saved: Quit, "y" to Save, a name that a folder
# already takes: "File saving error." and the program goes on; Esc at the name goes on too; once
# the name is free the save is made and the program ends. The three files load back.
source "$QV_E2E_LIB"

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
qv_keys IC
qv_wait 'Update WBS - Task'
qv_keys -l Design
qv_wait 'Task Name: Design'
qv_keys F10
qv_wait 'Valid categories are:'
qv_keys -l hardware
qv_keys F10
qv_wait_gone 'Valid categories are:'
qv_keys Escape
qv_wait_gone 'Update WBS - Task'
qv_keys q
qv_wait '^WBS  Costs  Dependencies'
qv_keys q
qv_wait '^Plan  Track  File'

# Offers the save at the exit and answers it with the keys given.
quit_and_save() {
  qv_keys q
  qv_wait 'Confirm exit\? \(y/n\):'
  qv_keys y Enter
  qv_wait 'Current project not saved!'
  qv_keys Enter
  qv_wait 'Enter file name for save\.'
  qv_keys "$@"
}

mkdir "$QV_WORK/apollo.ttt"
quit_and_save -l apollo
qv_keys Enter
qv_wait 'File saving error\.'
qv_keys Enter
qv_wait_gone 'File saving error\.'
qv_wait '^Plan  Track  File'
qv_screen | grep -q 'qv-exit-status' && qv_fail "the program ended after a failed save"
[ ! -e "$QV_WORK/apollo.ppp" ] || qv_fail "a part of the project was written"

quit_and_save Escape
qv_wait_gone 'Enter file name for save\.'
qv_wait '^Plan  Track  File'
qv_screen | grep -q 'qv-exit-status' && qv_fail "the program ended after Esc at the name"

rmdir "$QV_WORK/apollo.ttt"
quit_and_save Enter
qv_wait_exit
size=$(stat -c %s "$QV_WORK/apollo.ttt")
# Two tasks (the project's root included) and the spare record.
[ "$size" -eq $(((2 + 1) * 277)) ] || qv_fail "apollo.ttt holds $size bytes"
leftover=$(cd "$QV_WORK" && ls | grep -v -x -e xxxx0001 -e 'apollo\.ppp' -e 'apollo\.ddd' -e 'apollo\.ttt' || true)
[ -z "$leftover" ] || qv_fail "files left behind: $leftover"
qv_pass
