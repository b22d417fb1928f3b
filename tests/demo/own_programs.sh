#!/usr/bin/env bash
# Plants look-alikes of every program the demo runs in other folders of the
# build folder, runs the demo on a free loopback address and checks that it
# passed without running any look-alike.
#   own_programs.sh DEMO_SCRIPT BUILD_DIR
set -euo pipefail
demo=$1
build=$(cd "$2" && pwd)

# Several folders, since the order a search meets them in is the file
# system's: a demo that searched would run a look-alike all but by chance.
planted=()
cleanup() { rm -rf "${planted[@]}"; }
trap cleanup EXIT
ran=$(mktemp -u "$build/lookalike-ran.XXXXXX")
planted+=("$ran")
for _ in 1 2 3 4; do
  folder=$(mktemp -d "$build/lookalike.XXXXXX")
  planted+=("$folder")
  for name in qarn-emulator qarn-regsvr qarn-com-example qarn-c-example qarn-example libqarnfgen.so; do
    printf '#!/bin/sh\necho "look-alike %s ran" >&2\necho "$0" >>"%s"\nexit 97\n' "$name" "$ran" >"$folder/$name"
    chmod +x "$folder/$name"
  done
done
# The module is also looked for below src/, where a demo once searched.
folder=$(mktemp -d "$build/src/lookalike.XXXXXX")
planted+=("$folder")
cp "${planted[1]}/libqarnfgen.so" "$folder/"

# A free address of the tests' range; the demo stops when it is taken.
export QARN_DEMO_HOST=127.$((64 + RANDOM % 64)).$((RANDOM % 256)).$((1 + RANDOM % 254))
status=0
"$demo" -j 2 "$build" || status=$?
if [ -e "$ran" ]; then
  echo "FAIL: the demo ran look-alikes:" >&2
  cat "$ran" >&2
  exit 1
fi
[ "$status" -eq 0 ] || { echo "FAIL: the demo exited with $status" >&2; exit 1; }
echo "the demo ran its own programs"
