#!/usr/bin/env bash
# Runs the C example the way a C user would: installs a build into a
# temporary prefix, builds examples/c against it twice (CMake package and
# pkg-config), registers the installed library in a temporary registry,
# starts the installed emulator on a loopback address and runs both builds.
#   scripts/c-example.sh BUILD_DIR [HOST]
# HOST is the emulator's address; without it a free one is taken.
set -euo pipefail
# shellcheck source=lib/installed-example.sh
. "$(dirname "$0")/lib/installed-example.sh"

echo "== CMake package"
build_example "$root/examples/c" "$work/cmake-build"

echo "== pkg-config"
export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Werror -pedantic "$root/examples/c/QarnFgenExample.c" \
  $(pkg-config --cflags --libs qarnfgen) -lm -Wl,-rpath,"$libdir" -o "$work/pc-example"

register_driver
start_emulator

for example in "$work/cmake-build/qarn-c-example" "$work/pc-example"; do
  echo "== $example"
  "$example" "$host"
done
