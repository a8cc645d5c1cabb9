#!/usr/bin/env bash
# Fails when a C++ file of the tree is not as clang-format (with the tree's .clang-format) writes it,
# and names the files. `format_check.sh --fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/../.."
fmt="$(command -v clang-format-14 || command -v clang-format || true)"
[ -n "$fmt" ] || { echo "format_check: clang-format is not installed (tools/scripts/deps.sh installs it)" >&2; exit 1; }
# The layer check's fixture is a tree of deliberately wrong includes, not code of the game.
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c' | grep -v '^tests/layers/fixture/')
if [ "${1:-}" = "--fix" ]; then
  "$fmt" -i "${files[@]}"
  exit 0
fi
# One run over every file; its complaints name the files ("FILE:LINE:COL: error: ...").
if out="$("$fmt" --dry-run --Werror "${files[@]}" 2>&1)"; then
  echo "format_check: ${#files[@]} files formatted"
  exit 0
fi
mapfile -t bad < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<< "$out" | cut -d: -f1 | sort -u)
echo "format_check: ${#bad[@]} files differ from clang-format; run tools/scripts/format_check.sh --fix:" >&2
printf '  %s\n' "${bad[@]}" >&2
exit 1
