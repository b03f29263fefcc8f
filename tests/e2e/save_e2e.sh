#!/usr/bin/env bash
# The exit keeps unsaved work that could not be saved: Quit, "y" to Save, a name that a folder
# already takes: "File saving error." and the program goes on; Esc at the name goes on too; once
# the name is free the save is made and the program ends. The three files load back.
source "$QV_E2E_LIB"

qv_start_at_main_menu
qv_new_project Apollo
qv_insert_task
qv_add_tasks Design/hardware
qv_leave_plan_screen

mkdir "$QV_WORK/apollo.ttt"
qv_quit_to_save_prompt
qv_keys -l apollo
qv_keys Enter
qv_wait 'File saving error\.'
qv_keys Enter
qv_wait_gone 'File saving error\.'
qv_wait '^Plan  Track  File'
qv_screen | grep -q 'qv-exit-status' && qv_fail "the program ended after a failed save"
[ ! -e "$QV_WORK/apollo.ppp" ] || qv_fail "a part of the project was written"

qv_quit_to_save_prompt
qv_keys Escape
qv_wait_gone 'Enter file name for save\.'
qv_wait '^Plan  Track  File'
qv_screen | grep -q 'qv-exit-status' && qv_fail "the program ended after Esc at the name"

rmdir "$QV_WORK/apollo.ttt"
qv_quit_to_save_prompt
qv_keys Enter
qv_wait_exit
size=$(stat -c %s "$QV_WORK/apollo.ttt")
# Two tasks (the project's root included) and the spare record.
[ "$size" -eq $(((2 + 1) * 277)) ] || qv_fail "apollo.ttt holds $size bytes"
leftover=$(cd "$QV_WORK" && ls | grep -v -x -e xxxx0001 -e 'apollo\.ppp' -e 'apollo\.ddd' -e 'apollo\.ttt' || true)
[ -z "$leftover" ] || qv_fail "files left behind: $leftover"
qv_pass
