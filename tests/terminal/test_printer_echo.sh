#!/bin/bash
# Alt+P switches the printer echo on: the rest of the session goes to the
# printer device too. With no such device the program ends with
# "Device unavailable" and the key wait.
. "$(dirname "$0")/lib.sh"
: > "$work/printer"
start "PASSABANDA_STAMPANTE=$work/printer"
wait_for "altro? "
keys M-p
type_text "s"; keys Enter
answer "n=? " "4"
answer "r=? " "1"
answer "passabasso)=? " "0"
answer "se no altro? " "n"
expect_end 0
printed=$(tr -d '\r' < "$work/printer")
[ "$(head -n 1 <<< "$printed")" = "s" ] || fail "the printer copy does not start with the entry typed when it was switched on"
grep -qxF "Ωn= .9932296  Qn= 3.559044 " <<< "$printed" || fail "the cells are not on the printer"
grep -qxF "Se vuoi continuare premi s, se no altro? n" <<< "$printed" || fail "the last question is not on the printer"
[ "$(bel_count)" -eq 1 ] || fail "Alt+P in an entry should beep once, as every Alt key does"

start "PASSABANDA_STAMPANTE=$work/no-such-device"
wait_for "altro? "
keys M-p
type_text "s"; keys Enter
wait_for "Device unavailable in line 1 of module PASSABND"
press_key_until_end
expect_end 0
