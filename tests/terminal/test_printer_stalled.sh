#!/bin/bash
# A printer that cannot be opened at once is unavailable; one that stops
# taking bytes holds the program until Ctrl+C breaks it at once, or, left
# alone, for the printer's time limit, then "Device timeout".
. "$(dirname "$0")/lib.sh"
mkfifo "$work/printer"

# No reader: the open does not wait for one.
start "PASSABANDA_STAMPANTE=$work/printer"
wait_for "altro? "
keys M-p
type_text "s"; keys Enter
wait_for "Device unavailable in line 1 of module PASSABND"
press_key_until_end
expect_end 0

# A Chebyshev design of 30 cells, its seven waits answered ahead: more than
# the stalled reader's page of pipe, which fills in the middle of the
# listing.
design() {
  wait_for "altro? "
  keys M-p
  type_text "s"; keys Enter
  answer "n=? " "60"
  answer "r=? " "1"
  answer "passabasso)=? " "10"
  for _ in 1 2 3 4 5 6 7; do keys Enter; done
  wait_until "the listing did not stop at the stalled printer" \
    '[ "$(screen | md5sum)" = "$(sleep 0.5; screen | md5sum)" ]'
}
# Each run has a stalled reader of its own, with an empty pipe.
stall() {
  [ -n "${reader:-}" ] && kill "$reader" 2>/dev/null
  "$(dirname "$0")/stalled_reader.py" "$work/printer" &
  reader=$!
  wait_until "the stalled reader did not start" '[ -n "$(fuser "$work/printer" 2>/dev/null)" ]'
}
trap 'kill "$reader" 2>/dev/null; cleanup' EXIT

stall
start "PASSABANDA_STAMPANTE=$work/printer"
design
keys C-c
wait_for "*Break*"
press_key_until_end
expect_end 0

stall
start "PASSABANDA_STAMPANTE=$work/printer"
design
WAIT_SECONDS=30 wait_for "Device timeout in line"
press_key_until_end
expect_end 0
