# Sourced by the tests of what the demo refuses before it does anything:
# stand-ins for every program that checking packages or building calls
# (dpkg, apt-get, sudo, cmake, ninja), each recording its call, and a check
# that a demo run with them stopped with its message, called none of them
# and made no build folder.
#   refused_early DEMO_SCRIPT HOST MESSAGE   (0 when all of that held)
# The caller sets $work to a folder of its own and removes it.

make_stand_ins() {
  mkdir -p "$work/bin"
  for name in cmake ninja dpkg apt-get sudo; do
    printf '#!/bin/sh\necho %s >>"%s"\nexit 97\n' "$name" "$work/called" >"$work/bin/$name"
    chmod +x "$work/bin/$name"
  done
}

refused_early() {
  local demo=$1 host=$2 message=$3 status=0 failed=
  local build="$work/build"
  rm -f "$work/called"
  PATH="$work/bin:$PATH" QARN_DEMO_HOST=$host "$demo" -j 1 "$build" >"$work/out" 2>&1 || status=$?
  if [ "$status" -ne 1 ]; then
    echo "FAIL ($host): the demo exited with $status, not 1" >&2
    failed=1
  fi
  if ! grep -qF "demo: $message" "$work/out"; then
    echo "FAIL ($host): the demo did not say: $message" >&2
    failed=1
  fi
  if [ -e "$work/called" ]; then
    echo "FAIL ($host): the demo ran first: $(tr '\n' ' ' <"$work/called")" >&2
    failed=1
  fi
  if [ -e "$build" ]; then
    echo "FAIL ($host): the demo made the build folder" >&2
    failed=1
  fi
  if [ -n "$failed" ]; then
    echo "-- the demo's output:" >&2
    cat "$work/out" >&2
    return 1
  fi
}
