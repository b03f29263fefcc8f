#!/usr/bin/env bash
# Start-up: the start screen, any key to the main menu, Quit in the first menu ends at once and
# gives the terminal back.
source "$QV_E2E_LIB"

qv_start
qv_wait 'Any Key to Continue'
qv_expect_at 5 28 'Quorvanteria 1.0'
qv_expect_at 24 25 '***** Any Key to Continue *****'
qv_expect_at 2 10 '╔'
qv_expect_at 7 69 '╝'

qv_keys x
qv_wait '^Plan  Track  File  Report  Setup  Quit'
qv_expect_at 2 0 'Plan a project.'
qv_expect_at 3 0 '════════════════════════════════════════════════════════════════════════════════'

qv_keys q
qv_wait_exit
qv_expect 'qv-exit-status=[0-9]+'
qv_pass
