#!/bin/bash
# An answer that wraps past column 80 onto the next row, edited there, and
# taken whole; the 255-character limit beeps.
. "$(dirname "$0")/lib.sh"
start
prompt="Se volete il Chebisheff premete s altrimenti altro? "
wait_for "$prompt"
long=$(printf 'x%.0s' $(seq 1 60))
type_text "$long"
wait_for "xxxxxxxxxx"
row1="${prompt}$(printf 'x%.0s' $(seq 1 28))"
row2=$(printf 'x%.0s' $(seq 1 32))
wait_until "the entry did not wrap at column 80" '[ "$(screen | grep -c -x -F -e "$row1" -e "$row2")" -eq 2 ]'
keys Home; type_text "A"; keys End; type_text "B"
wait_last_row "${row2}B"
screen | grep -qx -F "${prompt}A$(printf 'x%.0s' $(seq 1 27))" || fail "Home did not reach the first row"

# Up to 255 characters, then every further key beeps.
type_text "$(printf 'y%.0s' $(seq 1 194))"
before=$(bel_count)
type_text "zz"
wait_beeps $((before + 2)) "no beep past 255 characters"
keys Enter
wait_for "Inserisci i dati per Butterworth"   # a long answer is not "s"
keys C-c
press_key_until_end
expect_end 0

# In a window 60 columns wide the entry wraps at its real margin, and an
# edit on the first row redraws correctly; the print layout keeps its 80.
WIDTH=60 start
wait_for "altro? "
type_text "$(printf 'x%.0s' $(seq 1 20))"
row1="${prompt}$(printf 'x%.0s' $(seq 1 8))"
wait_until "the entry did not wrap at column 60" 'screen | grep -qx -F -e "$row1"'
keys Home IC; type_text "A"
wait_last_row "$(printf 'x%.0s' $(seq 1 13))"
screen | grep -qxF "${prompt}A$(printf 'x%.0s' $(seq 1 7))" || fail "the insert on the first row was not redrawn"
keys C-c
press_key_until_end
expect_end 0
