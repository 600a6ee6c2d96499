#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan with
# no recovery) and fuzzes each of them for a fixed time, all at once.
#
#   tests/fuzz/run_fuzzers.sh [SECONDS] [BUILD_DIR]
#
# SECONDS per target (default 60, or $FUZZ_SECONDS); BUILD_DIR defaults to
# build-fuzz in the checkout. The kept corpus in tests/fuzz/corpus/<name> is
# read, never written: new inputs go to a scratch copy. Exits 1 when any
# target finds a crash, a broken property, a leak or a time-out; the input
# is left in BUILD_DIR/findings/<name>/ and its path printed.
# Environment: FUZZ_SOURCE, the CMake source tree (default: the checkout);
# FUZZ_TIMEOUT, seconds one input may take (default 10).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-60}}
build=${2:-$root/build-fuzz}
source=${FUZZ_SOURCE:-$root}
timeout=${FUZZ_TIMEOUT:-10}

targets=(parse_number scan_text dialogue entry_keys transcript requirements)

# ---- build
if ! command -v clang++ > /dev/null; then
  echo "run_fuzzers.sh: clang++ is not installed (Debian: clang, libclang-rt-14-dev)" >&2
  exit 1
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
flags+=" -fno-omit-frame-pointer -g"
cmake -S "$source" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
  -DPASSABANDA_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_CXX_FLAGS="$flags" > "$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# ---- fuzz, every target at the same time
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pids=()
for target in "${targets[@]}"; do
  binary=$(find "$build" -type f -name "fuzz_$target" -perm -u+x | head -1)
  mkdir -p "$scratch/$target" "$build/findings/$target"
  dictionary=()
  [ -f "$here/$target.dict" ] && dictionary=(-dict="$here/$target.dict")
  UBSAN_OPTIONS=print_stacktrace=1 "$binary" \
    -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
    -print_final_stats=1 "${dictionary[@]}" \
    -artifact_prefix="$build/findings/$target/" \
    "$scratch/$target" "$here/corpus/$target" > "$build/findings/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$build/findings/$target.log")
    echo "fuzz $target: no finding in ${seconds}s (${runs:-?} runs)"
  else
    failed=1
    echo "fuzz $target: FINDING, log $build/findings/$target.log"
    grep -E 'ERROR|property broken|Test unit written' "$build/findings/$target.log" | head -5
  fi
done
exit "$failed"
