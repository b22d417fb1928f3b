#!/usr/bin/env bash
# The main job: build, register the COM server in a registry folder of the
# build tree, start the bundled emulator on a loopback address, run the COM
# example (then the LibFgen example) against it, unregister and stop the
# emulator again.
#   scripts/demo.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
host=${QARN_DEMO_HOST:-127.0.113.2}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja
fi
cmake --build "$build" --parallel --target qarn-emulator qarn-regsvr qarnfgen qarn-com-example qarn-example

find_built() { find "$build" -type f -name "$1" | head -n 1; }
emulator=$(find_built qarn-emulator)
regsvr=$(find_built qarn-regsvr)
module=$(find_built libqarnfgen.so)
com_example=$(find_built qarn-com-example)
example=$(find_built qarn-example)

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

"$regsvr" /s "$module"
"$emulator" --host "$host" --slot 2=mq5400_7108 --slot 5=mq5400_7104 &
emu_pid=$!
# Wait until it listens.
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/$host/7117") 2>/dev/null && break
  sleep 0.1
done
echo "== COM example"
"$com_example" "$host"
echo "== LibFgen example"
"$example" "$host"
