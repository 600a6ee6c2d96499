#!/usr/bin/env bash
# The program with standard streams it cannot use: it must not crash, must
# exit with status 0, and must take a standard input that cannot be read as
# the end of the input.
#
#   closed_streams.sh PROGRAM
#
#   stdout a pipe closed early (| head -1), closed (>&-), full (/dev/full)
#   stdin  a directory, closed (<&-), open for writing only (0>/dev/null):
#          the same output as an empty input, the "Input past end of file"
#          report at the first question
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fail() {
  echo "FAIL: $*"
  failed=1
}

# Ten designs of 50 cells, 140 KB: more output than a pipe holds, so the
# program is still writing when head has gone.
for i in $(seq 10); do
  answer=s
  [ "$i" = 10 ] && answer=n
  printf 's\r\n100\r\n1\r\n10\r\n'
  printf '\r\n%.0s' $(seq 12)  # the waits before cells 4, 8 ... 48
  printf '%s\r\n' "$answer"
done > "$work/designs.in"

# ---- standard output that cannot be written
"$program" < "$work/designs.in" 2> "$work/err" | head -1 > /dev/null
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || fail "stdout closed by head -1: exit status $status"
[ -s "$work/err" ] && fail "stdout closed by head -1: $(head -c 300 "$work/err")"

"$program" < "$work/designs.in" >&- 2> "$work/err"
status=$?
[ "$status" -eq 0 ] || fail "stdout closed: exit status $status"
[ -s "$work/err" ] && fail "stdout closed: $(head -c 300 "$work/err")"

if [ -w /dev/full ]; then
  "$program" < "$work/designs.in" > /dev/full 2> "$work/err"
  status=$?
  [ "$status" -eq 0 ] || fail "stdout /dev/full: exit status $status"
  [ -s "$work/err" ] && fail "stdout /dev/full: $(head -c 300 "$work/err")"
fi

# ---- standard input that cannot be read
"$program" < /dev/null > "$work/empty.out" 2>&1
check_unreadable() {  # name, then the output file of the run
  local name=$1 status=$2
  [ "$status" -eq 0 ] || fail "stdin $name: exit status $status"
  cmp -s "$work/empty.out" "$work/unreadable.out" ||
    fail "stdin $name: output differs from an empty input: $(tail -c 200 "$work/unreadable.out" | od -c | head -5)"
}
"$program" < "$work" > "$work/unreadable.out" 2>&1
check_unreadable "a directory" $?
"$program" <&- > "$work/unreadable.out" 2>&1
check_unreadable "closed" $?
"$program" 0> /dev/null > "$work/unreadable.out" 2>&1
check_unreadable "write-only" $?

grep -q "Input past end of file" "$work/empty.out" || fail "an empty input does not end with Input past end of file"
exit "$failed"
