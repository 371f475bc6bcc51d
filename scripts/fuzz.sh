#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset, clang with libFuzzer, address and
# undefined-behaviour sanitizers) and runs each for SECONDS (default 8).
#   scripts/fuzz.sh            a short run of each, as CI does
#   scripts/fuzz.sh 3600       an hour of each
# Seeds come from scenes/, tests/scenes/ and fuzz/corpus/; what a run finds to keep goes to
# build/fuzz/corpus/NAME, and a crashing input to build/fuzz/crash-NAME-*. Each crash
# becomes a test case in the normal suite, with its input.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-8}
jobs=$(nproc 2>/dev/null || echo 2)
targets=(scene store script replay)

echo "==> configuring and building the fuzz targets (build/fuzz)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target "${targets[@]/#/sc_fuzz_}"

seeds_for() {
  case $1 in
    scene) echo scenes tests/scenes ;;
    store) echo fuzz/corpus/store ;;
    script) echo fuzz/corpus/script ;;
    replay) echo fuzz/corpus/replay fuzz/corpus/script ;;
  esac
}

for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  mkdir -p "$corpus"
  echo "==> fuzzing the $t reader for ${seconds}s"
  # -timeout: a single input that runs this long is a hang, which counts as a find.
  # shellcheck disable=SC2046
  build/fuzz/fuzz/sc_fuzz_$t -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/crash-$t-" "$corpus" $(seeds_for "$t") \
    2>"build/fuzz/$t.log" || { tail -60 "build/fuzz/$t.log"; echo "fuzz: the $t target found a fault" >&2; exit 1; }
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build/fuzz/$t.log")
  echo "    $t: ${runs:-?} inputs in ${seconds}s ($(( ${runs:-0} / seconds )) inputs/s)"
done
echo "==> fuzzing found nothing"
