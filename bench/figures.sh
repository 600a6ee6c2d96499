#!/usr/bin/env bash
# The whole-process speed figures of passabanda, measured side by side in
# one run (the machines are shared and noisy, so every figure is a ratio to
# a baseline timed in the same rounds, or a count).
#
#   bench/figures.sh [--check] [BUILD_DIR]
#
# BUILD_DIR (default: build) must hold passabanda and bench/spawn_timer, and
# bench/console_bench for the Google Benchmark ratios. Environment:
#   ROUNDS        rounds of the batch timing (default 15)
#   START_ROUNDS  rounds of the start-up timing (default 1000)
#   PASSABANDA, SPAWN_TIMER, CONSOLE_BENCH   the programs, when they are not
#                 in BUILD_DIR's usual places
# With --check the script exits 1 when a figure is over its limit.
#
# Figures (bench/README.md has the limits and the last measured values):
#   batch         wall time of the scripted batch over (cat of the same
#                 output bytes to /dev/null + the program's start-up)
#   writes        write() calls of the batch (strace -c) against the
#                 questions asked
#   start-up      the program with stdin at end of file over /bin/true
#   peak memory   maximum resident set of the batch (/usr/bin/time -v)
#   formatSingle, parseNumber   over snprintf "%.7G" and strtof
#   risposta      manualetto's response of a design of 100 band-pass cells:
#                 the table (401 rows) and the PNG, in milliseconds
set -euo pipefail

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
program=${PASSABANDA:-$build/passabanda}
timer=${SPAWN_TIMER:-$build/bench/spawn_timer}
bench=${CONSOLE_BENCH:-$build/bench/console_bench}
manualetto=${MANUALETTO:-$build/manualetto}
rounds=${ROUNDS:-15}
startRounds=${START_ROUNDS:-1000}
writeAllowance=16

for tool in "$program" "$timer"; do
  if [ ! -x "$tool" ]; then
    echo "figures.sh: $tool is missing; build $build first" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# ratio A B: A / B with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# within VALUE LIMIT: true when VALUE <= LIMIT (decimals allowed).
within() { awk -v v="$1" -v l="$2" 'BEGIN { exit !(v <= l) }'; }
report() {  # name value limit verdict-test...
  local name=$1 value=$2 limit=$3
  shift 3
  local verdict=ok
  if ! "$@"; then
    verdict=OVER
    failed=1
  fi
  printf '%-36s %-32s %-18s %s\n' "$name" "$value" "$limit" "$verdict"
}
# median_of NAME: the median microseconds of NAME in the timer's output.
median_of() { awk -v n="$1" '$1 == n { print $2 }' "$work/times"; }

/usr/bin/python3 "$here/make_batch.py" > "$work/batch.in"
"$program" < "$work/batch.in" > "$work/batch.out"
questions=$(grep -c $'\r' "$work/batch.in")
commit=$(git -C "$here" describe --always --dirty 2> /dev/null || echo unknown)
printf 'commit %s, %s cores, batch: %s entries in, %s bytes out\n\n' "$commit" "$(nproc)" \
  "$questions" "$(wc -c < "$work/batch.out")"
printf '%-36s %-32s %-18s %s\n' figure value limit verdict

# ---- batch wall time and start-up, timed in the same rounds
"$timer" "$rounds" \
  batch "$work/batch.in" /dev/null -- "$program" :: \
  cat "$work/batch.out" /dev/null -- /bin/cat :: \
  start /dev/null /dev/null -- "$program" > "$work/times"
batch=$(median_of batch)
cat=$(median_of cat)
start=$(median_of start)
baseline=$(awk -v c="$cat" -v s="$start" 'BEGIN { print c + s }')
batchRatio=$(ratio "$batch" "$baseline")
report "batch / (cat output + start-up)" "${batchRatio}x (${batch%.*} / ${cat%.*} + ${start%.*} us)" "3x" \
  within "$batchRatio" 3

# ---- write() calls of the batch
if command -v strace > /dev/null && strace -o /dev/null /bin/true 2> /dev/null; then
  strace -f -c -e trace=write -o "$work/strace" "$program" < "$work/batch.in" > /dev/null
  writes=$(awk '$NF == "write" { print $4 }' "$work/strace")
  report "batch write() calls" "$writes" "$questions + $writeAllowance" \
    test "$writes" -le $((questions + writeAllowance))
else
  report "batch write() calls" "not measured (strace)" "$questions + $writeAllowance" true
fi

# ---- start-up to the first question, stdin at end of file
"$timer" "$startRounds" \
  true /dev/null /dev/null -- /bin/true :: \
  start /dev/null /dev/null -- "$program" > "$work/times"
startRatio=$(ratio "$(median_of start)" "$(median_of true)")
report "start-up / /bin/true" "${startRatio}x ($(median_of start) / $(median_of true) us)" "1.5x" \
  within "$startRatio" 1.5

# ---- peak memory of the batch
if [ -x /usr/bin/time ]; then
  /usr/bin/time -v "$program" < "$work/batch.in" > /dev/null 2> "$work/time"
  peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
  report "batch peak memory (KB)" "$peak" "8192" test "$peak" -lt 8192
else
  report "batch peak memory (KB)" "not measured (time)" "8192" true
fi

# ---- the number text and the number entry (Google Benchmark)
if [ -x "$bench" ]; then
  "$bench" --benchmark_format=json --benchmark_min_time=0.3 \
    --benchmark_filter='BM_(formatSingle|snprintfSingle|parseNumber|strtofEntry)' \
    > "$work/bench.json" 2> /dev/null
  /usr/bin/python3 - "$work/bench.json" > "$work/bench.txt" <<'EOF'
import json, sys
times = {b["name"]: b["cpu_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
print("%.2f %.2f" % (times["BM_formatSingle"] / times["BM_snprintfSingle"],
                     times["BM_parseNumber"] / times["BM_strtofEntry"]))
EOF
  read -r formatRatio parseRatio < "$work/bench.txt"
  report "formatSingle / snprintf %.7G" "${formatRatio}x" "(regression guard)" true
  report "parseNumber / strtof" "${parseRatio}x" "(regression guard)" true
fi

# ---- manualetto: the response of 100 band-pass cells (n = 100, QBP 10)
if [ -x "$manualetto" ]; then
  { printf 's\n100\n1\n10\n'; printf '\n%.0s' $(seq 12); printf 'n\n'; } | "$program" > "$work/cells100.txt"
  (cd "$work" && "$timer" 20 \
    table "$work/cells100.txt" /dev/null -- "$manualetto" risposta --tabella :: \
    png "$work/cells100.txt" /dev/null -- "$manualetto" risposta -o "$work/cells100.png") > "$work/times"
  tableMs=$(awk -v u="$(median_of table)" 'BEGIN { printf "%.1f", u / 1000 }')
  pngMs=$(awk -v u="$(median_of png)" 'BEGIN { printf "%.0f", u / 1000 }')
  report "risposta --tabella, 100 cells (ms)" "$tableMs" "50" within "$tableMs" 50
  report "risposta PNG, 100 cells (ms)" "$pngMs" "500" within "$pngMs" 500
fi

if [ "$check" = 1 ] && [ "$failed" = 1 ]; then exit 1; fi
exit 0
