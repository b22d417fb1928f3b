#!/usr/bin/env bash
# The README's install and uninstall with an example script run between them:
# install the build into a prefix and register it, run EXAMPLE_SCRIPT on the
# same build (it installs the build again, elsewhere), then the README's
# uninstall (unregister, remove what the build's install_manifest.txt
# lists). No file may stay under the prefix, nor the prefix in the registry.
# The build's install_manifest.txt is put back as it was.
#   readme_uninstall.sh EXAMPLE_SCRIPT BUILD_DIR
set -euo pipefail
example=$1
build=$(cd "$2" && pwd)
manifest=$build/install_manifest.txt

work=$(mktemp -d)
restore() {
  if [ -e "$work/manifest" ]; then cp -p "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
[ ! -e "$manifest" ] || cp -p "$manifest" "$work/manifest"
trap restore EXIT

prefix=$work/prefix
export QARN_REGISTRY_DIR=$work/registry
cmake --install "$build" --prefix "$prefix" >/dev/null
"$prefix/bin/qarn-regsvr" "$prefix/lib/libqarnfgen.so"
echo "installed: $(find "$prefix" ! -type d | wc -l) files"

"$example" "$build" >/dev/null

"$prefix/bin/qarn-regsvr" /u "$prefix/lib/libqarnfgen.so"
xargs -d '\n' rm -f <"$manifest"

status=0
left=$(find "$prefix" ! -type d)
if [ -n "$left" ]; then
  echo "FAIL: the uninstall left $(echo "$left" | wc -l) files, among them:" >&2
  echo "$left" | head -n 5 >&2
  status=1
fi
if grep -rlF "$prefix" "$QARN_REGISTRY_DIR" >&2; then
  echo "FAIL: the registry still names the prefix (files above)" >&2
  status=1
fi
[ "$status" -ne 0 ] || echo "the uninstall removed every file"
exit "$status"
