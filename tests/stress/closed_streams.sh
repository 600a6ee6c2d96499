#!/usr/bin/env bash
# The program with standard streams it cannot use.
#
#   closed_streams.sh PROGRAM
#
#   stdout a pipe closed early (| head -c 10), closed (>&-), full
#          (/dev/full): the first write that fails ends the program at
#          once, even with an input that never ends (yes s, the same
#          question asked again and again). A broken pipe ends it as SIGPIPE
#          does (141), unless the parent left SIGPIPE ignored; any other
#          failure gives status 1 and one line on standard error. An output
#          that takes everything gives 0, and nothing on standard error.
#   stdin  a directory, closed (<&-), open for writing only (0>/dev/null):
#          the same output as an empty input, the "Input past end of file"
#          report at the first question, exit status 0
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
# feed INPUT: the program's input, endless (yes) or the designs.
feed() {
  if [ "$1" = yes ]; then yes s 2> /dev/null; else cat "$work/designs.in"; fi
}
# run_with INPUT OUTPUT: the program's exit status, its standard error in
# $work/err; a program still running after 10 s is stopped (124).
run_with() {
  local input=$1 output=$2
  local run=(timeout -k 1 10 "$program")
  case $output in
    head) feed "$input" | "${run[@]}" 2> "$work/err" | head -c 10 > /dev/null; return "${PIPESTATUS[1]}" ;;
    head-ignored)
      (trap '' PIPE; feed "$input" | "${run[@]}" 2> "$work/err" | head -c 10 > /dev/null; exit "${PIPESTATUS[1]}")
      return $? ;;
    closed) feed "$input" | "${run[@]}" >&- 2> "$work/err"; return "${PIPESTATUS[1]}" ;;
    full) feed "$input" | "${run[@]}" > /dev/full 2> "$work/err"; return "${PIPESTATUS[1]}" ;;
    file) feed "$input" | "${run[@]}" > "$work/out" 2> "$work/err"; return "${PIPESTATUS[1]}" ;;
    pipe) feed "$input" | "${run[@]}" 2> "$work/err" | cat > /dev/null; return "${PIPESTATUS[1]}" ;;
  esac
}

# input | output | status | the message on standard error (none: empty)
output_cases=(
  "yes     | head         | 141 |"
  "yes     | head-ignored | 1   | la pipe non ha più lettori"
  "yes     | closed       | 1   | lo standard output è chiuso o non è aperto in scrittura"
  "yes     | full         | 1   | il dispositivo è pieno"
  "designs | head         | 141 |"
  "designs | closed       | 1   | lo standard output è chiuso o non è aperto in scrittura"
  "designs | full         | 1   | il dispositivo è pieno"
  "designs | file         | 0   |"
  "designs | pipe         | 0   |"
)
for entry in "${output_cases[@]}"; do
  IFS='|' read -r input output status message <<< "$entry"
  input=$(echo $input) output=$(echo $output) status=$(echo $status) message=$(echo $message)
  [ "$output" = full ] && [ ! -w /dev/full ] && continue
  name="input $input, stdout $output"
  run_with "$input" "$output"
  got=$?
  if [ "$got" -eq 124 ] || [ "$got" -eq 137 ]; then
    fail "$name: still running after 10 s"
    continue
  fi
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, expected $status"
  if [ -z "$message" ]; then
    [ -s "$work/err" ] && fail "$name: standard error: $(head -c 300 "$work/err")"
  else
    expected="passabanda: scrittura sullo standard output non riuscita: $message"
    [ "$(cat "$work/err")" = "$expected" ] || fail "$name: standard error: $(head -c 300 "$work/err")"
  fi
done
tail -c 200 "$work/out" | tr -d '\r' | grep -q "premi s, se no altro? n$" ||
  fail "the designs written to a file do not end with the last answer"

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
