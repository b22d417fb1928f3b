#!/usr/bin/env bash
# The main job: build the driver, the emulator and the examples, register the
# COM server in a registry folder of the build tree, start the emulator on a
# loopback address with an 8-channel card in slot 2 and a 4-channel card in
# slot 5, run the COM example, the C example and the LibFgen example against
# it, unregister the server and stop the emulator again.
#   scripts/demo.sh [-j N] [BUILD_DIR]
# QARN_DEMO_HOST picks the emulator's loopback address (default 127.0.113.2);
# set it when another program already listens on port 7117 there.
# A new BUILD_DIR is configured without tests and benchmarks, so the main job
# needs only cmake, ninja, gcc and g++ (installed when missing);
# scripts/test.sh turns the tests on in the same folder later. Only the
# programs the job runs are built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/common.sh"
qarn_parse_jobs "$@"
set -- "${rest[@]}"
build=${1:-$root/build}
host=${QARN_DEMO_HOST:-127.0.113.2}
port=7117

fail() {
  echo "demo: $*" >&2
  exit 1
}

# Checked before anything else: a name or an address off the machine would
# otherwise be found free, and only the emulator would refuse it, after the
# build. Each part as the emulator reads it: decimal, no leading zero.
is_loopback_address() {
  local part='(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])'
  [[ $1 =~ ^127\.$part\.$part\.$part$ ]]
}
is_loopback_address "$host" ||
  fail "QARN_DEMO_HOST='$host' is no loopback address; give one of the form 127.x.y.z, each part from 0 to 255 without leading zeros"

listening() { (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; }

# Another program on the address would answer in the emulator's place. Host
# and port are known before anything is installed or built, so a taken
# address stops the demo at once.
refuse_taken_address() {
  if listening; then
    fail "$host:$port is already taken; stop what listens there or choose another address with QARN_DEMO_HOST=127.x.y.z"
  fi
}
refuse_taken_address

qarn_need_packages "${QARN_PACKAGES_BUILD[@]}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DQARN_BUILD_TESTS=OFF -DQARN_BUILD_BENCH=OFF
fi
cmake --build "$build" --parallel "$jobs" --target qarn-emulator qarn-regsvr qarnfgen qarn-com-example qarn-c-example qarn-example

# Each program where this build put it, as the build wrote down (see
# examples/CMakeLists.txt); never searched for, since other builds in the
# folder (build/release, build/com-example) hold programs of the same names.
declare -A built
while IFS='=' read -r name path; do
  built[$name]=$path
done <"$build/demo-programs.txt"
program() {
  [ -n "${built[$1]:-}" ] || fail "$build/demo-programs.txt names no $1"
  echo "${built[$1]}"
}
emulator=$(program qarn-emulator)
regsvr=$(program qarn-regsvr)
module=$(program libqarnfgen.so)
com_example=$(program qarn-com-example)
example=$(program qarn-example)
c_example=$(program qarn-c-example)

# Taken meanwhile (a build can take minutes)?
refuse_taken_address

# The registry the COM example reads: a folder of the build tree, never the
# user's own.
export QARN_REGISTRY_DIR="$build/registry"
mkdir -p "$QARN_REGISTRY_DIR"

emu_pid=
cleanup() {
  "$regsvr" /u /s "$module" >/dev/null 2>&1 || true
  if [ -n "$emu_pid" ]; then
    kill "$emu_pid" 2>/dev/null || true
    wait "$emu_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

"$regsvr" /s "$module" || fail "registering $module failed"
"$emulator" --host "$host" --slot 2=mq5400_7108 --slot 5=mq5400_7104 &
emu_pid=$!
# Generous: an emulator that cannot listen stops at once, and a loaded
# machine may take a while to start one that can.
for _ in $(seq 300); do
  kill -0 "$emu_pid" 2>/dev/null || fail "the emulator stopped before it listened on $host:$port (see its message above)"
  listening && break
  sleep 0.1
done
listening || fail "the emulator does not listen on $host:$port after 30 s"
echo "== COM example"
"$com_example" "$host"
echo "== C example"
"$c_example" "$host"
echo "== LibFgen example"
"$example" "$host"
