#!/usr/bin/env bash
# Runs the COM example the way a C++ COM client would: installs a build into
# a temporary prefix, builds examples/com against the installed CMake package
# alone, registers the installed driver in a temporary registry, starts the
# installed emulator on a loopback address and runs the example.
#   scripts/com-example.sh BUILD_DIR [HOST]
# HOST is the emulator's address; without it a free one is taken.
set -euo pipefail
# shellcheck source=lib/installed-example.sh
. "$(dirname "$0")/lib/installed-example.sh"

echo "== CMake package"
build_example "$root/examples/com" "$work/com-build"

register_driver
start_emulator

echo "== $work/com-build/qarn-com-example"
"$work/com-build/qarn-com-example" "$host"
