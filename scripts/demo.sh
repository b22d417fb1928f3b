#!/usr/bin/env bash
# The main job: build, start the bundled emulator on a loopback address, run
# the example session and the C example against it, and stop the emulator
# again. The C example reaches the driver through COM activation, so the
# driver library is registered first, in a registry folder of its own.
#   scripts/demo.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
host=${QARN_DEMO_HOST:-127.0.113.2}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja
fi
cmake --build "$build" --parallel --target qarn-emulator qarn-example qarn-c-example qarnfgen qarn-regsvr

emulator=$(find "$build" -type f -name qarn-emulator -perm -u+x | head -n 1)
example=$(find "$build" -type f -name qarn-example -perm -u+x | head -n 1)
c_example=$(find "$build" -type f -name qarn-c-example -perm -u+x | head -n 1)
regsvr=$(find "$build" -type f -name qarn-regsvr -perm -u+x | head -n 1)
module=$(find "$build/src" -name 'libqarnfgen.so' | head -n 1)

registry=$(mktemp -d)
trap 'rm -rf "$registry"' EXIT
export QARN_REGISTRY_DIR=$registry
"$regsvr" "$module"

"$emulator" --host "$host" --slot 2=mq5400_7108 --slot 5=mq5400_7104 &
emu_pid=$!
trap 'kill "$emu_pid" 2>/dev/null; wait "$emu_pid" 2>/dev/null || true; rm -rf "$registry"' EXIT
# Wait until it listens.
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/$host/7117") 2>/dev/null && break
  sleep 0.1
done
"$example" "$host"
"$c_example" "$host"
