#!/usr/bin/env bash
# The financial reports of a saved project with a labor task and a leased product: Report >
# Options > Destination > Disk, then Evaluate > Income, Balance-sheet and ROI/ATO. "report.asc"
# holds the three reports, each the company heading, its column heading and one line a month
# from month 0 to month 14 (the last with an amount) at its columns, and a form feed. The
# figures are those worked by hand in FinancialReports.MonthLinesToTheLastMonthWithAnAmount.
source "$QV_E2E_LIB"
export LC_ALL=C  # the report's bytes are counted as bytes

# Writes a little-endian number of size bytes at an offset of a file.
put() {
  local file=$1 at=$2 size=$3 value=$4 bytes='' i
  for ((i = 0; i < size; i++)); do bytes+=$(printf '\\x%02x' $(((value >> (8 * i)) & 255))); done
  printf "$bytes" | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
}

# The settings the figures rest on: AR 2 and AP 1 months; a lease of two months, each invoicing
# and depreciating 0.10 (the float 0x3dcccccd) of the price and the cost, the third entry empty.
settings=$QV_WORK/xxxx0001
put "$settings" $((330 + 41)) 1 2
put "$settings" $((330 + 40)) 1 1
for k in 1 2; do
  put "$settings" $((330 + 7988 + 8 * k)) 4 0x3dcccccd
  put "$settings" $((330 + 7988 + 8 * k + 4)) 4 0x3dcccccd
done
put "$settings" $((330 + 7988 + 8 * 3)) 8 0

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

# Waits until "report.asc" holds n form feeds: n reports ended.
wait_reports() {
  local n=$1 end=$((SECONDS + 10))
  while [ $SECONDS -le $end ]; do
    [ -f "$QV_WORK/report.asc" ] && [ "$(tr -cd '\f' <"$QV_WORK/report.asc" | wc -c)" -eq "$n" ] && return 0
    sleep 0.05
  done
  qv_fail "report.asc does not hold $n reports"
}

qv_start
qv_wait 'Any Key to Continue'
qv_keys Enter
qv_wait '^Plan  Track  File'

# Project ledger: the labor task Design and, after it at level 1, the standard product Lathe.
qv_keys P W
qv_wait 'Update WBS - Project'
qv_keys -l ledger
qv_wait 'Project Name: ledger'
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
qv_keys A S
qv_wait 'Use indentation'
qv_keys Enter
qv_wait 'Update WBS - Task'
qv_keys -l Lathe
qv_wait 'Task Name: Lathe'
qv_keys F10
qv_wait 'Task Name: ░'
qv_keys Escape
qv_wait_gone 'Update WBS - Task'
qv_keys q q
qv_wait '^WBS  Costs  Dependencies'
qv_keys q F S
qv_wait 'Enter the project name\.'
qv_keys -l ledger
qv_keys Enter
qv_wait_gone 'Enter the project name\.'
ttt=$QV_WORK/ledger.ttt
[ -f "$ttt" ] || qv_fail "the project was not saved"

# The costs, dates and lease flag, which the cost and schedule screens are to enter, go into the
# saved records: Design (record 1) from day 300 to day 360, price 6000, burdened cost 3000,
# cost 2000; Lathe (record 2) leased from day 0, price 5000, burdened cost 4000. The payment
# type stays 1, invoice on delivery.
[ "$(od -An -c -j $((277 + 2)) -N 1 "$ttt" | tr -d ' ')" = L ] || qv_fail "record 1 is not the labor task"
[ "$(od -An -c -j $((2 * 277 + 2)) -N 1 "$ttt" | tr -d ' ')" = S ] || qv_fail "record 2 is not the product"
[ "$(od -An -tu1 -j $((16 + 54)) -N 1 "$QV_WORK/ledger.ppp" | tr -d ' ')" = 1 ] || qv_fail "payment type is not 1"
task() {
  local r=$(($1 * 277))
  put "$ttt" $((r + 215)) 2 "$2"   # sdate
  put "$ttt" $((r + 217)) 2 "$3"   # edate
  put "$ttt" $((r + 219)) 2 $(($3 - $2))  # dur
  put "$ttt" $((r + 132)) 4 "$4"   # price
  put "$ttt" $((r + 127)) 4 "$5"   # bcost
  put "$ttt" $((r + 122)) 4 "$6"   # ncost
  put "$ttt" $((r + 110)) 4 "$6"   # cost
}
task 1 300 360 6000 3000 2000
task 2 0 1 5000 4000 4000
printf y | dd of="$ttt" bs=1 seek=$((2 * 277 + 137)) conv=notrunc status=none

