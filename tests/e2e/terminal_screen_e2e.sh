#!/usr/bin/env bash
# The real terminal in tmux, through the screen probe, in each of the four terminal types: box,
# shade and code page 437 glyphs as a person sees them (the upper half against iconv), the PC
# colours, the highlight bar, and the notice of a terminal below 80x25 until it is large enough
# again.
QV_RUN="${QV_BIN_DIR:?}/tests/screen_probe"
source "$QV_E2E_LIB"

# Bytes from $1 to $2 of code page 437 in UTF-8, by iconv.
cp437_run() {
  local i
  for i in $(seq "$1" "$2"); do printf "\\$(printf %03o "$i")"; done | iconv -f CP437 -t UTF-8
}

# Fails unless row $1 reads exactly $2 (up to the end of the text).
expect_row() { [ "$(qv_row "$1")" = "$2" ] || qv_fail "row $1 should read: $2"; }

esc=$'\e'
expect_colours() {
  local row=$1 want=$2
  qv_tmux capture-pane -e -p -t qv -S "$row" -E "$row" | grep -qF -- "$want" ||
    qv_fail "$QV_TERM: row $row lacks the colours: $(cat -v <<<"$want")"
}

# Colours as tmux holds them, one row at a time (a row captured alone starts from plain colours):
# PC blue and red, cyan and brown swap places on the terminal, the intensity bit gives the bright
# colours, bit 7 blinks.
sixteen_colours() {
  expect_colours 0 "${esc}[97m${esc}[44m Quorvanteria screen probe"
  expect_colours 2 "${esc}[93m${esc}[44m╔════"
  expect_colours 2 "${esc}[97m${esc}[42m╓────"
  expect_colours 2 "${esc}[93m${esc}[41m╒════"
  expect_colours 2 "${esc}[30m${esc}[47m┌────"
  expect_colours 11 "${esc}[34m01 ${esc}[32m02 ${esc}[36m03 ${esc}[31m04 ${esc}[35m05 ${esc}[33m06 "
  expect_colours 11 "${esc}[37m07 ${esc}[90m08 ${esc}[94m09 ${esc}[92m0a ${esc}[96m0b ${esc}[91m0c "
  expect_colours 11 "${esc}[95m0d ${esc}[93m0e ${esc}[97m0f"
  expect_colours 12 "${esc}[30m${esc}[44m10 "
  expect_colours 14 "${esc}[30m${esc}[46m30 "
  expect_colours 15 "${esc}[30m${esc}[41m40 "
  expect_colours 15 "${esc}[93m4e "
  expect_colours 17 "${esc}[30m${esc}[43m60 "
  expect_colours 19 "${esc}[5m${esc}[93m${esc}[40mblink"
  expect_colours 3 "${esc}[30m${esc}[47m Item 2"
}

# With eight colours the intensity bit is bold, as on the Linux console.
eight_colours() {
  expect_colours 0 "${esc}[1m${esc}[37m${esc}[44m Quorvanteria screen probe"
  expect_colours 2 "${esc}[1m${esc}[33m${esc}[44m╔════"
  expect_colours 11 "${esc}[30m${esc}[40m00 ${esc}[34m01 ${esc}[32m02 ${esc}[36m03 ${esc}[31m04 "
  expect_colours 11 "${esc}[31m04 ${esc}[35m05 "
  expect_colours 11 "${esc}[33m06 ${esc}[37m07 ${esc}[1m${esc}[30m08 ${esc}[34m09 "
  expect_colours 14 "${esc}[30m${esc}[46m30 "
  expect_colours 15 "${esc}[30m${esc}[41m40 "
  expect_colours 19 "${esc}[1;5m${esc}[33m${esc}[40mblink"
  expect_colours 3 "${esc}[30m${esc}[47m Item 2"
}

journey() {
  QV_TERM=$1
  QV_SOCKET="qv-e2e-$$-$1"  # a server of its own for each type
  qv_start
  qv_wait 'Quorvanteria screen probe'

  expect_row 2 '╔════════════╗ ╓────────────╖ ╒════════════╕ ┌────────────┐    Item 1'
  expect_row 4 '║ double     ║ ║ style 2    ║ │ style 3    │ │ single     │    Item 3'
  expect_row 7 '╚════════════╝ ╙────────────╜ ╘════════════╛ └────────────┘    Item 6'
  expect_row 9 '░░▒▒▓▓██▄▄▀▀▌▌▐▐'
  expect_row 20 "$(cp437_run 128 191)|"
  expect_row 21 "$(cp437_run 192 255)|"
  expect_row 22 '☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂|< >'
  [ "$(qv_row 24 | cut -c80)" = '*' ] || qv_fail "the bottom-right cell is not drawn"

  qv_keys Down
  qv_wait 'Last key: -80'
  if [ "$QV_TERM" = linux ]; then eight_colours; else sixteen_colours; fi
  qv_tmux capture-pane -e -p -t qv -S 2 -E 2 | grep -qF -- "${esc}[47m Item 1" &&
    qv_fail "the bar stayed on Item 1"

  qv_tmux resize-window -t qv -x 60 -y 20
  qv_wait '^Quorvanteria needs a terminal of at least 80x25\.'
  qv_tmux resize-window -t qv -x 80 -y 25
  qv_wait 'Quorvanteria screen probe'
  expect_row 9 '░░▒▒▓▓██▄▄▀▀▌▌▐▐'
  qv_expect 'Last key: -80'

  qv_keys q
  qv_wait_exit
  qv_expect 'screen probe done'
  qv_expect 'qv-exit-status=0'
  qv_tmux kill-server >/dev/null 2>&1 || true
}

for type in xterm-256color tmux-256color screen-256color linux; do journey "$type"; done
qv_pass
