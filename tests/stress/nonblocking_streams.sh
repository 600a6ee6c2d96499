#!/usr/bin/env bash
# Standard streams left non-blocking by the parent: input that comes late is
# waited for, not taken as the end of the input, and output that a slow
# reader cannot take yet is waited for, never dropped.
#
#   nonblocking_streams.sh PROGRAM
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# ---- standard input: the answers come half a second late, in two parts
printf 's\r\n4\r\n1\r\n10\r\nn\r\n' | "$program" > "$work/expected"
{ sleep 0.5; printf 's\r\n4\r\n'; sleep 0.3; printf '1\r\n10\r\nn\r\n'; } |
  "$here/nonblocking.py" stdin "$program" > "$work/late" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "late non-blocking input: exit status $status"
cmp -s "$work/expected" "$work/late" ||
  fail "late non-blocking input: $(tail -c 120 "$work/late" | tr '\r' ' ')"

# ---- standard output: ten designs of 50 cells into a reader that waits
for i in $(seq 10); do
  answer=s
  [ "$i" = 10 ] && answer=n
  printf 's\r\n100\r\n1\r\n10\r\n'
  printf '\r\n%.0s' $(seq 12)  # the waits before cells 4, 8 ... 48
  printf '%s\r\n' "$answer"
done > "$work/designs.in"
"$program" < "$work/designs.in" > "$work/designs.expected"
"$here/nonblocking.py" stdout "$program" < "$work/designs.in" 2> "$work/err" |
  { sleep 1; cat; } > "$work/designs.out"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || fail "slow reader of non-blocking output: exit status $status"
[ -s "$work/err" ] && fail "slow reader of non-blocking output: $(head -c 200 "$work/err")"
cmp -s "$work/designs.expected" "$work/designs.out" ||
  fail "slow reader of non-blocking output: $(stat -c %s "$work/designs.out") of $(stat -c %s "$work/designs.expected") bytes"
exit "$failed"
