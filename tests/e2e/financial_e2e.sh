#!/usr/bin/env bash
# The financial reports of a saved project with a labor task and a leased product, both entered
# on the WBS and cost screens under the delivered settings: Report > Options > Destination >
# Disk, then Evaluate > Income, Balance-sheet and ROI/ATO. "report.asc" holds the three reports,
# each the company heading, its column heading and one line a month from month 0 to month 13
# (the last with an amount) at its columns, and a form feed. The figures are those worked by
# hand in FinancialReports.LaborTaskAndLeasedProductUnderTheDeliveredLease.
source "$QV_E2E_LIB"
export LC_ALL=C  # the report's bytes are counted as bytes

qv_start_at_main_menu

# Project ledger: the labor task Design and, after it at level 1, the standard product Lathe.
qv_new_project ledger
qv_insert_task
qv_add_tasks Design/hardware
qv_keys A S
qv_wait 'Use indentation'
qv_keys Enter
qv_wait 'Update WBS - Task'
qv_add_tasks Lathe
qv_keys q q
qv_wait '^WBS  Costs  Dependencies'

# On the cost screen: Design costs 2000, burden category 2 (1.50) makes 3000, markup category 5
# (1.35) a price of 4050; 3200 hours of employee 3 at each estimate give it 60 days. Lathe costs
# 4010, markup category 4 (1.25) makes its price 5012, and it is leased.
qv_keys C
qv_wait '^Modify  View  Goto  Quit'
qv_keys Home Down M
qv_wait 'Enter Labor Intensive Resource Data'
qv_keys -l 2000
qv_keys Enter 2 Enter 5 Enter 3 Enter
qv_keys -l 3200
qv_keys Enter
qv_keys -l 3200
qv_keys Enter
qv_keys -l 3200
qv_keys F10
qv_wait_gone 'Enter Labor Intensive Resource Data'
qv_wait '│1   │L│ Design .*│2000 +│2│5│4050'
qv_keys Down M
qv_wait 'Enter Standard Product Resource Data'
qv_keys -l 4010
qv_keys Enter Enter Enter 4 Enter y F10
qv_wait_gone 'Enter Standard Product Resource Data'
qv_wait '│2   │S│ Lathe .*│4010 +│0│4│5012'
qv_leave_plan_screen
qv_save_project ledger
ttt=$QV_WORK/ledger.ttt

# The saved records the figures rest on: type, days, cost, crashed and burdened cost, price
# and lease flag of Design (record 1) and Lathe (record 2).
record() {
  local r=$(($1 * 277))
  echo "$(od -An -c -j $((r + 2)) -N 1 "$ttt") $(od -An -td2 -j $((r + 215)) -N 6 "$ttt")" \
    "$(od -An -td4 -j $((r + 110)) -N 4 "$ttt") $(od -An -td4 -j $((r + 122)) -N 4 "$ttt")" \
    "$(od -An -td4 -j $((r + 127)) -N 4 "$ttt") $(od -An -td4 -j $((r + 132)) -N 4 "$ttt")" \
    "$(od -An -c -j $((r + 137)) -N 1 "$ttt")" | tr -s ' ' | sed 's/^ //'
}
[ "$(record 1)" = "L 0 60 60 2000 2000 3000 4050 n" ] || qv_fail "Design is saved as: $(record 1)"
[ "$(record 2)" = "S 0 1 1 4010 4010 4010 5012 y" ] || qv_fail "Lathe is saved as: $(record 2)"

qv_reports_to_disk

qv_keys F2 R E I
qv_wait 'Enter Project Name'
qv_expect_at 12 26 'ledger'
qv_keys Enter
qv_wait_report_pages 1
qv_keys B
qv_wait 'Enter Project Name'
qv_keys Enter
qv_wait_report_pages 2
qv_keys R
qv_wait 'Enter Project Name'
qv_keys Enter
qv_wait_report_pages 3

