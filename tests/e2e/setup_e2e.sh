#!/usr/bin/env bash
# The Setup menu: the company renamed and employee 5's cost set on the organization screen, the
# error colour changed on the colour screen, the version shown; after the end the settings file
# holds exactly those changes, and the next start shows errors in the new colour.
source "$QV_E2E_LIB"

# Sends a key n times.
repeat_key() { local key=$1 n=$2; qv_keys $(for _ in $(seq "$n"); do printf '%s ' "$key"; done); }

qv_start_at_main_menu

qv_keys S
qv_wait '^Organization  Display  Version'
qv_keys O
qv_wait 'Enter your company name\.'
qv_expect_at 1 1 'Name: Your Company Name'
repeat_key DC 40
qv_keys -l Acme
qv_wait 'Name: Acme'
# Up passes over the lease and supplier rows of entry 0 to the employee number.
qv_keys Up Up Up
qv_wait 'Enter the number for this'
qv_keys -l 5
qv_keys Tab
qv_wait 'Enter the name of this'
qv_expect_at 18 18 'Name: Designer'
qv_keys Tab
qv_wait 'Enter the cost per hour'
repeat_key DC 5
qv_keys -l 0.29
qv_wait 'Cost: 0\.29'
qv_keys F10
qv_wait_gone 'Enter the cost per hour'
qv_wait '^Organization  Display  Version'

qv_keys D
qv_wait 'Enter display colors'
qv_expect_at 16 6 'error:  79'
repeat_key Tab 4
repeat_key DC 3
qv_keys -l 71
qv_wait 'error:  71'
qv_keys F10
qv_wait_gone 'Enter display colors'
qv_wait '^Organization  Display  Version'

qv_keys V
qv_wait 'Any key to continue'
qv_expect_at 5 32 'Quorvanteria 1.0'
qv_expect 'man quorvanteria'
qv_keys Enter
qv_wait_gone 'Any key to continue'
qv_wait '^Organization  Display  Version'

qv_quit q q

# The delivered file with the four changes: the name (its terminator included; the cells behind
# it keep the old name's letters), employee 5's rate of 29 cents at s (330) + employees (138) +
# 5 x 23 + 21, and the error colour 71 in use (290) and in the palette (305).
expected="$QV_WORK/expected"
cp "$QV_SETTINGS_FILE" "$expected"
patch_at() { printf "$2" | dd of="$expected" bs=1 seek="$1" conv=notrunc status=none; }
patch_at 0 'Acme\000'
patch_at 604 '\035\000'
patch_at 290 '\107'
patch_at 305 '\107'
size=$(stat -c %s "$QV_WORK/xxxx0001")
[ "$size" -eq 9278 ] || qv_fail "the settings file holds $size bytes"
cmp "$expected" "$QV_WORK/xxxx0001" || qv_fail "the settings file differs from the delivered one with the changes"

# The next start: an error box comes up in light grey on red (71), no longer bright white (79).
qv_restart
qv_pass_start_screen
qv_keys F S
qv_project_name nowhere
qv_wait 'File saving error\.'
esc=$'\e'
qv_tmux capture-pane -e -p -t qv -S 1 -E 1 | grep -qF -- "${esc}[37m${esc}[41m│File saving error." ||
  qv_fail "the error box is not in the new colour: $(qv_tmux capture-pane -e -p -t qv -S 1 -E 1 | cat -v)"
qv_keys Enter
qv_wait_gone 'File saving error\.'
qv_quit q q
qv_pass
