#!/bin/bash
# Run as the pane's own command, the program is in an orphaned process
# group, where the kernel drops a stop: after SIGTSTP it goes straight back
# to the entry's modes, and typing goes on.
. "$(dirname "$0")/lib.sh"
start
wait_for "altro? "
type_text "ab"
wait_for "altro? ab"
tty=$(T display -p -t S '#{pane_tty}')
entry_modes=$(stty -g -F "$tty")
kill -TSTP "$(program_pid)"
sleep 0.3
pane_stty_is "$entry_modes" || fail "after a stop that did not happen the modes are not the entry's: $(stty -F "$tty" -a | head -n 4)"
type_text "c"; keys Left; type_text "X"
wait_last_row "Se volete il Chebisheff premete s altrimenti altro? abX"
keys C-c
press_key_until_end
expect_end 0
