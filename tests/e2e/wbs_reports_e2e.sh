#!/usr/bin/env bash
# The WBS and cost reports of a saved project. The project is built on the WBS screen (two
# level-1 tasks of the categories hardware and software, a "code" task below the software one,
# a "code" task below that, a description); its estimates, dates, costs and charges are then
# written into its saved task file. Report > Options > Destination > Disk, then Hierarchy,
# Detail, Dollars, Hours and Loading: "report.asc" holds the five reports in that order, each
# line ended by CR LF and each page by a form feed, byte for byte.
source "$QV_E2E_LIB"
export LC_ALL=C  # the report's bytes are counted as bytes

BLANK20=$(printf '░%.0s' $(seq 20))

# Types a level-1 task's name into the open task form and accepts it; the form then asks for
# the category. Waits until the next task's form is open.
add_task() {
  local name=$1 category=$2
  qv_keys -l "$name"
  qv_wait "Task Name: $name"
  qv_keys F10
  qv_wait 'Valid categories are:'
  qv_keys -l "$category"
  qv_keys F10
  qv_wait "Task Name: $BLANK20"
}

# Adds one task below the cursor task, one level deeper. The form offers the parent's
# category; a category given is typed over it, in the field's 15 cells.
add_child() {
  local name=$1 category=${2:-}
  qv_keys IC
  qv_wait 'Use indentation'
  qv_keys Right Enter
  qv_wait 'Update WBS - Task'
  qv_keys -l "$name"
  qv_wait "Task Name: $name"
  if [ -n "$category" ]; then
    qv_keys Enter Enter
    qv_wait 'Valid Cats:'
    qv_keys -l "$(printf '%-15s' "$category")"
    qv_wait "Category: $category "
  fi
  qv_keys F10
  qv_wait "Task Name: $BLANK20"
  qv_keys Escape
  qv_wait_gone 'Update WBS - Task'
}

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

