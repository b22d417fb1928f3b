#!/usr/bin/env bash
# Build and run every benchmark of a build and print its summary lines (each
# benchmark measures the driver beside a minimal hand-written client in the
# same run, and prints every target beside its figure), with the time each
# took. Only the benchmarks and what they link are built.
#   scripts/bench.sh [-j N] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/common.sh"
qarn_parse_jobs "$@"
set -- "${rest[@]}"
build=${1:-$root/build}
# strace counts the futex calls of the faces benchmark's sessions at once.
qarn_need_packages "${QARN_PACKAGES_TEST[@]}" strace

cmake -S "$root" -B "$build" -G Ninja -DQARN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$jobs" --target qarn_benchmarks
start=$(date +%s)
find "$build/bench" -type f -perm -u+x -name 'qarn_*_bench' | sort | while read -r bench; do
  begun=$(date +%s)
  echo "-- $(basename "$bench")"
  # The tables go to the log; the summary after them is what matters.
  "$bench" --benchmark_color=false >"$bench.log" 2>&1
  sed 's/\x1b\[[0-9;]*m//g' "$bench.log" | sed -n '/^ratio\|against\|^pinned\|^cached\|samples, \|^Create\|^Retrieve\|^loader cache/p'
  echo "   ($(( $(date +%s) - begun )) s)"
done
echo "-- benchmarks took $(( $(date +%s) - start )) s"
