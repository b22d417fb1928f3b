#!/usr/bin/env bash
# Runs the C example the way a C user would: installs a build into a
# temporary prefix, builds examples/c against it twice (CMake package and
# pkg-config), registers the installed library in a temporary registry,
# starts the installed emulator on a loopback address and runs both builds.
#   scripts/c-example.sh BUILD_DIR [HOST]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
host=${2:-${QARN_C_EXAMPLE_HOST:-127.0.113.3}}

work=$(mktemp -d)
emu_pid=
cleanup() {
  [ -z "$emu_pid" ] || { kill "$emu_pid" 2>/dev/null; wait "$emu_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libqarnfgen.so' | head -n 1)")

echo "== CMake package"
cmake -S "$root/examples/c" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null

echo "== pkg-config"
export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Werror -pedantic "$root/examples/c/QarnFgenExample.c" \
  $(pkg-config --cflags --libs qarnfgen) -lm -Wl,-rpath,"$libdir" -o "$work/pc-example"

export QARN_REGISTRY_DIR=$work/registry
"$prefix/bin/qarn-regsvr" "$libdir/libqarnfgen.so"

"$prefix/bin/qarn-emulator" --host "$host" --slot 2=mq5400_7108 >/dev/null &
emu_pid=$!
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/$host/7117") 2>/dev/null && break
  sleep 0.1
done

for example in "$work/cmake-build/qarn-c-example" "$work/pc-example"; do
  echo "== $example"
  "$example" "$host"
done
