#!/usr/bin/env bash
# Builds every fuzz target in fuzz/ with clang's libFuzzer (optimised, with AddressSanitizer and UBSan)
# and runs each for a while, a few at a time, from the seed corpus in fuzz/corpus/<target>/.
# Usage: tools/scripts/fuzz.sh [SECONDS_EACH] [TARGET...]
#   tools/scripts/fuzz.sh          10 s per target, as ./test runs it
#   tools/scripts/fuzz.sh 600      a soak: ten minutes per target
#   tools/scripts/fuzz.sh 60 store_fuzz driver_script_fuzz
# FUZZ_PARALLEL targets run at once (default 3). What a run finds is kept in build/fuzz/corpus-<target>/
# and grows from run to run; a failing input is written to build/fuzz/artifacts/. FUZZ_OPT=-O0 (or -O1)
# builds and runs another optimisation level in build/fuzz-O0/, to compare executions per second.
set -euo pipefail
cd "$(dirname "$0")/../.."
secs="${1:-10}"
shift || true
opt="${FUZZ_OPT:--O2}"
out=build/fuzz
[ "$opt" = -O2 ] || out="build/fuzz$opt"
parallel="${FUZZ_PARALLEL:-3}"
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Debug -DFROSTPOP_FUZZ=ON -DFROSTPOP_TESTS=OFF \
  -DFROSTPOP_BENCH=OFF -DFROSTPOP_FUZZ_OPT="$opt" "${launcher[@]}" > "$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
shopt -s nullglob
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in fuzz/*_fuzz.cpp; do targets+=("$(basename "$t" .cpp)"); done
fi
[ ${#targets[@]} -gt 0 ] || exit 0
cmake --build "$out" -j"$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
mkdir -p "$out/artifacts"

# Seeds: the small inputs kept in the tree, and the game's own data files of the kind the target reads.
seeds_of() {
  local name="$1"
  [ -d "fuzz/corpus/$name" ] && echo "fuzz/corpus/$name"
  case "$name" in
    template_fuzz) echo data/Prefab/ui data/Prefab/UIFeedback data/Scenes ;;
    json_fuzz | level_table_fuzz | ui_info_fuzz) echo data/Data ;;
  esac
}

# The targets that run the whole game keep caches that grow, so libFuzzer would run every input twice to
# look for a leak, at a fifth of the speed: for them leaks are found once, when the run ends (LeakSanitizer
# still fails the run and names where the memory was taken).
flags_of() {
  case "$1" in
    driver_script_fuzz | event_record_fuzz) echo -detect_leaks=0 ;;
  esac
}

run_one() {
  local name="$1" corpus="$out/corpus-$1"
  mkdir -p "$corpus"
  # shellcheck disable=SC2046
  "$out/fuzz/$name" -max_total_time="$secs" -timeout=25 -rss_limit_mb=3072 -print_final_stats=1 $(flags_of "$name") \
    -artifact_prefix="$out/artifacts/$name-" "$corpus" $(seeds_of "$name") > "$out/$name.log" 2>&1
}

declare -A pids
failed=()
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "fuzz: $name for ${secs}s"
  run_one "$name" &
  pids[$name]=$!
done
for name in "${targets[@]}"; do
  wait "${pids[$name]}" || failed+=("$name")
done

printf 'fuzz: %-22s %12s %10s %8s\n' target executions "exec/s" corpus
for name in "${targets[@]}"; do
  log="$out/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  units=$(find "$out/corpus-$name" -type f | wc -l)
  printf 'fuzz: %-22s %12s %10s %8s\n' "$name" "${runs:-?}" "${rate:-?}" "$units"
done
if [ ${#failed[@]} -gt 0 ]; then
  for name in "${failed[@]}"; do
    echo "---- $name ($out/$name.log)"
    grep -E -A30 '^==[0-9]+==ERROR|runtime error|^SUMMARY|deadly signal|Test unit written' "$out/$name.log" | head -60 ||
      tail -40 "$out/$name.log"
  done
  echo "fuzz: ${failed[*]} found a failure; the input is in $out/artifacts/"
  exit 1
fi
echo "fuzz: all targets ran clean"
