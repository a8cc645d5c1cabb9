#!/usr/bin/env bash
# Builds every fuzz target in fuzz/ with clang's libFuzzer and runs each for a few seconds.
# Usage: tools/scripts/fuzz.sh [SECONDS_EACH]
set -euo pipefail
cd "$(dirname "$0")/../.."
secs="${1:-20}"
out=build/fuzz
mkdir -p "$out"
shopt -s nullglob
targets=(fuzz/*_fuzz.cpp)
[ ${#targets[@]} -gt 0 ] || exit 0
# The engine sources each target needs are listed in its first line: "// fuzz-sources: a.cpp b.cpp".
for t in "${targets[@]}"; do
  name="$(basename "$t" .cpp)"
  srcs="$(sed -n '1s#^// fuzz-sources:##p' "$t")"
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I. $t $srcs \
    $(pkg-config --cflags --libs fmt) -lsqlite3 -o "$out/$name"
  mkdir -p "$out/corpus-$name"
  echo "fuzz: $name for ${secs}s"
  "$out/$name" -max_total_time="$secs" -print_final_stats=0 "$out/corpus-$name" > "$out/$name.log" 2>&1 \
    || { tail -40 "$out/$name.log"; echo "fuzz: $name found a failure"; exit 1; }
done
echo "fuzz: all targets ran clean"
