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

# CTest runs in a session of its own: a terminal's Ctrl-C reaches only this
# script, which then stops CTest and every process of its session at once.
# CTest stopped alone leaves its running tests behind, and timeout(1) in a
# test makes a process group of its own, which a Ctrl-C misses. TERM
# first, so that a test script can clean up; KILL after a second.
ctest_pid=
# The processes of session $1 that still run; ended ones that no one
# reaped yet do not count (an init that reaps orphans late keeps them).
session_pids() {
  local stat fields state session
  for stat in /proc/[0-9]*/stat; do
    read -r fields 2>/dev/null <"$stat" || continue
    read -r state _ _ session _ <<<"${fields##*) }"
    if [ "$session" = "$1" ] && [ "$state" != Z ]; then
      stat=${stat#/proc/}
      echo "${stat%/stat}"
    fi
  done
}
# signal_session SIGNAL: 1 when nothing of the session is left. CTest
# itself before it has made the session.
signal_session() {
  local pids
  pids=$(session_pids "$ctest_pid")
  [ -n "$pids" ] || ! kill -0 "$ctest_pid" 2>/dev/null || pids=$ctest_pid
  [ -n "$pids" ] || return 1
  # shellcheck disable=SC2086 # one process id a word
  kill -s "$1" $pids 2>/dev/null || true
}
stop_tests() {
  [ -n "$ctest_pid" ] || return 0
  local signal
  for signal in TERM KILL; do
    signal_session "$signal" || break
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      sleep 0.1
      [ -n "$(session_pids "$ctest_pid")" ] || break 2
    done
  done
  wait "$ctest_pid" 2>/dev/null || true
}
stop() {
  trap '' INT TERM HUP # a second Ctrl-C changes nothing
  stop_tests
  exit "$1"
}
trap 'stop 130' INT
trap 'stop 143' TERM
trap 'stop 129' HUP

# In the background so that a signal ends the wait at once; stdin kept.
status=0
TMPDIR=$tests_tmp setsid ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" <&0 &
ctest_pid=$!
wait "$ctest_pid" || status=$?
ctest_pid=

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
