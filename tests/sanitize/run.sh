#!/usr/bin/env bash
# The whole ctest suite on a build with AddressSanitizer and UBSan, every
# finding fatal (-fno-sanitize-recover=all, set by PASSABANDA_SANITIZE).
#
#   tests/sanitize/run.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-sanitize in the checkout; it is configured
# apart from the ordinary build. Environment: SANITIZE_SOURCE, the CMake
# source tree (default: the checkout).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-sanitize}
source=${SANITIZE_SOURCE:-$root}
jobs=$(nproc)

cmake -S "$source" -B "$build" -DPASSABANDA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$build" -j"$jobs"

# A finding ends the process with a report on standard error and a non-zero
# status, which fails the test it ran in.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0}
ctest --test-dir "$build" --output-on-failure -j"$jobs"
