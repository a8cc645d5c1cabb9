#!/usr/bin/env bash
# Builds every fuzz target in fuzz/ with clang's libFuzzer and runs each for a few seconds.
# Usage: tools/scripts/fuzz.sh [SECONDS_EACH]
set -euo pipefail
cd "$(dirname "$0")/../.."
secs="${1:-20}"
out=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Debug -DFROSTPOP_FUZZ=ON -DFROSTPOP_TESTS=OFF \
  -DFROSTPOP_BENCH=OFF > "$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
shopt -s nullglob
targets=()
for t in fuzz/*_fuzz.cpp; do targets+=("$(basename "$t" .cpp)"); done
[ ${#targets[@]} -gt 0 ] || exit 0
cmake --build "$out" -j"$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1
for name in "${targets[@]}"; do
  corpus="$out/corpus-$name"
  mkdir -p "$corpus"
  # Seeds: the game's own data files of the kind the target reads.
  seeds=()
  case "$name" in
    template_fuzz) seeds=(data/Prefab/ui data/Scenes) ;;
    json_fuzz) seeds=(data/Data) ;;
  esac
  echo "fuzz: $name for ${secs}s"
  "$out/fuzz/$name" -max_total_time="$secs" -rss_limit_mb=4096 -print_final_stats=0 "$corpus" "${seeds[@]}" \
    > "$out/$name.log" 2>&1 || { tail -40 "$out/$name.log"; echo "fuzz: $name found a failure"; exit 1; }
done
echo "fuzz: all targets ran clean"
