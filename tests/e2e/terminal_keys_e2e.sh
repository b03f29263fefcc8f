#!/usr/bin/env bash
# Every key the program uses, sent as each of the four terminal types sends it (the sequence of
# its terminfo entry, the xterm form where the entry has none), and what the program does with
# it: the task form edits and moves between fields, the WBS screen moves its cursor, the menus
# move and leave.
source "$QV_E2E_LIB"

TYPES=(xterm-256color tmux-256color screen-256color linux)
BLANK=$(printf '░%.0s' $(seq 10))

# The bytes of a key capability of the terminal type, or the fallback when it has none.
cap() { tput -T "$QV_TERM" "$1" 2>/dev/null || printf '%s' "$2"; }
send() { qv_tmux send-keys -t qv -l "$1"; }

# The cursor task, as the Modify form names it.
cursor_on() {
  qv_keys M
  qv_wait "(Task|Project) Name: $1[ ░]"
  qv_keys Escape
  qv_wait_gone 'Update WBS'
}

journey() {
  QV_TERM=$1
  QV_SOCKET="qv-e2e-$$-$1"
  local up down left right home end pgup pgdn ins del bs stab f1 f2 f10 cleft cright cpgup cpgdn
  up=$(cap kcuu1) down=$(cap kcud1) left=$(cap kcub1) right=$(cap kcuf1)
  home=$(cap khome) end=$(cap kend) pgup=$(cap kpp) pgdn=$(cap knp)
  ins=$(cap kich1) del=$(cap kdch1) bs=$(cap kbs) stab=$(cap kcbt)
  f1=$(cap kf1) f2=$(cap kf2) f10=$(cap kf10)
  cleft=$(cap kLFT5 $'\e[1;5D') cright=$(cap kRIT5 $'\e[1;5C')
  cpgup=$(cap kPRV5 $'\e[5;5~') cpgdn=$(cap kNXT5 $'\e[6;5~')

  qv_start
  qv_pass_start_screen x
  qv_new_project Keys

  # The task form: typing, Left, insert mode, a letter code page 437 has but no field takes,
  # Backspace, F1 (the field opens again from its start), Del.
  send "$ins"
  qv_wait 'Update WBS - Task'
  send ac
  qv_wait "Task Name: ac░"
  send "$left"
  send "$ins"
  send b
  qv_wait "Task Name: abc░"
  send é
  send d
  qv_wait "Task Name: abdc░"
  send "$bs"
  qv_wait "Task Name: abc░"
  send "$f1"
  send X
  qv_wait "Task Name: Xbc░"
  send "$del"
  qv_wait "Task Name: Xc░"
  # Tab, Shift-Tab and Enter move between the fields, each showing its help.
  send $'\t'
  qv_wait 'Enter a short name for the'
  send "$stab"
  qv_wait 'Enter the task name\.'
  send $'\r'
  qv_wait 'Enter a short name for the'
  # F10 accepts (the category is asked first), and so does Esc 0; F2 leaves the next form.
  send "$f10"
  qv_wait 'Valid categories are:'
  send hardware
  send "$f10"
  qv_wait "Task Name: ░░░░░░░░░░"
  send Two
  send $'\e0'
  qv_wait 'Valid categories are:'
  send software
  send $'\e0'
  qv_wait "Task Name: ░░░░░░░░░░"
  send "$f2"
  qv_wait_gone 'Update WBS - Task'

  # The cursor keys of the outline: Keys, Xc, Two.
  cursor_on Two
  send "$home"
  cursor_on Keys
  qv_expect '│ Xc  '
  qv_expect '│ Two  '
  send "$down"
  cursor_on Xc
  send "$end"
  cursor_on Two
  send "$up"
  cursor_on Xc
  send "$pgdn"
  cursor_on Two
  send "$pgup"
  cursor_on Keys
  send "$down"
  send "$cpgdn"
  cursor_on Two
  send "$cpgup"
  cursor_on Xc

  # Right and Left move along the menu. The Ctrl arrows, which only the schedule screen uses,
  # leave the first word highlighted: neither a step along nor out of the menu.
  qv_expect_at 2 0 'Add new task to WBS under cursor.'
  send "$right"
  qv_wait '^Modify highlighted task in WBS\.'
  send "$right"
  qv_wait '^Delete highlighted task in WBS\.'
  send "$left"
  qv_wait '^Modify highlighted task in WBS\.'
  send "$left"
  qv_wait '^Add new task to WBS under cursor\.'
  send "$cleft"
  send "$right"
  qv_wait '^Modify highlighted task in WBS\.'
  send "$left"
  qv_wait '^Add new task to WBS under cursor\.'
  send "$cright"
  send "$right"
  qv_wait '^Modify highlighted task in WBS\.'
  qv_expect '^Add  Modify  Delete'
  qv_expect '│ Xc  '
  qv_expect '│ Two  '

  # Esc 2 is F2: from a submenu back to the top of the tree.
  qv_keys V
  qv_wait '^Increase  Decrease'
  send $'\e2'
  qv_wait '^Add  Modify  Delete'

  # Del deletes the cursor task.
  send "$del"
  qv_wait_gone '│ Xc  '
  qv_expect '│ Two  '

  # Esc alone chooses Quit: the WBS screen is left.
  send $'\e'
  qv_wait '^WBS  Costs  Dependencies'

  qv_keys q
  qv_wait '^Plan  Track  File'
  qv_confirm_quit
  qv_wait 'Save\? \(y/n\):'
  qv_keys n Enter
  qv_wait_exit
  qv_tmux kill-server >/dev/null 2>&1 || true
}

for type in "${TYPES[@]}"; do journey "$type"; done
qv_pass
