#!/bin/bash
# Stopped and brought back during "Hit any key to return to system", the
# program comes back in the modes of that wait: Ctrl+C is a key that ends
# it, not a signal.
. "$(dirname "$0")/lib.sh"
shell_session
type_text "stty -g > $work/stty.before; $program"; keys Enter
wait_for "altro? "
keys C-c
wait_for "Hit any key to return to system"
pid=$(child_pid)
tty=$(T display -p -t S '#{pane_tty}')
wait_modes=$(stty -g -F "$tty")
kill -TSTP "$pid"
wait_until "the program did not stop" 'ps -o stat= -p "$pid" | grep -q T'
keys Enter
wait_last_row "$"
type_text "fg"; keys Enter
wait_until "the wait's modes did not come back after fg" 'pane_stty_is "$wait_modes"'
press_key_until_end '[ "$(last_row)" = "$" ]' C-c
end_shell_session
