#!/bin/bash
# Ctrl+T shows the function-key line on the bottom row and hides it again;
# the entry in progress is kept, and output scrolls above the line.
. "$(dirname "$0")/lib.sh"
start
prompt="Se volete il Chebisheff premete s altrimenti altro? "
wait_for "$prompt"
type_text "ab"
keys C-t
wait_until "the function-key line did not appear" "screen | tail -n 1 | grep -q '^1 .*2 .*3 .*0'"
screen | grep -qxF "${prompt}ab" || fail "the entry was lost"
type_text "c"; keys BSpace BSpace BSpace; type_text "s"; keys Enter
wait_for "n=? "
screen | tail -n 1 | grep -q '^1 ' || fail "the line scrolled away"
keys C-t
wait_until "the function-key line did not go" "! screen | tail -n 1 | grep -q '^1 '"
[ "$(bel_count)" -eq 0 ] || fail "Ctrl+T beeped"
keys C-c
press_key_until_end
expect_end 0
