#!/usr/bin/env bash
# The schedule: a project with a labor task over two sub-tasks and a standard product; on the
# schedule screen the bars stand under the names of this week's periods; the project schedule
# form takes today's start date as it stands, and 20 hours a week reschedules the plan
# ("Updating schedule."); the labor task's duration of 14 days stretches its sub-tasks; Format
# Months names the months from the first of this one; Shift moves the task and its sub-tasks
# Right twice (6 days each) with the labor loading line below; saved, the task file holds the
# new starts and durations and the view file the month scale.
source "$QV_E2E_LIB"

# The period heading the program gives for a window from the date `first` of
# `days` days a period: the month of each period's middle day.
heading() {
  local first=$1 days=$2 k text=""
  for k in 0 1 2 3 4 5 6 7; do
    text+="$(LC_ALL=C date -d "$first + $((k * days + days / 2)) days" +%b | tr a-z A-Z) :"
  done
  printf '%s│' "${text%:}"
}
day() { date -d "$(date +%F) + $1 days" +%m/%d/%y; }

int16() { od -An -t d2 -j $(($2 + ${3:-0})) -N 2 "$QV_WORK/$1" | tr -d ' '; }
float64() { od -An -t f8 -j "$2" -N 8 "$QV_WORK/$1" | tr -d ' '; }
SDATE=215 DUR=219 GSCALE=48 GDAYS=50

qv_start_at_main_menu
qv_new_project Tower
qv_insert_task
qv_add_tasks Build/hardware
qv_insert_task Right Enter
qv_add_tasks Frame Wire
qv_keys A S
qv_wait 'Use indentation'
qv_keys Left Enter
qv_wait 'Category: std\. product'
qv_add_tasks Crane
qv_keys q Home q
qv_wait '^WBS  Costs  Dependencies'

# Every task one day long from today (day 0): one bar character, the product's star.
qv_keys S
qv_wait '^Modify  Range  Shift  View  Goto  Quit'
qv_wait '^Scale: Weeks'
qv_expect_at 4 39 "$(heading today 7)"
qv_expect_at 7 8 ' Build'
qv_expect_at 7 39 '▀   :'
qv_expect_at 8 39 '≡   :'
qv_expect_at 10 39 '*   :'

# The project's schedule form: today's start date stands; 20 hours a week reschedules.
qv_tmux pipe-pane -t qv -o "cat >> '$QV_WORK/output.log'"
qv_keys M
qv_wait 'Enter Project Schedule Data'
qv_expect "Start Date: $(date +%m/%d/%y)"
qv_keys Tab
qv_keys -l 20
qv_wait 'Working hours/week: 20'
qv_keys F10
qv_wait_gone 'Enter Project Schedule Data'
qv_wait '^Scale: Weeks +View: 99'
grep -q 'Updating schedule\.' "$QV_WORK/output.log" || qv_fail "\"Updating schedule.\" was never shown"
qv_tmux pipe-pane -t qv

# Build's 14 days stretch Frame and Wire from one day to 14: columns 0-9.
qv_keys Down M
qv_wait 'Enter Labor Intensive Task Schedule Data'
qv_keys -l 14
qv_keys F10
qv_wait_gone 'Enter Labor Intensive Task Schedule Data'
qv_wait '│1   │L│ Build +│▀▀▀▀▀▀▀▀▀▀    :'
qv_expect '│2   │L│  Frame +│≡≡≡≡≡≡≡≡≡≡    :'
qv_expect '│3   │L│  Wire +│≡≡≡≡≡≡≡≡≡≡    :'

# Months: the window starts on the first of this month.
qv_keys V F M
qv_wait '^Scale: Months'
qv_expect_at 4 39 "$(heading "$(date +%Y-%m-01)" 30)"
qv_keys q q
qv_wait '^Modify  Range  Shift  View  Goto  Quit'

# Shift Build: Right twice by 6 days, its sub-tasks with it; the loading line under the chart.
qv_keys S
qv_wait 'Arrow & \^Arrow to shift,'
qv_wait "Sdate: $(day 0)"
qv_keys Right Right
qv_wait "Sdate: $(day 12)"
qv_expect "Edate: $(day 26)"
qv_expect_at 24 31 'Labor  │'
qv_keys Escape
qv_wait_gone 'Arrow & \^Arrow to shift,'
qv_wait '^Scale: Months +View: 99'

qv_leave_plan_screen
qv_save_project tower
for task in 1 2 3; do
  got="$(int16 tower.ttt $((277 * task)) $SDATE) $(int16 tower.ttt $((277 * task)) $DUR)"
  [ "$got" = "12 14" ] || qv_fail "task $task saved with sdate, dur: $got"
done
[ "$(int16 tower.ttt $((277 * 4)) $SDATE)" = 0 ] || qv_fail "the product moved"
got="$(int16 tower.ddd $GSCALE) $(float64 tower.ddd $GDAYS)"
[ "$got" = "30 6" ] || qv_fail "tower.ddd saved with gscale, gdays: $got"

qv_keys q
qv_wait '^Plan  Track  File'
qv_quit
qv_pass
