#!/bin/bash
# Ctrl+S pauses the program while it works through a scripted input shown on
# the terminal; the output is held until a key (discarded) releases it.
# Insert and Ctrl+S itself leave the pause as it is.
. "$(dirname "$0")/lib.sh"
mkfifo "$work/fifo"
start -- "< $work/fifo"
exec 3> "$work/fifo"
printf 's\r\n4\r\n1\r\n' >&3
wait_for "passabasso)=? "
keys C-s
sleep 0.5                      # the pause is taken while the program waits
printf '10\r\n' >&3
sleep 1                        # long enough for the listing, were it not held
screen | grep -qF "Ωn= .9932296" && fail "the output was not held"
keys IC C-s                    # Insert and the pause key do not end a pause
sleep 0.5
screen | grep -qF "Ωn= .9932296" && fail "Insert or Ctrl+S ended the pause"
keys x
wait_for "Ωn= .5285812  Qn= .7845484"
printf 'n\r\n' >&3
exec 3>&-
expect_end 0