{
  qv_report_heading
  qv_report_line 5 Month 11 Sales 23 COS 35 'Depr Exp' 47 NIBT
  qv_report_line 5 0 11 1951 23 1500 35 320 47 131
  qv_report_line 5 1 11 1951 23 1500 35 320 47 131
  qv_report_line 5 2 11 1501 23 0 35 320 47 1181
  for m in 3 4 5 6 7 8 9; do qv_report_line 5 $m 11 451 23 0 35 320 47 131; done
  qv_report_line 5 10 11 451 23 0 35 401 47 50
  qv_report_line 5 11 11 451 23 0 35 401 47 50
  qv_report_line 5 12 11 0 23 0 35 0 47 0
  qv_report_line 5 13 11 0 23 0 35 0 47 0
  printf '\f'

  qv_report_heading
  qv_report_line 5 Month 11 Cash 23 'Acnt Rcv' 35 Inventory 47 'Cumm Depr' 59 'Acnt Pay'
  qv_report_line 5 0 11 -1000 23 451 35 4010 47 320 59 4010
  qv_report_line 5 1 11 -6010 23 902 35 4010 47 640 59 0
  qv_report_line 5 2 11 -5559 23 4952 35 4010 47 960 59 0
  qv_report_line 5 3 11 -5108 23 4952 35 4010 47 1280 59 0
  qv_report_line 5 4 11 -607 23 902 35 4010 47 1600 59 0
  qv_report_line 5 5 11 -156 23 902 35 4010 47 1920 59 0
  qv_report_line 5 6 11 295 23 902 35 4010 47 2240 59 0
  qv_report_line 5 7 11 746 23 902 35 4010 47 2560 59 0
  qv_report_line 5 8 11 1197 23 902 35 4010 47 2880 59 0
  qv_report_line 5 9 11 1648 23 902 35 4010 47 3200 59 0
  qv_report_line 5 10 11 2099 23 902 35 4010 47 3601 59 0
  qv_report_line 5 11 11 2550 23 902 35 4010 47 4002 59 0
  qv_report_line 5 12 11 3001 23 451 35 4010 47 4002 59 0
  qv_report_line 5 13 11 3452 23 0 35 4010 47 4002 59 0
  printf '\f'

  qv_report_heading
  qv_report_line 5 Month 11 NIBT 23 'Avg. Assets' 40 'Month ROI' 57 'Month ATO'
  qv_report_line 5 0 11 131 23 2570 40 0.0510 57 0.7591
  qv_report_line 5 1 11 131 23 7711 40 0.0170 57 0.2530
  qv_report_line 5 2 11 1181 23 11921 40 0.0991 57 0.1259
  qv_report_line 5 3 11 131 23 13175 40 0.0099 57 0.0342
  qv_report_line 5 4 11 131 23 8354 40 0.0157 57 0.0540
  qv_report_line 5 5 11 131 23 3533 40 0.0371 57 0.1277
  qv_report_line 5 6 11 131 23 2762 40 0.0474 57 0.1633
  qv_report_line 5 7 11 131 23 1991 40 0.0658 57 0.2265
  qv_report_line 5 8 11 131 23 1220 40 0.1074 57 0.3697
  qv_report_line 5 9 11 131 23 449 40 0.2918 57 1.0045
  qv_report_line 5 10 11 50 23 -362 40 -0.1381 57 -1.2459
  qv_report_line 5 11 11 50 23 -1214 40 -0.0412 57 -0.3715
  qv_report_line 5 12 11 0 23 -2091 40 0.0000 57 0.0000
  qv_report_line 5 13 11 0 23 -2993 40 0.0000 57 0.0000
  printf '\f'
} >"$QV_WORK/expected.asc"
cmp "$QV_WORK/expected.asc" "$QV_WORK/report.asc" || {
  diff <(tr '\f' '\n' <"$QV_WORK/expected.asc") <(tr '\f' '\n' <"$QV_WORK/report.asc") >&2 || true
  qv_fail "report.asc is not the three financial reports"
}

qv_quit F2 q
qv_pass
