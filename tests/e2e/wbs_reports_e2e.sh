#!/usr/bin/env bash
# The WBS and cost reports of a saved project. The project is built on the WBS screen (two
# level-1 tasks of the categories hardware and software, a "code" task below the software one,
# a "code" task below that, a description); its estimates, dates, costs and charges are then
# written into its saved task file. Report > Options > Destination > Disk, then Hierarchy,
# Detail, Dollars, Hours and Loading: "report.asc" holds the five reports in that order, each
# line ended by CR LF and each page by a form feed, byte for byte.
source "$QV_E2E_LIB"
export LC_ALL=C  # the report's bytes are counted as bytes

# Writes a little-endian integer of size bytes at a byte offset of task i's record.
TTT="$QV_WORK/apollo.ttt"
put() {
  local i=$1 offset=$2 size=$3 value=$4 bytes='' b
  for ((b = 0; b < size; b++)); do bytes+=$(printf '\\%03o' $(((value >> (8 * b)) & 255))); done
  printf "$bytes" | dd of="$TTT" bs=1 seek=$((i * 277 + offset)) conv=notrunc status=none
}
# The cost fields of task i: cost, crashed cost, burdened cost, price.
put_costs() { put "$1" 110 4 "$2"; put "$1" 122 4 "$3"; put "$1" 127 4 "$4"; put "$1" 132 4 "$5"; }
# Resource slot s of task i: employee, low, most likely and high hours.
put_slot() {
  local at=$((138 + 13 * $2))
  put "$1" $at 1 "$3"; put "$1" $((at + 1)) 4 "$4"; put "$1" $((at + 5)) 4 "$5"; put "$1" $((at + 9)) 4 "$6"
}
# Start day, end day and duration of task i.
put_days() { put "$1" 215 2 "$2"; put "$1" 217 2 "$3"; put "$1" 219 2 "$4"; }

ff() { printf '\f'; }
TEE=$'\307' BAR=$'\304'

# Runs a report on the project offered: the form feeds report.asc holds once it is printed,
# then the keys that reach it from the Report menu.
report() {
  local pages=$1
  shift
  qv_keys F2 R "$@"
  qv_wait 'Enter Project Name'
  qv_expect_at 12 26 'apollo'
  qv_keys Enter
  qv_wait_report_pages "$pages"
  qv_wait_gone 'Enter Project Name'
}

qv_start_at_main_menu

# The outline: Racks and Programs under the project, Coding below Programs, Parser below it.
qv_new_project apollo
qv_insert_task
qv_add_tasks Racks/hardware Programs/software
# The form offers Coding its parent's category; "code" is typed over it, in the field's 15 cells.
qv_insert_task Right Enter
qv_keys -l Coding
qv_wait 'Task Name: Coding'
qv_keys Enter Enter
qv_wait 'Valid Cats:'
qv_keys -l "$(printf '%-15s' code)"
qv_wait 'Category: code '
qv_keys F10
qv_wait "Task Name: $(printf '░%.0s' $(seq 20))"
qv_keys Escape
qv_wait_gone 'Update WBS - Task'
qv_insert_task Right Enter
qv_add_tasks Parser

# A description for Racks: Modify, then Enter through the fields up to the description.
qv_keys Home Down
qv_wait '│1   │L│ Racks'
qv_keys M
qv_wait 'Task Name: Racks'
qv_keys Enter Enter Enter Enter
qv_keys -l 'Boards and racks'
qv_wait 'Boards and racks'
qv_keys F10
qv_wait_gone 'Update WBS - Task'
qv_leave_plan_screen
qv_save_project apollo

# Costs, charges, estimates and days, as the cost and schedule screens would leave them; the
# tasks with sub-tasks hold the sums of their leaves' estimates in their first slot.
put_costs 0 4000 4000 6000 7500
put_costs 1 1000 1000 1500 1875
put_costs 2 3000 3000 4500 5625
put_costs 3 3000 3000 4500 5625
put 3 106 4 1200  # dcharged
put 3 211 4 50    # pct
put_costs 4 3000 3000 4500 5625
put_slot 1 0 2 10 20 30
put_days 1 0 10 10
put_slot 4 0 3 160 160 160
put_days 4 0 45 45
put_slot 0 0 0 170 180 190
put_slot 2 0 0 160 160 160
put_slot 3 0 0 160 160 160

qv_reports_to_disk
report 1 W H
report 2 W D
report 5 C D
report 6 C H
report 7 C L

