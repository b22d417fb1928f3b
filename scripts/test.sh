#!/usr/bin/env bash
# Configure, build and run the whole test suite (installing what a fresh
# Debian machine lacks for it first).
#   scripts/test.sh [-j N] [BUILD_DIR] [extra cmake arguments...]
# -j N, else CMAKE_BUILD_PARALLEL_LEVEL, else the processors this process may
# use, sets the parallel compile jobs and test processes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/common.sh"
qarn_parse_jobs "$@"
set -- "${rest[@]}"
build=${1:-$root/build}
shift || true
qarn_need_packages "${QARN_PACKAGES_TEST[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# Tests on even when scripts/demo.sh made this folder without them.
cmake -S "$root" -B "$build" -G Ninja -DQARN_BUILD_TESTS=ON "$@"
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
