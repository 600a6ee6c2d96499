#!/bin/bash
# Ctrl+C during an entry: "*Break*" right after the characters typed so far,
# the key wait on the next row, exit status 0, the terminal as it was. A
# fault on the console: the report, an empty row, the key wait.
. "$(dirname "$0")/lib.sh"
start
answer "altro? " "s"
wait_for "n=? "
type_text "12"
keys C-c
wait_for "n=? 12*Break*"
screen | grep -A1 -F "n=? 12*Break*" | tail -n 1 | grep -qx "Hit any key to return to system" \
  || fail "the key wait is not on the row after *Break*"
press_key_until_end
expect_end 0

start
answer "altro? " "s"
answer "n=? " "0"
answer "r=? " "1"
answer "passabasso)=? " "0"
wait_for "Hit any key to return to system"
rows=$(screen | sed -n '/passabasso)=? 0$/,/Hit any key/p')
expected_shape=$'passabasso)=? 0\n\nDivision by zero in line 1 of module PASSABND at address ????:????\n\nHit any key to return to system'
# shellcheck disable=SC2053
[[ "$(echo "$rows" | sed -E 's/^.*(passabasso\)=\? 0)$/\1/; s/address [0-9A-F]{4}:[0-9A-F]{4}/address ????:????/')" == "$expected_shape" ]] \
  || fail "the report rows are not: answer, empty, report, empty, key wait"
press_key_until_end
expect_end 0