{
  # The hierarchy chart.
  qv_report_heading
  qv_report_line 5 apollo
  qv_report_line 5 "$TEE" 6 "$BAR" 7 Racks
  qv_report_line 5 "$TEE" 6 "$BAR" 7 Programs
  qv_report_line 5 "$TEE" 10 "$TEE" 11 "$BAR" 12 Coding
  qv_report_line 5 "$TEE" 10 "$TEE" 15 "$TEE" 16 "$BAR" 17 Parser
  ff
  # The detail report.
  qv_report_heading
  qv_report_line 5 'WBS Number' 27 Name 50 Category 67 P 70 M 72 Chrg
  qv_report_line 27 apollo 50 system 67 50 70 y 72 0
  qv_report_line 5 0. 27 Racks 50 hardware 67 50 70 n 72 1
  qv_report_line 32 -- 34 'Boards and racks'
  qv_report_line 5 1. 27 Programs 50 software 67 50 70 n 72 2
  qv_report_line 5 1.0. 27 Coding 50 code 67 50 70 n 72 3
  qv_report_line 5 1.0.0. 27 Parser 50 code 67 50 70 n 72 4
  ff
  # The dollars report: a group per task, then the two category tables.
  qv_report_heading
  qv_report_line 5 '#' 10 Name 31 Cost 43 Pcost 55 Bcost 67 Price
  qv_report_line 5 '0   ' 10 apollo 31 4,000 43 4,000 55 6,000 67 7,500
  qv_report_line
  qv_report_line 15 Charged: 24 0 36 Avail: 43 4,000 55 'Prd to cmp:' 67 '*********'
  qv_report_line
  qv_report_line 5 '1   ' 10 Racks 31 1,000 43 1,000 55 1,500 67 1,875
  qv_report_line 5 0.
  qv_report_line 15 Charged: 24 0 36 Avail: 43 1,000 55 'Prd to cmp:' 67 '*********'
  qv_report_line
  qv_report_line 5 '2   ' 10 Programs 31 3,000 43 3,000 55 4,500 67 5,625
  qv_report_line 5 1.
  qv_report_line 15 Charged: 24 0 36 Avail: 43 3,000 55 'Prd to cmp:' 67 '*********'
  qv_report_line
  qv_report_line 5 '3   ' 10 Coding 31 3,000 43 3,000 55 4,500 67 5,625
  qv_report_line 5 1.0.
  qv_report_line 15 Charged: 24 1,200 36 Avail: 43 1,800 55 'Prd to cmp:' 67 1,200
  qv_report_line
  qv_report_line 5 '4   ' 10 Parser 31 3,000 43 3,000 55 4,500 67 5,625
  qv_report_line 5 1.0.0.
  qv_report_line 15 Charged: 24 0 36 Avail: 43 3,000 55 'Prd to cmp:' 67 '*********'
  qv_report_line
  ff
  qv_report_line 5 Category 22 'Cost(%)' 40 Pcost 52 Bcost 64 Price
  qv_report_line 5 Hardware 22 '1000      /(25)' 40 1000 52 1500 64 1875
  qv_report_line 10 'Spent: 0' 27 'Avail: 1000' 45 'Pred to Cmp: 1000'
  qv_report_line
  for name in Installation Training Support Maintenance Other; do
    qv_report_line 5 "$name" 22 '0         /(0)' 40 0 52 0 64 0
    qv_report_line 10 'Spent: 0' 27 'Avail: 0' 45 'Pred to Cmp: 0'
    qv_report_line
  done
  qv_report_line 5 Software 22 '3000      /(75)' 40 3000 52 4500 64 5625
  qv_report_line 10 'Spent: 0' 27 'Avail: 3000' 45 'Pred to Cmp: 3000'
  qv_report_line
  ff
  qv_report_line 5 Category 22 'Cost(%)' 40 Pcost 52 Bcost 64 Price
  for name in 'System Design' 'Detail Design' Code 'Unit Testing' Integration 'System Test' 'User Doc'; do
    if [ "$name" = Code ]; then
      # Coding alone, its "code" sub-task not again: half done with 1200 charged.
      qv_report_line 5 Code 22 '3000      /(100)' 40 3000 52 4500 64 5625
      qv_report_line 10 'Spent: 1200' 27 'Avail: 1800' 45 'Pred to Cmp: 1200'
    else
      qv_report_line 5 "$name" 22 '0         /(0)' 40 0 52 0 64 0
      qv_report_line 10 'Spent: 0' 27 'Avail: 0' 45 'Pred to Cmp: 0'
    fi
    qv_report_line
  done
  ff
  # The hours report: Racks plans the mean 20 of its one slot, Parser 160.
  qv_report_heading
  qv_report_line 5 '#' 10 Name 31 'Hours Planned' 45 Worked 52 Billed 59 Remaining
  qv_report_line 5 '0   ' 10 apollo 37 180 45 0 52 0 59 180
  qv_report_line
  qv_report_line 5 '1   ' 10 Racks 37 20 45 0 52 0 59 20
  qv_report_line 15 'Senior Engineer' 37 20
  qv_report_line
  qv_report_line 5 '2   ' 10 Programs 37 160 45 0 52 0 59 160
  qv_report_line
  qv_report_line 5 '3   ' 10 Coding 37 160 45 0 52 0 59 160
  qv_report_line
  qv_report_line 5 '4   ' 10 Parser 37 160 45 0 52 0 59 160
  qv_report_line 15 Engineer 37 160
  qv_report_line
  ff
  # The loading report: 20 hours of employee 2 in days 0-9; 160 hours of employee 3 in days
  # 0-44, 30 / 45 of them in month 0 and 15 / 45 in month 1.
  qv_report_heading
  qv_report_line 5 Employee: 15 '(#2) Senior Engineer'
  qv_report_line 5 '1)' 10 '0.1 ' 15 '0.0 ' 20 '0.0 ' 25 '0.0 ' 30 '0.0 ' 35 '0.0 ' 40 '0.0 ' 45 '0.0 ' 50 '0.0 ' 55 '0.0 ' 60 '0.0 ' 65 '0.0 '
  qv_report_line
  qv_report_line 5 Employee: 15 '(#3) Engineer'
  qv_report_line 5 '1)' 10 '0.7 ' 15 '0.3 ' 20 '0.0 ' 25 '0.0 ' 30 '0.0 ' 35 '0.0 ' 40 '0.0 ' 45 '0.0 ' 50 '0.0 ' 55 '0.0 ' 60 '0.0 ' 65 '0.0 '
  qv_report_line
  ff
} >"$QV_WORK/expected.asc"
cmp "$QV_WORK/expected.asc" "$QV_WORK/report.asc" || {
  diff <(od -c "$QV_WORK/expected.asc") <(od -c "$QV_WORK/report.asc") | head -20 >&2
  qv_fail "report.asc is not the five reports"
}

qv_quit F2 q
qv_pass
