#!/bin/bash
# A stop from outside (SIGTSTP) during an entry gives the shell its terminal
# back as it was; after fg the prompt and the entry are shown again and
# typing goes on. The stop needs an interactive shell around the program.
. "$(dirname "$0")/lib.sh"
T -f /dev/null new-session -d -s S -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile -i"
T set-option -t S status off >/dev/null
T pipe-pane -o -t S "cat >> $work/bytes"
wait_for "$ "
type_text "stty -g > $work/stty.before; $program"
keys Enter
wait_for "altro? "
type_text "ab"
wait_for "altro? ab"
shell_pid=$(T display -p -t S '#{pane_pid}')
pid=$(pgrep -P "$shell_pid" | head -n 1)
[ -n "$pid" ] || fail "the program's pid was not found"
kill -TSTP "$pid"
answer "Stopped" "stty -g > $work/stty.stopped"
wait_until "the shell did not run stty" '[ -s "$work/stty.stopped" ]'
cmp -s "$work/stty.before" "$work/stty.stopped" || fail "the stopped program left the terminal in its own modes"
type_text "fg"; keys Enter
wait_until "the entry was not shown again" '[ "$(screen | grep -cF "altro? ab")" -ge 2 ]'
type_text "c"
wait_for "altro? abc"
keys C-c
press_key_until_end '[ "$(last_row)" = "$" ]'
type_text "echo status=\$? > $work/status; stty -g > $work/stty.after; echo PROGRAM ENDED"; keys Enter
expect_end 0
