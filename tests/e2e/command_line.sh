#!/bin/sh
# command_line.sh PROGRAM VERSION -- passabanda takes no options but --help
# and --version; any other argument is a bad command line (status 2, the
# message on stderr, nothing on stdout, no dialogue).
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
check() {  # check STATUS STDOUT-PATTERN STDERR-PATTERN ARGS...
  status=$1 out=$2 err=$3
  shift 3
  "$program" "$@" < /dev/null > "$work/out" 2> "$work/err"
  got=$?
  [ "$got" -eq "$status" ] || fail "$*: status $got, expected $status"
  if [ -n "$out" ]; then grep -q -- "$out" "$work/out" || fail "$*: stdout $(head -c 100 "$work/out")"; else [ -s "$work/out" ] && fail "$*: stdout not empty"; fi
  if [ -n "$err" ]; then grep -q -- "$err" "$work/err" || fail "$*: stderr $(head -c 100 "$work/err")"; else [ -s "$work/err" ] && fail "$*: stderr not empty"; fi
}
check 0 "^Uso: passabanda" "" --help
check 0 "^Uso: passabanda" "" -h
check 0 "^passabanda $version\$" "" --version
check 2 "" "^passabanda: argomento non previsto «-x»" -x
check 2 "" "«extra»" --version extra
check 2 "" "«4»" 4
exit "$failed"
