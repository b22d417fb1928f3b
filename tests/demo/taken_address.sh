#!/usr/bin/env bash
# Starts an emulator on a loopback address of this test's own and runs the
# demo there with a build folder that does not exist: the demo must stop
# with its message before it checks packages or builds (refused_early.sh).
#   taken_address.sh DEMO_SCRIPT EMULATOR
set -euo pipefail
demo=$1
emulator=$2
port=7117
here=$(cd "$(dirname "$0")" && pwd)
. "$here/refused_early.sh"

work=$(mktemp -d)
emu_pid=
cleanup() {
  if [ -n "$emu_pid" ]; then
    kill "$emu_pid" 2>/dev/null || true
    wait "$emu_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

make_stand_ins

listening() { (exec 3<>"/dev/tcp/$1/$port") 2>/dev/null; }

# A free address of the tests' range; another try when one is taken.
host=
for _ in 1 2 3 4 5 6 7 8; do
  candidate=127.$((64 + RANDOM % 64)).$((RANDOM % 256)).$((1 + RANDOM % 254))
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
    break
  fi
  wait "$emu_pid" 2>/dev/null || true
  emu_pid=
done
[ -n "$host" ] || { echo "FAIL: no emulator listened on a free address" >&2; exit 1; }

refused_early "$demo" "$host" "$host:$port is already taken"
echo "the demo refused $host:$port before it built"
