#!/usr/bin/env bash
# Build the libFuzzer targets with clang and run each for a bounded time,
# as many side by side as there are processors to run them on.
#   scripts/fuzz.sh [-j N] [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/common.sh"
qarn_parse_jobs "$@"
set -- "${rest[@]}"
build=${1:-$root/build/fuzz}
seconds=${2:-60}
qarn_need_packages "${QARN_PACKAGES_CI[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

cmake -S "$root" -B "$build" -G Ninja -DQARN_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$jobs" --target qarn_fuzzers

# Runs one target; its log stays in the build folder.
run_target() {
  local name=$1 exe corpus seeds rc=0
  exe=$(find "$build" -type f -name "$name" -perm -u+x | head -n 1)
  corpus=$(mktemp -d)
  seeds=$(find "$root/fuzz" -type d -path "*/$name/seeds" | head -n 1)
  # -timeout catches hangs; leaks and crashes end the run with an error.
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$corpus" ${seeds:+"$seeds"} >"$build/$name.log" 2>&1 || rc=$?
  rm -rf "$corpus"
  return "$rc"
}

mapfile -t names < <(grep -v '^$' "$build/fuzzers.txt")
declare -A pids=()
failed=()
# Collects one finished target and prints its summary (or its whole log).
reap() {
  local pid name rc=0
  wait -n -p pid "${!pids[@]}" || rc=$?
  name=${pids[$pid]}
  unset "pids[$pid]"
  if [ "$rc" -ne 0 ]; then
    cat "$build/$name.log"
    echo "fuzz target $name failed ($rc)"
    failed+=("$name")
  else
    echo "-- $name: ${seconds}s"
    tail -n 12 "$build/$name.log"
  fi
}
for name in "${names[@]}"; do
  [ "${#pids[@]}" -lt "$jobs" ] || reap
  run_target "$name" &
  pids[$!]=$name
done
while [ "${#pids[@]}" -gt 0 ]; do reap; done
[ ${#failed[@]} -eq 0 ] || { echo "failed fuzz targets: ${failed[*]}"; exit 1; }
