#!/usr/bin/env bash
# Starts an emulator on a loopback address of this test's own and runs the
# demo there with a build folder that does not exist: the demo must stop
# with its message before it checks packages or builds (refused_early.sh).
# Once on a free address of the tests' range, once on each address that
# holds a part of 255 where a random one seldom does.
#   taken_address.sh DEMO_SCRIPT EMULATOR
set -euo pipefail
demo=$1
emulator=$2
port=7117
here=$(cd "$(dirname "$0")" && pwd)
. "$here/refused_early.sh"

work=$(mktemp -d)
emu_pid=
stop_emulator() {
  if [ -n "$emu_pid" ]; then
    kill "$emu_pid" 2>/dev/null || true
    wait "$emu_pid" 2>/dev/null || true
  fi
  emu_pid=
}
cleanup() {
  stop_emulator
  rm -rf "$work"
}
trap cleanup EXIT

make_stand_ins

listening() { (exec 3<>"/dev/tcp/$1/$port") 2>/dev/null; }

# Starts the emulator on a free address that `$1` makes (a function setting
# $candidate), another try when one is taken; the address in $host.
start_emulator() {
  host=
  for _ in 1 2 3 4 5 6 7 8; do
    "$1"
    listening "$candidate" && continue
    "$emulator" --host "$candidate" --slot 2=mq5400_7108 >"$work/emulator.log" 2>&1 &
    emu_pid=$!
    # Waits for the emulator to listen, as long as it runs (bounded by the
    # test's time-out).
    while kill -0 "$emu_pid" 2>/dev/null && ! listening "$candidate"; do
      sleep 0.1
    done
    if listening "$candidate"; then
      host=$candidate
      return 0
    fi
    stop_emulator
  done
  echo "FAIL: no emulator listened on a free address of $1" >&2
  return 1
}

# The parts that are 255 stay; the others are random, so that runs beside
# each other seldom meet. 127.255.255.255 itself is no host address.
tests_range() { candidate=127.$((64 + RANDOM % 64)).$((RANDOM % 256)).$((1 + RANDOM % 254)); }
second_and_third_255() { candidate=127.255.255.$((1 + RANDOM % 254)); }
fourth_255() { candidate=127.$((64 + RANDOM % 64)).$((RANDOM % 256)).255; }

failed=
for addresses in tests_range second_and_third_255 fourth_255; do
  start_emulator "$addresses" || { failed=1; continue; }
  if refused_early "$demo" "$host" "$host:$port is already taken"; then
    echo "the demo refused $host:$port before it built"
  else
    failed=1
  fi
  stop_emulator
done
[ -z "$failed" ] || exit 1
