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
tries=0; while [ ! -s "$work/stty.stopped" ]; do tries=$((tries+1)); [ $tries -gt 100 ] && fail "no stty"; sleep 0.05; done
cmp -s "$work/stty.before" "$work/stty.stopped" || fail "the stopped program left the terminal in its own modes"
type_text "fg"; keys Enter
tries=0
while [ "$(screen | grep -cF 'altro? ab')" -lt 2 ]; do
  tries=$((tries+1)); [ $tries -gt 200 ] && fail "the entry was not shown again"; sleep 0.05
done
type_text "c"
wait_for "altro? abc"
keys C-c
wait_for "Hit any key to return to system"
tries=0
while [ "$(screen | sed '/^$/d' | tail -n 1)" != "$" ]; do
  tries=$((tries+1)); [ $tries -gt 50 ] && fail "the key wait did not end"; keys Enter; sleep 0.2
done
type_text "echo status=\$? > $work/status; stty -g > $work/stty.after; echo PROGRAM ENDED"; keys Enter
expect_end 0
