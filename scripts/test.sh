#!/usr/bin/env bash
# Configure, build and run the whole test suite.
#   scripts/test.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

cmake -S "$root" -B "$build" -G Ninja "$@"
cmake --build "$build" --parallel
# Many tests wait on sockets rather than the CPU, so run a few more than cores.
jobs=$(( $(nproc) + 2 ))
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
