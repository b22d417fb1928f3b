# Shared by scripts/c-example.sh and scripts/com-example.sh, sourced with
# their arguments BUILD_DIR [HOST]: installs the build into a prefix in a
# temporary work folder, removed on exit. Its functions build an example
# against that prefix alone, register the installed driver in a registry
# there, and start the installed emulator on HOST or else on a free loopback
# address, stopped on exit. Sets root, work, prefix and libdir.

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $(basename "$0") BUILD_DIR [HOST]" >&2
  exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "$1" && pwd)
wanted_host=${2:-}

work=$(mktemp -d)
emu_pid=
stop_emulator() {
  [ -z "$emu_pid" ] || { kill "$emu_pid" 2>/dev/null; wait "$emu_pid" 2>/dev/null || true; }
  emu_pid=
}
cleanup() {
  stop_emulator
  rm -rf "$work"
}
trap cleanup EXIT

prefix=$work/prefix
# Named by its component (every install rule has the default one), the
# install records its files in install_manifest_Unspecified.txt: the build's
# install_manifest.txt stays the record of the user's own install, which the
# README's uninstall reads.
cmake --install "$build" --prefix "$prefix" --component Unspecified >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libqarnfgen.so' | head -n 1)")

# build_example SOURCE_DIR BUILD_DIR: configures and builds an example with
# CMake, finding the driver's package in the prefix only.
build_example() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$2" >/dev/null
}

# register_driver: the installed driver library, in a registry of the work folder.
register_driver() {
  export QARN_REGISTRY_DIR=$work/registry
  "$prefix/bin/qarn-regsvr" "$libdir/libqarnfgen.so"
}

# start_emulator: the installed emulator with an 8-channel card in slot 2,
# on HOST or else on a free address of 127.64.0.0-127.127.255.255, where the
# tests take theirs. The emulator's bind decides whether an address is free,
# so runs side by side never share one. Sets host.
start_emulator() {
  local tries=20 candidate log=$work/emulator.log
  [ -z "$wanted_host" ] || tries=1
  for _ in $(seq "$tries"); do
    candidate=${wanted_host:-127.$((64 + RANDOM % 64)).$((RANDOM % 256)).$((1 + RANDOM % 254))}
    "$prefix/bin/qarn-emulator" --host "$candidate" --slot 2=mq5400_7108 >/dev/null 2>"$log" &
    emu_pid=$!
    # It reports its mainframe once it listens and exits when it cannot.
    for _ in $(seq 100); do
      if grep -qs 'mainframe on' "$log"; then
        host=$candidate
        return 0
      fi
      kill -0 "$emu_pid" 2>/dev/null || break
      sleep 0.1
    done
    stop_emulator
  done
  cat "$log" >&2
  echo "$(basename "$0"): the emulator could not listen on ${wanted_host:-a free loopback address}" >&2
  return 1
}
