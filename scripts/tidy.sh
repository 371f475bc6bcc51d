#!/usr/bin/env bash
# Static checks: clang-tidy with the checks in .clang-tidy, over our own sources (not the
# tests, benchmarks or fuzz targets), in parallel, from the compile commands of a build.
#   scripts/tidy.sh [BUILD_DIR]     (default build/default; configure it first)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
jobs=$(nproc 2>/dev/null || echo 2)
[[ -f $build/compile_commands.json ]] || { echo "tidy: no $build/compile_commands.json; configure that build first" >&2; exit 1; }
mapfile -t sources < <(git ls-files '*.cpp' | grep -vE '(^|/)tests/|^bench/|^fuzz/' | sed "s|^|$PWD/|")
echo "==> clang-tidy over ${#sources[@]} files"
# The compile commands are GCC's: clang is told to pass over the GCC-only optimisation flags.
if ! run-clang-tidy-14 -p "$build" -j "$jobs" -quiet -extra-arg=-Wno-ignored-optimization-argument "${sources[@]}" >"$build/tidy.log" 2>&1; then
  grep -E "(warning|error):" -A3 "$build/tidy.log" | grep -v "^--$" | head -80
  echo "tidy: clang-tidy found faults (all of it in $build/tidy.log)" >&2
  exit 1
fi
echo "==> clang-tidy found nothing"
