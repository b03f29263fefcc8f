#!/usr/bin/env bash
# Without the settings file the program shows why and ends after a key, giving the terminal back;
# then, on the shell's screen, it names the delivered file of the program that ran (the one its
# build wrote beside it, or the one installed with it) and how to copy it into the folder.
source "$QV_E2E_LIB"

# From the program just started without a settings file: the message box, a key, the end, and
# on the shell's screen (wrapped lines joined, so that a long path reads as one line) the three
# lines that name the delivered file. Lines written before the terminal was given back would
# have gone with the program's screen.
expect_delivered_named() {
  local delivered=$1 want
  qv_wait "Can't find xxxx0001\."
  qv_keys Enter
  qv_wait_exit
  want=$(printf '%s\n' "quorvanteria: the settings file xxxx0001 is not in this folder." \
    "The delivered one is $delivered; copy it here:" "  cp $delivered .")
  qv_tmux capture-pane -p -J -t qv | grep -qxF -- "$want" ||
    qv_fail "the delivered file is not named as $delivered"
  [ ! -e "$QV_WORK/xxxx0001" ] || qv_fail "a settings file was made"
}

rm "$QV_WORK/xxxx0001"

# The program of the build tree names the file the build wrote beside it.
qv_start
expect_delivered_named "$(realpath "$(dirname "$QV_PROGRAM")")/xxxx0001"

# Installed under a prefix of its own, the program names the settings file installed with it.
prefix=$(realpath "$(mktemp -d /tmp/qv-prefix.XXXXXX)")
trap 'rm -rf "$prefix"; qv_cleanup' EXIT
cmake --install "$QV_BIN_DIR" --prefix "$prefix" >/dev/null || qv_fail "cmake --install failed"
installed=$(find "$prefix" -type f -name xxxx0001)
[ -n "$installed" ] || qv_fail "no settings file installed"
QV_RUN=$prefix/bin/quorvanteria
qv_restart
expect_delivered_named "$installed"
qv_pass
