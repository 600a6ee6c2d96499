#!/bin/bash
# Signals as the program's parent left them: one that was ignored at start
# stays ignored (nohup, trap ''), and a file-size limit reached while the
# keyboard is in the program's modes (SIGXFSZ) puts the terminal back before
# the program ends with the signal's status.
. "$(dirname "$0")/lib.sh"
mkfifo "$work/fifo"

# Ignored at start: the signal comes and the design goes on to its end.
for case in "HUP|exec nohup" "HUP|trap '' HUP; exec" "INT|trap '' INT; exec" "TERM|trap '' TERM; exec" \
            "QUIT|trap '' QUIT; exec"; do
  sig=${case%%|*} launch=${case#*|}
  rm -f "$work/out"
  sh -c "$launch \"$program\" < \"$work/fifo\" > \"$work/out\" 2>/dev/null" &
  child=$!
  exec 3> "$work/fifo"
  printf 's\r\n' >&3
  wait_until "$launch: the first answer was not read" 'grep -qF "altro? s" "$work/out" 2>/dev/null'
  kill -"$sig" "$child"
  sleep 0.2
  printf '4\r\n1\r\n10\r\nn\r\n' >&3
  exec 3>&-
  wait "$child"
  status=$?
  [ "$status" -eq 0 ] || fail "$launch: SIG$sig ignored at start ended the program (status $status)"
  tail -c 45 "$work/out" | grep -qF "Se vuoi continuare premi s, se no altro? n" ||
    fail "$launch: the design did not reach its end"
done

# A file-size limit of 1 KiB: the introduction alone is longer.
PRELUDE="ulimit -f 1" start -- "> $work/big"
expect_end 153
[ "$(stat -c %s "$work/big")" -le 1024 ] || fail "more than the limit was written"
exit 0
