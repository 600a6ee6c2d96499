#!/bin/bash
# Whatever ends the program, the terminal comes back as it was: signals
# from outside during an entry end it with their usual status; SIGINT with
# the output redirected is a break, with exit status 0 and no key wait.
. "$(dirname "$0")/lib.sh"
# Every signal whose default action ends the process: the terminal first,
# then the usual course and status (128 + the signal's number).
for case in TERM:143 HUP:129 QUIT:131 SEGV:139 ABRT:134 XCPU:152 SYS:159 TRAP:133 USR1:138 \
            USR2:140 ALRM:142 PROF:155 VTALRM:154 PWR:158 RTMIN:162; do
  sig=${case%:*} status=${case#*:}
  start
  wait_for "altro? "
  keys IC; type_text "ab"
  wait_for "altro? ab"
  kill -"$sig" "$(program_pid)"
  expect_end "$status"
  bytes | grep -qF $'\e[0 q' || fail "SIG$sig: the cursor shape was not restored"
done

start -- "> $work/out"
type_text "s"; keys Enter
type_text "4"
wait_for "4"
kill -INT "$(program_pid)"
expect_end 0
tr -d '\r' < "$work/out" | tail -n 1 | grep -qxF "Numero dei poli del filtro passabasso prototipo: n=? 4*Break*" \
  || fail "the redirected output does not end with the typed text and *Break*"
grep -qF "Hit any key" "$work/out" && fail "a key wait with the output redirected"
exit 0
