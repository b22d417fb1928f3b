#!/usr/bin/env bash
# The main job: build the emulator, the example and the C example, start the
# emulator on a loopback address with an 8-channel card in slot 2 and a
# 4-channel card in slot 5, run the example session and the C example against
# it, and stop the emulator again. The C example reaches the driver through
# COM activation, so the driver library is registered first, in a registry
# folder of its own.
#   scripts/demo.sh [BUILD_DIR]
# QARN_DEMO_HOST picks the emulator's loopback address (default 127.0.113.2);
# set it when another program already listens on port 7117 there.
# A new BUILD_DIR is configured without tests and benchmarks, so the main job
# needs only cmake, ninja, gcc and g++.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
host=${QARN_DEMO_HOST:-127.0.113.2}
port=7117

fail() {
  echo "demo: $*" >&2
  exit 1
}

listening() { (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; }

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DQARN_BUILD_TESTS=OFF -DQARN_BUILD_BENCH=OFF
fi
cmake --build "$build" --parallel --target qarn-emulator qarn-example qarn-c-example qarnfgen qarn-regsvr

emulator=$(find "$build" -type f -name qarn-emulator -perm -u+x | head -n 1)
example=$(find "$build" -type f -name qarn-example -perm -u+x | head -n 1)
c_example=$(find "$build" -type f -name qarn-c-example -perm -u+x | head -n 1)
regsvr=$(find "$build" -type f -name qarn-regsvr -perm -u+x | head -n 1)
module=$(find "$build/src" -name 'libqarnfgen.so' | head -n 1)

# Another program on the address would answer in the emulator's place.
if listening; then
  fail "$host:$port is already taken; stop what listens there or choose another address with QARN_DEMO_HOST=127.x.y.z"
fi

registry=$(mktemp -d)
emu_pid=
trap '[ -z "$emu_pid" ] || { kill "$emu_pid" 2>/dev/null; wait "$emu_pid" 2>/dev/null || true; }; rm -rf "$registry"' EXIT
export QARN_REGISTRY_DIR=$registry
"$regsvr" "$module"

"$emulator" --host "$host" --slot 2=mq5400_7108 --slot 5=mq5400_7104 &
emu_pid=$!
for _ in $(seq 50); do
  kill -0 "$emu_pid" 2>/dev/null || fail "the emulator stopped before it listened on $host:$port (see its message above)"
  listening && break
  sleep 0.1
done
listening || fail "the emulator does not listen on $host:$port after 5 s"
"$example" "$host"
"$c_example" "$host"
