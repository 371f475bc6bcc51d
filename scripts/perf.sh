#!/usr/bin/env bash
# Performance figures of the headless game, in one run: instructions per frame (callgrind),
# heap allocations of a whole run, and whole-process wall times measured side by side.
#
#   scripts/perf.sh [RUNS]     RUNS: timed runs of each command (default 9)
#
# Needs Debian's valgrind (apt-get install valgrind) for the instruction counts; without it
# those rows are skipped. Builds build/default (the optimised preset) first.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)" --target standclear sc_frame_probe >/dev/null
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)" --target sc_draw_probe >/dev/null 2>&1 || true
bin=build/default/app/standclear
probe=build/default/bench/sc_frame_probe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== instructions per frame (callgrind; the rush-hour timetable, seed 3, the autopilot's own look included)"
if command -v valgrind >/dev/null; then
  for mode in standing-open standing-closed busiest; do
    out=$(valgrind --tool=callgrind --callgrind-out-file="$work/$mode.cg" --collect-atstart=no \
            --toggle-collect='*probeFrames*' "$probe" "$mode" 2>/dev/null)
    frames=$(awk '{print $2}' <<<"$out")
    total=$(awk '/^totals:/ {print $2}' "$work/$mode.cg")
    printf '  %-16s %8d instructions a frame (%s frames counted; %s)\n' "$mode" $((total / frames)) "$frames" "$out"
  done
else
  echo "  skipped: valgrind is not installed (apt-get install valgrind)"
fi

echo "== instructions of a whole start (callgrind; sim to the end of its first frame, as timed below)"
if command -v valgrind >/dev/null; then
  printf 'frames 1\n' >"$work/one.sim"
  valgrind --tool=callgrind --callgrind-out-file="$work/first.cg" "$bin" sim --scene ZarnoStage --store dia=2 \
    "$work/one.sim" >/dev/null 2>&1
  printf '  sim to its first frame %10d instructions\n' "$(awk '/^totals:/ {print $2}' "$work/first.cg")"
else
  echo "  skipped: valgrind is not installed (apt-get install valgrind)"
fi

echo "== heap allocations of a rush-hour run through the runner (dia 2, seed 1, as standclear sim plays it)"
"$probe" allocs | sed 's/^/  /'

echo "== whole-process wall times, the commands taken in turn, $runs runs each (median)"
rush=("$bin" sim --scene ZarnoStage --store dia=2 --autopilot)
first=("$bin" sim --scene ZarnoStage --store dia=2)
shot=("$bin" shot --scene ZarnoStage --store dia=1 --frames 1 -o "$work/shot.png")
ms() { # command... : wall microseconds of one run, its output to /dev/null
  # Read from bash's own clock: forking `date` around the run added about 3 ms to each figure.
  local t0 t1
  t0=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null 2>&1 </dev/null || true
  t1=${EPOCHREALTIME/[.,]/}
  echo $((t1 - t0))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
: >"$work/rush"; : >"$work/first"; : >"$work/shot"
"${rush[@]}" >/dev/null  # warm the caches
for ((i = 0; i < runs; ++i)); do
  ms "${rush[@]}" >>"$work/rush"
  printf 'frames 1\n' >"$work/one.sim"
  ms "${first[@]}" "$work/one.sim" >>"$work/first"
  ms "${shot[@]}" >>"$work/shot"
done
game_us=$("${rush[@]}" | tail -1 | python3 -c 'import json,sys; print(int(json.load(sys.stdin)["time"] * 1e6))')
rush_us=$(median <"$work/rush")
printf '  rush-hour run (%s s of game time): %s ms, %sx real time\n' "$((game_us / 1000000))" \
  "$(awk -v u="$rush_us" 'BEGIN {printf "%.1f", u / 1000}')" "$((game_us / rush_us))"
printf '  sim to the end of its first frame:  %s ms\n' "$(awk -v u="$(median <"$work/first")" 'BEGIN {printf "%.1f", u / 1000}')"
printf '  shot of the first frame:            %s ms\n' "$(awk -v u="$(median <"$work/shot")" 'BEGIN {printf "%.1f", u / 1000}')"

echo "== a drawn frame at 1920x1080 with the software renderer on one thread (CPU time, every thread's)"
draw=build/default/bench/sc_draw_probe
if [ -x "$draw" ]; then
  LP_NUM_THREADS=0 "$draw" 120 2>/dev/null | sed 's/^/  /' || echo "  skipped: no offscreen GL here"
else
  echo "  skipped: the window's libraries are not built"
fi
