#!/usr/bin/env bash
# Build the libFuzzer targets with clang and run each for a bounded time.
#   scripts/fuzz.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/fuzz}
seconds=${2:-60}

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

cmake -S "$root" -B "$build" -G Ninja -DQARN_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel

while read -r name; do
  [ -n "$name" ] || continue
  exe=$(find "$build" -type f -name "$name" -perm -u+x | head -n 1)
  corpus=$(mktemp -d)
  seeds=$(find "$root/fuzz" -type d -path "*/$name/seeds" | head -n 1)
  echo "-- $name for ${seconds}s"
  # -timeout catches hangs; leaks and crashes end the run with an error.
  log="$build/$name.log"
  rc=0
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$corpus" ${seeds:+"$seeds"} >"$log" 2>&1 || rc=$?
  rm -rf "$corpus"
  if [ "$rc" -ne 0 ]; then
    cat "$log"
    echo "fuzz target $name failed ($rc)"
    exit "$rc"
  fi
  tail -n 12 "$log"
done < "$build/fuzzers.txt"
