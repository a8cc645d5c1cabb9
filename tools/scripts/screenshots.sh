#!/usr/bin/env bash
# Takes the README's screenshots headless with the game's own renderer: the main menu at night, and
# a contest's first board in the night and the day theme just after a chain of six blocks broke.
# Usage: tools/scripts/screenshots.sh [FROSTPOP_BINARY] (default: the release build, made if missing)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin="${1:-build/release/frostpop}"
if [ ! -x "$bin" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DFROSTPOP_TESTS=OFF -DFROSTPOP_BENCH=OFF > /dev/null
  cmake --build build/release --target frostpop -j"$(nproc)" > /dev/null
fi
out=docs/screenshots
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shoot STYLE SCRIPT_TAIL: a returning player in theme STYLE (0 night, 1 day, 2 default) on seed 7,
# whose first contest board has a pink group of six in the second column's sixth row.
shoot() {
  local style="$1" tail="$2"
  rm -rf "$work/data"
  {
    printf 'seed 7\nkv playerHead head (1)\nkv style %s\nstep 40 0.05\n' "$style"
    printf '%s\nquit\n' "$tail"
  } > "$work/script"
  "$bin" --headless --size 720x1280 --data-dir "$work/data" --script "$work/script" > "$work/answers"
  if grep -q '"ok":false' "$work/answers"; then
    grep '"ok":false' "$work/answers" >&2
    exit 1
  fi
}

to_menu='click Launch/btn_goMain
step 40 0.05'
to_board="$to_menu
click Main/menu/btn_pvp
step 120 0.05
click HowToPlay/btn_ok
step 80 0.05
tap 366 1259
step 70"

shoot 0 "$to_menu
step 30 0.05
screenshot $out/main-menu.png"
shoot 0 "$to_board
screenshot $out/contest-night.png"
shoot 1 "$to_board
screenshot $out/contest-day.png"
echo "written: $out/main-menu.png $out/contest-night.png $out/contest-day.png"