# Reports to the disk file.
qv_keys F2 R O D D
qv_wait 'Delete old report file\?'
qv_keys Enter
qv_wait 'Printing to file REPORT.ASC'
qv_keys Enter
qv_wait_gone 'Printing to file'

qv_keys F2 R E I
qv_wait 'Enter Project Name'
qv_expect_at 12 26 'ledger'
qv_keys Enter
wait_reports 1
qv_keys B
qv_wait 'Enter Project Name'
qv_keys Enter
wait_reports 2
qv_keys R
qv_wait 'Enter Project Name'
qv_keys Enter
wait_reports 3

{
  heading
  line 5 Month 11 Sales 23 COS 35 'Depr Exp' 47 NIBT
  line 5 0 11 500 23 0 35 400 47 100
  line 5 1 11 500 23 0 35 400 47 100
  for m in 2 3 4 5 6 7 8 9; do line 5 $m 11 0 23 0 35 0 47 0; done
  line 5 10 11 1500 23 1500 35 0 47 0
  line 5 11 11 1500 23 1500 35 0 47 0
  line 5 12 11 3000 23 0 35 0 47 3000
  line 5 13 11 0 23 0 35 0 47 0
  line 5 14 11 0 23 0 35 0 47 0
  printf '\f'

  heading
  line 5 Month 11 Cash 23 'Acnt Rcv' 35 Inventory 47 'Cumm Depr' 59 'Acnt Pay'
  line 5 0 11 0 23 500 35 4000 47 400 59 4000
  line 5 1 11 -4000 23 1000 35 4000 47 800 59 0
  line 5 2 11 -3500 23 500 35 4000 47 800 59 0
  for m in 3 4 5 6 7 8 9; do line 5 $m 11 -3000 23 0 35 4000 47 800 59 0; done
  line 5 10 11 -4000 23 0 35 4000 47 800 59 0
  line 5 11 11 -5000 23 0 35 4000 47 800 59 0
  line 5 12 11 -5000 23 6000 35 4000 47 800 59 0
  line 5 13 11 -5000 23 6000 35 4000 47 800 59 0
  line 5 14 11 1000 23 0 35 4000 47 800 59 0
  printf '\f'

  heading
  line 5 Month 11 NIBT 23 'Avg. Assets' 40 'Month ROI' 57 'Month ATO'
  line 5 0 11 100 23 2050 40 0.0488 57 0.2439
  line 5 1 11 100 23 6150 40 0.0163 57 0.0813
  line 5 2 11 0 23 7700 40 0.0000 57 0.0000
  line 5 3 11 0 23 6700 40 0.0000 57 0.0000
  for m in 4 5 6 7 8 9; do line 5 $m 11 0 23 6200 40 0.0000 57 0.0000; done
  line 5 10 11 0 23 6700 40 0.0000 57 0.2239
  line 5 11 11 0 23 7700 40 0.0000 57 0.1948
  line 5 12 11 3000 23 11200 40 0.2679 57 0.2679
  line 5 13 11 0 23 14200 40 0.0000 57 0.0000
  line 5 14 11 0 23 8200 40 0.0000 57 0.0000
  printf '\f'
} >"$QV_WORK/expected.asc"
cmp "$QV_WORK/expected.asc" "$QV_WORK/report.asc" || {
  diff <(tr '\f' '\n' <"$QV_WORK/expected.asc") <(tr '\f' '\n' <"$QV_WORK/report.asc") >&2 || true
  qv_fail "report.asc is not the three financial reports"
}

qv_keys F2 q
qv_wait 'Confirm exit\? \(y/n\):'
qv_keys y Enter
qv_wait_exit
qv_pass
