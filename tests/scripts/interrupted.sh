#!/usr/bin/env bash
# Runs the test script with stand-ins for cmake and dpkg that do nothing and
# for ctest one that leaves a file in its TMPDIR and runs a test process that
# waits under timeout(1), in a process group of its own as a test's can be;
# the stand-in passes over SIGINT, so that only the script can stop it. Then
# sends a signal as a terminal would (to the script's process group) or to
# the script alone: the script must exit with 128 + the signal's number,
# with CTest and the test process gone and its temporary folder removed.
#   interrupted.sh TEST_SCRIPT
set -euo pipefail
script=$1

work=$(mktemp -d)
pid=
cleanup() {
  [ -z "$pid" ] || kill -KILL -- "-$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/bin" "$work/tmp"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
printf '#!/bin/sh\necho "Status: install ok installed"\n' >"$work/bin/dpkg"
cat >"$work/bin/ctest" <<STAND_IN
#!/bin/sh
trap '' INT
touch "\$TMPDIR/left"
timeout 600 sleep 600 &
echo "\$\$ \$!" >"$work/ready.new"
mv "$work/ready.new" "$work/ready"
wait
STAND_IN
chmod +x "$work/bin"/*

# Whether COMMAND... holds within 60 s, like kPatience: only a failing run
# waits it out.
eventually() {
  local i
  for ((i = 0; i < 600; ++i)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
# An ended process that no one reaped yet runs no more.
running() {
  local stat state
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  read -r state _ <<<"${stat##*) }"
  [ "$state" != Z ]
}
stopped() { ! running "$1"; }

# run TARGET SIGNAL STATUS: TARGET is "group" or "script".
run() {
  local target=$1 signal=$2 expected=$3 status=0 failed=
  rm -f "$work/ready"
  # Its own process group, as a terminal's foreground job has, and SIGINT
  # not ignored, as it is in a background job without job control.
  set -m
  TMPDIR="$work/tmp" PATH="$work/bin:$PATH" "$script" -j 1 "$work/build" >"$work/out" 2>&1 &
  pid=$!
  set +m
  local ctest child
  if ! eventually test -e "$work/ready"; then
    echo "FAIL ($signal to the $target): the stand-in ctest never ran" >&2
    cat "$work/out" >&2
    return 1
  fi
  read -r ctest child <"$work/ready"
  if [ "$target" = group ]; then kill -s "$signal" -- "-$pid"; else kill -s "$signal" "$pid"; fi
  if ! eventually stopped "$pid"; then
    echo "FAIL ($signal to the $target): the script still runs" >&2
    kill -KILL -- "-$pid" 2>/dev/null || true
    failed=1
  fi
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq "$expected" ] || { echo "FAIL ($signal to the $target): the script exited with $status, not $expected" >&2; failed=1; }
  for process in "$ctest" "$child"; do
    if running "$process"; then
      echo "FAIL ($signal to the $target): process $process still runs" >&2
      kill -s TERM "$process" 2>/dev/null || true # timeout(1) passes it on
      failed=1
    fi
  done
  if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "FAIL ($signal to the $target): the script left its temporary folder: $(ls -A "$work/tmp")" >&2
    rm -rf "$work/tmp"/*
    failed=1
  fi
  rm -f "$work/ready"
  if [ -n "$failed" ]; then
    echo "-- the script's output:" >&2
    cat "$work/out" >&2
    return 1
  fi
}

# The first failure ends the test: a script that goes on waits out the
# patience in every run.
run group INT 130
run script INT 130
run script TERM 143
run script HUP 129
echo "the test script stopped CTest and its tests at each signal and removed its folder"
