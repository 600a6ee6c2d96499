#!/bin/bash
# Standard output that goes away while the keyboard is the terminal: the
# terminal comes back as it was, and then a pipe without a reader ends the
# program by SIGPIPE (status 141), a full device with status 1 and a line on
# standard error.
. "$(dirname "$0")/lib.sh"

# A reader that takes 10 bytes and goes; the program writes on at the next
# question, after the answer typed.
mkfifo "$work/fifo"
head -c 10 < "$work/fifo" > /dev/null &
reader=$!
trap 'kill "$reader" 2>/dev/null; cleanup' EXIT
start -- "> $work/fifo 2> $work/err"
wait_until "the program did not end at the pipe without a reader" \
  'type_text s; keys Enter; sleep 0.2; screen_shows "PROGRAM ENDED"'
expect_end 141
[ -s "$work/err" ] && fail "a broken pipe wrote on standard error: $(cat "$work/err")"

if [ -w /dev/full ]; then
  start -- "> /dev/full 2> $work/err"
  expect_end 1
  grep -qxF "passabanda: scrittura sullo standard output non riuscita: il dispositivo è pieno" "$work/err" ||
    fail "standard error for /dev/full: $(cat "$work/err")"
fi
exit 0
