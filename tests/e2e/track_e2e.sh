#!/usr/bin/env bash
# Tracking a saved project: a timesheet entry of employee 3 (42.50 an hour) on ALPHA's task 1,
# accepted with F10; the employee timesheet report on the screen lists it with its totals; then
# Post: the task, its two children and the project carry the hours and dollars in ALPHA.ttt, and
# the store holds no pending entry. Then, as an unprivileged user with the store
# write-protected, posting refuses and no file changes.
source "$QV_E2E_LIB"

# A 32-bit field of a task record of ALPHA.ttt: the record's number and the field's offset.
task_field() { od -An -t d4 -j $(($1 * 277 + $2)) -N 4 "$QV_WORK/ALPHA.ttt" | tr -d ' '; }

# Every 17-byte entry of the timesheet store is free: employee 999, no project.
store_is_free() {
  od -An -v -t u1 -w17 "$QV_WORK/xxxx0002" |
    awk '$1 != 231 || $2 != 3 || $3 != 0 { bad++ } END { exit !(NR == 500 && bad == 0) }'
}

qv_start_at_main_menu

# ALPHA: task 1 Design with the children Code (2) and Test (3).
qv_new_project ALPHA
qv_insert_task
qv_add_tasks Design/hardware
qv_insert_task Right Enter
qv_add_tasks Code Test
qv_leave_plan_screen

qv_save_project ALPHA
qv_keys q
qv_wait '^Plan  Track  File'

# Entry 0: employee 3 (its 999 cleared first), ALPHA, charge 1, 12.5 hours worked, 10 billed.
qv_keys T
qv_wait '^Timesheets  Expenses'
qv_keys T
qv_wait 'Enter Timesheet'
qv_expect_at 13 24 '999'
qv_keys Enter DC DC DC 3 Enter
qv_wait 'Name: +Engineer'
qv_keys -l ALPHA
qv_keys Enter 1 Enter
qv_keys -l 12.5
qv_keys Enter
qv_keys -l 10.0
qv_keys F10
qv_wait_gone 'Enter Timesheet'
[ "$(od -An -t d2 -N 2 "$QV_WORK/xxxx0002" | tr -d ' ')" = 3 ] || qv_fail "entry 0 not written"
cp "$QV_WORK/xxxx0002" "$QV_WORK/pending.0002"

# Report, Timesheets, Employee on the screen: a key before the page, then the entry under the
# column heading and the totals of employee 3.
qv_keys R
qv_wait '^Timesheets  Costs-\(expenses\)'
qv_keys T
qv_wait '^Employee  Project'
qv_keys E
qv_wait 'Any Key to Continue\. \*'
qv_keys Enter
qv_wait 'Total Worked: '
qv_expect_at 5 5 'Emp  Name'
qv_expect_at 6 5 '3    Engineer'
qv_expect_at 6 35 'ALPHA     1       12.5    10.0'
qv_expect_at 7 20 'Total Worked: 12.5'
qv_expect_at 7 45 'Total Billed: 10.0'
qv_expect 'Any Key to Continue\. \*'
qv_keys Enter
qv_wait_gone 'Total Worked: '
qv_keys q
qv_wait '^Timesheets  Costs-\(expenses\)'
qv_keys q
qv_wait '^Timesheets  Expenses'

qv_keys P
qv_wait 'Posting complete\.'
qv_expect_at 14 21 '0 bad timesheet entries found.'
qv_expect_at 16 21 '0 bad expense entries found.'
qv_keys Enter
qv_wait_gone 'Posting complete\.'
qv_keys q
qv_wait '^Plan  Track  File'

qv_keys F R
qv_project_name ALPHA
qv_wait_gone 'Enter the project name\.'

# hworked (offset 207), hbilled (203) and dcharged (106) of the project, Design, Code and Test:
# 100 tenths billed at 4250 cents an hour are 425 dollars; each child gets half.
expected="125 100 425|125 100 425|62 50 212|62 50 212"
got=$(for i in 0 1 2 3; do echo "$(task_field $i 207) $(task_field $i 203) $(task_field $i 106)"; done | paste -sd'|')
[ "$got" = "$expected" ] || qv_fail "posted totals in ALPHA.ttt: $got"
store_is_free || qv_fail "the timesheet store still holds entries"

qv_keys q
qv_wait '^Plan  Track  File'
qv_quit

if [ "$(id -u)" != 0 ]; then
  echo "SKIP: the write-protected store needs root to run the program as another user"
  qv_pass
  exit 0
fi

# The pending entry back in a write-protected store, the program run as nobody.
cp "$QV_WORK/pending.0002" "$QV_WORK/xxxx0002"
chown -R 65534:65534 "$QV_WORK"
chmod 0444 "$QV_WORK/xxxx0002"
files() { cd "$QV_WORK" && md5sum ALPHA.ppp ALPHA.ddd ALPHA.ttt xxxx0002 xxxx0003; }
before=$(files)

qv_restart "setpriv --reuid=65534 --regid=65534 --clear-groups"
qv_pass_start_screen
qv_keys T
qv_wait '^Timesheets  Expenses'
qv_keys P
qv_wait 'File opening error\.'
qv_keys Enter
qv_wait_gone 'File opening error\.'
qv_wait_gone 'Posting Timesheets'
[ "$(files)" = "$before" ] || qv_fail "files changed by a refused posting"

qv_keys q
qv_wait '^Plan  Track  File'
qv_quit
[ "$(files)" = "$before" ] || qv_fail "files changed by the end of the program"
qv_pass
