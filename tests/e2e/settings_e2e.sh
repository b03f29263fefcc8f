#!/usr/bin/env bash
# Without the settings file the program shows why and ends after a key, giving the terminal back.
source "$QV_E2E_LIB"

rm "$QV_WORK/xxxx0001"
qv_start
qv_wait "Can't find xxxx0001\."
qv_keys Enter
qv_wait_exit
qv_pass
