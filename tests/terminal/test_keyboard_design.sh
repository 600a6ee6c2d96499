#!/bin/bash
# A whole Chebyshev design typed at the keyboard, the wait before the fourth
# cell, and the screen cleared when the user answers "s" to go on.
. "$(dirname "$0")/lib.sh"
start
answer "Se volete il Chebisheff premete s altrimenti altro? " "s"
answer "n=? " "8"
answer "r=? " "1"
answer "solo passabasso)=? " "10"
wait_for "Premi un tasto per continuare? "
screen | grep -qF "Ωn= .5838315  Qn= 1.956486" || fail "third cell missing before the wait"
keys Enter
wait_for "Se vuoi continuare premi s, se no altro? "
screen | grep -qF "Ωn= .2650683  Qn= .7530422" || fail "fourth cell missing"
type_text "s"; keys Enter
wait_for "Se volete il Chebisheff premete s altrimenti altro? "
screen | head -n 1 | grep -qF "Calcolo di filtri passabanda" || fail "the screen was not cleared"
screen | grep -qF "Qn= .7530422" && fail "the previous design is still on the screen"
type_text "n"; keys Enter
answer "poli=? " "0"
answer "QBP totale del passabanda =? " "1"
answer "Se vuoi continuare premi s, se no altro? " "n"
expect_end 0
