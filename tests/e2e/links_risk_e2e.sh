#!/usr/bin/env bash
# Links and risk: a saved project of three tasks; on the dependency screen task 2 is designated
# and task 1 made its predecessor (the column shows X), which is a change the exit asks to
# save; on the risk screen task 1's technical factors 10, 20, 30, 41 and consequence 60 show
# TR 42 and OR 16 at once; the exit saves, and the task file holds the link, the network
# figures from leaving the dependency screen and the technical ratings.
source "$QV_E2E_LIB"

# The unsigned byte, or the 16-bit number, at an offset of task i in the saved task file.
byte() { od -An -t u1 -j $((277 * $1 + $2)) -N 1 "$QV_WORK/linker.ttt" | tr -d ' '; }
int16() { od -An -t d2 -j $((277 * $1 + $2)) -N 2 "$QV_WORK/linker.ttt" | tr -d ' '; }
CHRG=0 DEP=221 NLOF=269 NCOF=270 TLOF=272 TRISK=274

qv_start_at_main_menu
qv_new_project Linker
qv_insert_task
qv_add_tasks Alpha/hardware Beta/hardware Gamma/hardware
qv_keys Home
qv_wait '│0   │P│Linker'
qv_leave_plan_screen
qv_save_project linker
qv_keys q
qv_wait '^Plan  Track  File'

# Task 2 designated (the flashing mark in its T column), the cursor on task 1: Add-Link.
qv_keys P D
qv_wait '^Modify  Designate  View  Goto  Quit'
qv_expect '│CHRG│DEPENDENCIES'
qv_keys Down Down D S
qv_wait '│2   │░│ Beta'
qv_keys Up A
qv_wait '│2   │░│ Beta +│1\. +│2   │X *$'
qv_expect '│1   │L│ Alpha +│0\. +│1   │$'
qv_keys q  # out of the Designate menu
qv_leave_plan_screen

# The link alone is a change: the exit asks to save it; Esc at the name goes back.
qv_quit_to_save_prompt
qv_keys Escape
qv_wait_gone 'Enter file name for save\.'
qv_wait '^Plan  Track  File'

# Task 1 after the dependency screen: NR (11 + 1) / 2 = 6, SR 1, TR 50, OR (6 + 50 + 1) / 3.
qv_keys P R
qv_wait '^Modify  View  Goto  Quit'
qv_expect '│NR │TR │SR │OR'
# The cursor is still on task 1, where the dependency screen left it.
qv_wait '│1   │L│ Alpha +│0\. +│6  │50 │1  │19 *$'
qv_keys M
qv_wait 'Enter Task Risk Data'
qv_keys -l 10
qv_keys Tab
qv_keys -l 20
qv_keys Tab
qv_keys -l 30
qv_keys Tab
qv_keys -l 41
qv_keys Tab
qv_keys -l 60
qv_keys Tab
# (10 + 20 + 30 + 41 + 0.5) / 4 = 25, (25 + 60) / 2 = 42, (6 + 42 + 1) / 3 = 16.
qv_wait 'Technical LOF: 25 +COF: 60 +Overall: 42'
qv_keys F10
qv_wait_gone 'Enter Task Risk Data'
qv_wait '│1   │L│ Alpha +│0\. +│6  │42 │1  │16 *$'
qv_leave_plan_screen

qv_quit_to_save_prompt
qv_keys Enter
qv_wait_exit

chrg1=$(int16 1 $CHRG)
got="$(int16 2 $DEP) $(int16 2 $((DEP + 2))) $(byte 2 $((DEP + 4))) $(byte 2 $((DEP + 5)))"
[ "$got" = "$chrg1 1 9 100" ] || qv_fail "task 2's first link slot (predchrg pred rigid dpct): $got"
[ "$(int16 2 $((DEP + 6)))" = -1 ] || qv_fail "task 2's second link slot is in use"
got="$(byte 1 $NLOF) $(byte 1 $NCOF) $(byte 2 $NLOF) $(byte 2 $NCOF)"
[ "$got" = "1 11 13 1" ] || qv_fail "nlof, ncof of tasks 1 and 2: $got"
got="$(byte 1 $TLOF) $(byte 1 $TRISK)"
[ "$got" = "25 42" ] || qv_fail "task 1's tlof, trisk: $got"
qv_pass
