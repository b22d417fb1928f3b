#!/usr/bin/env bash
# Formats our own C and C++ sources with the repository's .clang-format.
#   scripts/format.sh          reformat in place
#   scripts/format.sh --check  change nothing; list what differs and fail if anything does
# CLANG_FORMAT names another clang-format binary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
clang_format=${CLANG_FORMAT:-clang-format}

mode=fix
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

folders=()
for folder in src include tests emulator bench fuzz examples tools; do
  [ -d "$folder" ] && folders+=("$folder")
done
# Build trees may sit anywhere a developer put them; their generated files are not ours.
mapfile -d '' files < <(find "${folders[@]}" -type d -name 'build*' -prune -o -type f \
  \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || exit 0

if [ "$mode" = check ]; then
  "$clang_format" --dry-run -Werror "${files[@]}"
else
  "$clang_format" -i "${files[@]}"
fi
