#!/bin/bash
# Typing and editing an answer at the keyboard: overwrite and insert, Home,
# End, the word moves, Esc, Backspace; the beep only where a key is refused.
. "$(dirname "$0")/lib.sh"
start
prompt="Se volete il Chebisheff premete s altrimenti altro? "
wait_for "$prompt"

type_text "abc"; wait_last_row "${prompt}abc"
keys Home; type_text "X"; wait_last_row "${prompt}Xbc"          # overwrite
keys IC; type_text "Y"; wait_last_row "${prompt}XYbc"           # insert
keys End; type_text "d"; wait_last_row "${prompt}XYbcd"         # End ends insert mode:
keys Left Left; type_text "Z"; wait_last_row "${prompt}XYbZd"   # overwrite again
keys BSpace; wait_last_row "${prompt}XYbd"
keys Escape; wait_last_row "$prompt"                       # Esc erases the entry
[ "$(bel_count)" -eq 0 ] || fail "a beep where no key was refused"

type_text "ab  cd"; keys C-Left; type_text "X"; wait_last_row "${prompt}ab  Xd"
keys C-Left C-Left; type_text "Y"; wait_last_row "${prompt}Yb  Xd"
keys C-Right; type_text "Z"; wait_last_row "${prompt}Yb  Zd"
keys F1 F5 F12; keys DC; wait_last_row "${prompt}Yb  Z"        # F keys ignored, Del deletes
[ "$(bel_count)" -eq 0 ] || fail "a function key beeped"
keys Up; keys Down
wait_beeps 2 "Up and Down did not beep"
wait_last_row "${prompt}Yb  Z"

keys Escape; wait_last_row "$prompt"
before=$(bel_count)
type_text "è°Ω€x"                                               # UTF-8 in; € is not in the code page
wait_last_row "${prompt}è°Ωx"
[ "$(bel_count)" -eq $((before + 1)) ] || fail "the character outside the code page did not beep"

keys Escape; wait_last_row "$prompt"
type_text "s"; keys Left; keys Enter                             # Enter takes the whole entry
answer "Numero dei poli del filtro passabasso prototipo: n=? " "4"
wait_for "r=? "
keys C-c
press_key_until_end
expect_end 0
