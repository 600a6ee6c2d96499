#!/bin/sh
# Runs the program with a case's .in file as standard input and compares its
# standard output, byte for byte, with the case's .out file. The address in
# an error report names a place in the code, which moves when the code is
# edited: it is compared by its form only. The exit status must be 0.
set -u
program=$1
input=$2
expected=${input%.in}.out
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$program" < "$input" > "$work/actual"
status=$?
if [ "$status" -ne 0 ]; then
  echo "exit status $status, expected 0"
  exit 1
fi
mask() {
  LC_ALL=C sed -E 's/ at address [0-9A-F]{4}:[0-9A-F]{4}/ at address XXXX:XXXX/' "$1"
}
mask "$work/actual" > "$work/actual.masked"
mask "$expected" > "$work/expected.masked"
if ! cmp -s "$work/actual.masked" "$work/expected.masked"; then
  echo "output differs from $expected:"
  diff "$work/expected.masked" "$work/actual.masked" | head -40 | cat -A
  exit 1
fi
