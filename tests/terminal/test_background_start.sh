#!/bin/bash
# Started in the background of an interactive shell, the program leaves the
# terminal alone: no modes set, no question asked of it, nothing typed into
# the shell's next command line. Needing the keyboard, it stops as a job
# does; after fg it sets its modes and takes the entry.
. "$(dirname "$0")/lib.sh"
shell_session
type_text "stty -g > $work/stty.before; $program > $work/out &"; keys Enter
pid=$(child_pid)
wait_until "the background program did not stop for the keyboard" 'ps -o stat= -p "$pid" | grep -q T'
type_text "stty -g > $work/stty.background"; keys Enter
wait_until "the shell did not run stty" '[ -s "$work/stty.background" ]'
cmp -s "$work/stty.before" "$work/stty.background" || fail "the background program changed the terminal's modes"
screen | grep -qF "command not found" && fail "the terminal's answer reached the shell"
bytes | grep -qF $'\e[6n' && fail "the background program asked the terminal where its cursor is"
type_text "fg"; keys Enter
wait_until "the program did not take its modes after fg" '! pane_stty_is "$(cat "$work/stty.before")"'
type_text "s"; keys Enter
wait_until "the entry after fg did not reach the program" 'grep -qF "premete s altrimenti altro? s" "$work/out"'
keys C-c
wait_until "the program did not end" 'grep -qF "*Break*" "$work/out"'
end_shell_session
