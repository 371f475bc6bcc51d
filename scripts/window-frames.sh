#!/usr/bin/env bash
# The window's frame times on the weakest machine we aim at: a rush-hour run (timetable 2)
# replayed in the real window under Xvfb at 1920x1080, on two CPUs with the software
# renderer limited to two threads. Prints the median frame, the share of frames over
# 16.7 ms and the slowest percentiles, counting only frames drawn at the full size.
#
#   scripts/window-frames.sh [STANDCLEAR_BINARY] [REPLAY_SCRIPT]
#
# Without a script it replays the whole run (about four minutes of real time; the run is
# cleared at frame 14311), or its first FRAMES frames if FRAMES is set. A replay plays
# `until` lines at once, without drawing: a script for this says `frames N`.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
bin=$(realpath "${1:-$here/../build/default/app/standclear}")
work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "window-frames: keeping $work"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
for tool in xvfb-run xdotool taskset python3; do
  command -v "$tool" >/dev/null || { echo "window-frames: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

if [ -n "${2:-}" ]; then
  cp "$2" "$work/run.txt"
else
  cat > "$work/run.txt" <<SCRIPT
seed 1
store dia 2
store kudari 0
store train 1
load ZarnoStage
autopilot on
frames ${FRAMES:-14400}
SCRIPT
fi

export ALSOFT_DRIVERS=null LP_NUM_THREADS=2 bin work
# The X server runs where XVFB_CPUS says (default: wherever the system puts it), so that a
# busy machine can be kept off the two CPUs the game is measured on.
xvfb=(xvfb-run)
[ -n "${XVFB_CPUS:-}" ] && xvfb=(taskset -c "$XVFB_CPUS" xvfb-run)
"${xvfb[@]}" -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1920x1080x24" taskset -c "${CPUS:-0,1}" bash -c '
  set -u
  "$bin" --data-dir "$work" --replay "$work/run.txt" --close-after-replay --frame-log "$work/frames.txt" \
    > "$work/window.log" 2> "$work/window.err" &
  game=$!
  for _ in $(seq 1 100); do
    wid=$(xdotool search --name "^Stand Clear$" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "${wid:-}" ] || { echo "window-frames: the window did not appear"; kill $game; exit 1; }
  xdotool windowmove "$wid" 0 0 windowsize "$wid" 1920 1080 || true
  wait $game
'
python3 - "$work/frames.txt" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
full = [r for r in rows if r[1:3] == ["1920", "1080"]]
ms = [float(r[0]) for r in full]
reduced = sum(1 for r in full if len(r) > 3 and float(r[3]) < 0.999)
if not ms:
    sys.exit("window-frames: no frame was drawn at 1920x1080")
ms_sorted = sorted(ms)
def pct(p):
    return ms_sorted[min(len(ms_sorted) - 1, int(p / 100 * len(ms_sorted)))]
budget = 1000 / 60
def late(frames):
    return sum(1 for m in frames if m > budget)
over = late(ms)
print(f"frames at 1920x1080: {len(ms)}")
print(f"median: {statistics.median(ms):.2f} ms")
print(f"over 16.7 ms: {100 * over / len(ms):.2f} %")
print(f"p90 {pct(90):.2f} ms  p99 {pct(99):.2f} ms  max {ms_sorted[-1]:.2f} ms")
print(f"drawn with a smaller 3D view: {100 * reduced / len(ms):.2f} %")
# The same replay on the same build runs slower in some stretches than in others, and in
# other places from run to run: the machine's drift, shown beside the figures it moves.
stretches = [ms[i:i + 300] for i in range(0, len(ms) - 299, 300)]
if len(stretches) > 1:
    medians = sorted(statistics.median(s) for s in stretches)
    shares = sorted(100 * late(s) / len(s) for s in stretches)
    print(f"stretches of 300 frames: median {medians[0]:.2f} to {medians[-1]:.2f} ms, "
          f"over 16.7 ms {shares[0]:.0f} to {shares[-1]:.0f} %")
PY
