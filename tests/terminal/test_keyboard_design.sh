#!/bin/bash
# A whole Chebyshev design typed at the keyboard, the wait before the fourth
# cell, and the screen cleared when the user answers "s" to go on.
. "$(dirname "$0")/lib.sh"
start
wait_for "Se volete il Chebisheff premete s altrimenti altro? "
type_text "s"; keys Enter
wait_for "n=? "; type_text "8"; keys Enter
wait_for "r=? "; type_text "1"; keys Enter
wait_for "solo passabasso)=? "; type_text "10"; keys Enter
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
wait_for "poli=? "; type_text "0"; keys Enter
wait_for "QBP totale del passabanda =? "; type_text "1"; keys Enter
wait_for "Se vuoi continuare premi s, se no altro? "; type_text "n"; keys Enter
expect_end 0
