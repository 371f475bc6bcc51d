#!/usr/bin/env bash
# Builds and runs every test: the optimised build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

for preset in default asan; do
  echo "==> configuring and building the $preset build (build/$preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "==> running the tests of the $preset build"
  ctest --preset "$preset" -j "$jobs"
done
# Static checks over our own sources, from the optimised build's compile commands.
scripts/tidy.sh build/default
# A short run of each fuzz target (scripts/fuzz.sh SECONDS runs them longer).
scripts/fuzz.sh 8
echo "==> the browser build, played in headless Chromium"
tests/web/run.sh
echo "==> all tests passed"
