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

# The tests get a temporary folder of their own, which must be empty when
# they end: a test removes what it made. The folder goes however this ends.
tests_tmp=$(mktemp -d "${TMPDIR:-/tmp}/qarn-tests.XXXXXX")
remove_tests_tmp() {
  chmod -R u+rwx "$tests_tmp" 2>/dev/null || true
  rm -rf "$tests_tmp"
}
trap remove_tests_tmp EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

status=0
TMPDIR=$tests_tmp ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" || status=$?

# What the tests left, as paths inside the folder (the first 50 named).
left=$(cd "$tests_tmp" && find . -mindepth 1 2>/dev/null | sed 's|^\./||' | sort) || true
if [ -n "$left" ]; then
  count=$(printf '%s\n' "$left" | wc -l)
  if [ "$status" -ne 0 ]; then
    echo "note: besides the failures above, the tests left $count entries in their temporary folder:" >&2
  else
    echo "$(basename "$0"): the tests passed but left $count entries in their temporary folder (TMPDIR); a test must remove what it makes:" >&2
    status=1
  fi
  printf '%s\n' "$left" | sed -n '1,50s|^|  |p' >&2
  [ "$count" -le 50 ] || echo "  ... and $((count - 50)) more" >&2
fi
exit "$status"
