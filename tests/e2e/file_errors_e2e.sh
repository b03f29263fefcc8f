#!/usr/bin/env bash
# File commands without a project: Save reports "File saving error.", Recall of a name that does
# not exist "File opening error."; Quit after them asks for confirmation.
source "$QV_E2E_LIB"

qv_start_at_main_menu

qv_keys F S
qv_project_name nowhere
qv_wait 'File saving error\.'
qv_keys Enter
qv_wait_gone 'Enter the project name\.'
[ ! -e "$QV_WORK/nowhere.ppp" ] || qv_fail "a file was written without a project"

qv_keys R
qv_project_name missing
qv_wait 'File opening error\.'
qv_expect_at 16 27 'Loading File.'
qv_keys Enter
qv_wait_gone 'Enter the project name\.'

qv_quit q q
qv_pass
