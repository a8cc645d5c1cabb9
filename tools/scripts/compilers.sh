#!/usr/bin/env bash
# Builds the optimised configuration, tests and benchmarks included, with both compilers, and runs
# the Clang build's tests: the warnings of an optimising build (GCC's -Wstringop-overflow, Clang's
# own) are errors, and a debug build alone never sees them. ./test runs it after the debug tests.
# Usage: tools/scripts/compilers.sh [BUILD_TYPE...]   (default: Release)
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs="${FROSTPOP_JOBS:-$(nproc)}"
types=("$@")
[ ${#types[@]} -gt 0 ] || types=(Release)
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
for type in "${types[@]}"; do
  for cc in gcc clang; do
    case "$cc" in
      gcc) cxx=g++ ;;
      clang) cxx=clang++ ;;
    esac
    out="build/$cc-$(echo "$type" | tr '[:upper:]' '[:lower:]')"
    echo "compilers: $type with $cc in $out"
    CC="$cc" CXX="$cxx" cmake -S . -B "$out" -DCMAKE_BUILD_TYPE="$type" -DFROSTPOP_TESTS=ON -DFROSTPOP_BENCH=ON \
      "${launcher[@]}" > "$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
    cmake --build "$out" -j"$jobs"
    # The debug tests ran with GCC already; the other compiler's program must pass them too.
    if [ "$cc" = clang ]; then ctest --test-dir "$out" --output-on-failure -j"$jobs" --timeout 600; fi
  done
done
echo "compilers: every build passed"
