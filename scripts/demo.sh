#!/usr/bin/env bash
# The main job: build, start the bundled emulator on a loopback address, run
# the example session against it, and stop the emulator again.
#   scripts/demo.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
host=${QARN_DEMO_HOST:-127.0.113.2}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja
fi
cmake --build "$build" --parallel --target qarn-emulator qarn-example

emulator=$(find "$build" -type f -name qarn-emulator -perm -u+x | head -n 1)
example=$(find "$build" -type f -name qarn-example -perm -u+x | head -n 1)

"$emulator" --host "$host" --slot 2=mq5400_7108 --slot 5=mq5400_7104 &
emu_pid=$!
trap 'kill "$emu_pid" 2>/dev/null; wait "$emu_pid" 2>/dev/null || true' EXIT
# Wait until it listens.
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/$host/7117") 2>/dev/null && break
  sleep 0.1
done
"$example" "$host"
