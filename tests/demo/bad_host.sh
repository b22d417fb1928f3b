#!/usr/bin/env bash
# Runs the demo with a QARN_DEMO_HOST that is no loopback address of the
# form 127.x.y.z, and a build folder that does not exist: the demo must stop
# with its message before it checks packages or builds (refused_early.sh).
#   bad_host.sh DEMO_SCRIPT
set -euo pipefail
demo=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/refused_early.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_stand_ins

# Each part out of range or with a leading zero, and spaces around a good
# address, which only the quotes in the message show.
hosts=(nonsense 10.1.2.3
  127.300.66.1 127.256.66.1 127.0.300.1 127.0.256.1 127.0.66.300 127.0.66.256
  127.01.66.1 127.0.01.1 127.0.66.03
  ' 127.0.76.9' '127.0.76.9 ')
failed=
for host in "${hosts[@]}"; do
  refused_early "$demo" "$host" "QARN_DEMO_HOST='$host' is no loopback address; give one of the form 127.x.y.z, each part from 0 to 255 without leading zeros" || failed=1
done
[ -z "$failed" ] || exit 1
echo "the demo refused every host that is no 127.x.y.z address before it built"