# A report line: 79 blanks with each text at its column (arguments: column text ...), CR LF.
line() {
  local l
  l=$(printf '%79s' '')
  while [ $# -gt 0 ]; do
    l="${l:0:$1}$2${l:$(($1 + ${#2}))}"
    shift 2
  done
  printf '%s\r\n' "$l"
}
heading() {
  line 32 'Your Company Name'
  line 33 '100 Main Street'
  line 36 'Suite 200'
  line 30 'Springfield, ST 00000'
  line
}
ff() { printf '\f'; }
TEE=$'\307' BAR=$'\304'

# Waits until report.asc holds the given number of form feeds, the last its last byte.
wait_pages() {
  local want=$1 file=$QV_WORK/report.asc end=$((SECONDS + 10)) got=0
  while [ $SECONDS -le $end ]; do
    if [ -f "$file" ]; then
      got=$(tr -cd '\f' <"$file" | wc -c)
      [ "$got" -eq "$want" ] && [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" = 0c ] && return 0
    fi
    sleep 0.05
  done
  qv_fail "report.asc holds $got form feeds, not $want"
}

# Runs a report on the project offered: the form feeds report.asc holds once it is printed,
# then the keys that reach it from the Report menu.
report() {
  local pages=$1
  shift
  qv_keys F2 R "$@"
  qv_wait 'Enter Project Name'
  qv_expect_at 12 26 'apollo'
  qv_keys Enter
  wait_pages "$pages"
  qv_wait_gone 'Enter Project Name'
}

qv_start
qv_wait 'Any Key to Continue'
qv_keys Enter
qv_wait '^Plan  Track  File'

# The outline: Racks and Programs under the project, Coding below Programs, Parser below it.
qv_keys P W
qv_wait 'Update WBS - Project'
qv_keys -l apollo
qv_wait 'Project Name: apollo'
qv_keys F10
qv_wait '^Add  Modify  Delete'
qv_keys IC
qv_wait 'Update WBS - Task'
add_task Racks hardware
add_task Programs software
qv_keys Escape
qv_wait_gone 'Update WBS - Task'
add_child Coding code
add_child Parser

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
qv_keys q
qv_wait '^WBS  Costs  Dependencies'
qv_keys q
qv_wait '^Plan  Track  File'
qv_keys F S
qv_wait 'Enter the project name\.'
qv_keys -l apollo
qv_keys Enter
qv_wait_gone 'Enter the project name\.'
[ -f "$TTT" ] || qv_fail "the project was not saved"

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

qv_keys F2 R O D D
qv_wait 'Delete old report file\?'
qv_keys Enter
qv_wait 'Printing to file REPORT.ASC'
qv_keys Enter
qv_wait_gone 'Printing to file'
report 1 W H
report 2 W D
report 5 C D
report 6 C H
report 7 C L

{
  # The hierarchy chart.
  heading
  line 5 apollo
  line 5 "$TEE" 6 "$BAR" 7 Racks
  line 5 "$TEE" 6 "$BAR" 7 Programs
  line 5 "$TEE" 10 "$TEE" 11 "$BAR" 12 Coding
  line 5 "$TEE" 10 "$TEE" 15 "$TEE" 16 "$BAR" 17 Parser
  ff
  # The detail report.
  heading
  line 5 'WBS Number' 27 Name 50 Category 67 P 70 M 72 Chrg
  line 27 apollo 50 system 67 50 70 y 72 0
  line 5 0. 27 Racks 50 hardware 67 50 70 n 72 1
  line 32 -- 34 'Boards and racks'
  line 5 1. 27 Programs 50 software 67 50 70 n 72 2
  line 5 1.0. 27 Coding 50 code 67 50 70 n 72 3
  line 5 1.0.0. 27 Parser 50 code 67 50 70 n 72 4
  ff
  # The dollars report: a group per task, then the two category tables.
  heading
  line 5 '#' 10 Name 31 Cost 43 Pcost 55 Bcost 67 Price
  line 5 '0   ' 10 apollo 31 4,000 43 4,000 55 6,000 67 7,500
  line
  line 15 Charged: 24 0 36 Avail: 43 4,000 55 'Prd to cmp:' 67 '*********'
  line
  line 5 '1   ' 10 Racks 31 1,000 43 1,000 55 1,500 67 1,875
  line 5 0.
  line 15 Charged: 24 0 36 Avail: 43 1,000 55 'Prd to cmp:' 67 '*********'
  line
  line 5 '2   ' 10 Programs 31 3,000 43 3,000 55 4,500 67 5,625
  line 5 1.
  line 15 Charged: 24 0 36 Avail: 43 3,000 55 'Prd to cmp:' 67 '*********'
  line
  line 5 '3   ' 10 Coding 31 3,000 43 3,000 55 4,500 67 5,625
  line 5 1.0.
  line 15 Charged: 24 1,200 36 Avail: 43 1,800 55 'Prd to cmp:' 67 1,200
  line
  line 5 '4   ' 10 Parser 31 3,000 43 3,000 55 4,500 67 5,625
  line 5 1.0.0.
  line 15 Charged: 24 0 36 Avail: 43 3,000 55 'Prd to cmp:' 67 '*********'
  line
  ff
  line 5 Category 22 'Cost(%)' 40 Pcost 52 Bcost 64 Price
  line 5 Hardware 22 '1000      /(25)' 40 1000 52 1500 64 1875
  line 10 'Spent: 0' 27 'Avail: 1000' 45 'Pred to Cmp: 1000'
  line
  for name in Installation Training Support Maintenance Other; do
    line 5 "$name" 22 '0         /(0)' 40 0 52 0 64 0
    line 10 'Spent: 0' 27 'Avail: 0' 45 'Pred to Cmp: 0'
    line
  done
  line 5 Software 22 '3000      /(75)' 40 3000 52 4500 64 5625
  line 10 'Spent: 0' 27 'Avail: 3000' 45 'Pred to Cmp: 3000'
  line
  ff
  line 5 Category 22 'Cost(%)' 40 Pcost 52 Bcost 64 Price
  for name in 'System Design' 'Detail Design' Code 'Unit Testing' Integration 'System Test' 'User Doc'; do
    if [ "$name" = Code ]; then
      # Coding alone, its "code" sub-task not again: half done with 1200 charged.
      line 5 Code 22 '3000      /(100)' 40 3000 52 4500 64 5625
      line 10 'Spent: 1200' 27 'Avail: 1800' 45 'Pred to Cmp: 1200'
    else
      line 5 "$name" 22 '0         /(0)' 40 0 52 0 64 0
      line 10 'Spent: 0' 27 'Avail: 0' 45 'Pred to Cmp: 0'
    fi
    line
  done
  ff
  # The hours report: Racks plans the mean 20 of its one slot, Parser 160.
  heading
  line 5 '#' 10 Name 31 'Hours Planned' 45 Worked 52 Billed 59 Remaining
  line 5 '0   ' 10 apollo 37 180 45 0 52 0 59 180
  line
  line 5 '1   ' 10 Racks 37 20 45 0 52 0 59 20
  line 15 'Senior Engineer' 37 20
  line
  line 5 '2   ' 10 Programs 37 160 45 0 52 0 59 160
  line
  line 5 '3   ' 10 Coding 37 160 45 0 52 0 59 160
  line
  line 5 '4   ' 10 Parser 37 160 45 0 52 0 59 160
  line 15 Engineer 37 160
  line
  ff
  # The loading report: 20 hours of employee 2 in days 0-9; 160 hours of employee 3 in days
  # 0-44, 30 / 45 of them in month 0 and 15 / 45 in month 1.
  heading
  line 5 Employee: 15 '(#2) Senior Engineer'
  line 5 '1)' 10 '0.1 ' 15 '0.0 ' 20 '0.0 ' 25 '0.0 ' 30 '0.0 ' 35 '0.0 ' 40 '0.0 ' 45 '0.0 ' 50 '0.0 ' 55 '0.0 ' 60 '0.0 ' 65 '0.0 '
  line
  line 5 Employee: 15 '(#3) Engineer'
  line 5 '1)' 10 '0.7 ' 15 '0.3 ' 20 '0.0 ' 25 '0.0 ' 30 '0.0 ' 35 '0.0 ' 40 '0.0 ' 45 '0.0 ' 50 '0.0 ' 55 '0.0 ' 60 '0.0 ' 65 '0.0 '
  line
  ff
} >"$QV_WORK/expected.asc"
cmp "$QV_WORK/expected.asc" "$QV_WORK/report.asc" || {
  diff <(od -c "$QV_WORK/expected.asc") <(od -c "$QV_WORK/report.asc") | head -20 >&2
  qv_fail "report.asc is not the five reports"
}

qv_keys F2 q
qv_wait 'Confirm exit\? \(y/n\):'
qv_keys y Enter
qv_wait_exit
qv_pass
