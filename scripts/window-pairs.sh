#!/usr/bin/env bash
# Two builds' window frame times side by side: short rush-hour replays in the real window
# (scripts/window-frames.sh, two CPUs, the software renderer on two threads), A and B in
# turn, so that a machine whose speed drifts by more than a change is worth still gives a
# ratio that means something. Prints each run, then the median of the pairs' ratios A/B.
#
#   scripts/window-pairs.sh A_BINARY B_BINARY [ROUNDS] [FRAMES]
#
# ROUNDS pairs (default 5) of FRAMES frames each (default 1800, half a minute; the first
# station, its boarding and its departure). Each binary needs its standclear-desktop beside it.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
[ $# -ge 2 ] || { echo "usage: $0 A_BINARY B_BINARY [ROUNDS] [FRAMES]"; exit 2; }
a=$(realpath "$1") b=$(realpath "$2") rounds=${3:-5} frames=${4:-1800}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
  FRAMES=$frames "$here/window-frames.sh" "$1" > "$work/out" 2>&1 || { cat "$work/out" >&2; return 1; }
  awk '/^median:/ {m = $2} /^over 16.7 ms:/ {o = $4} END {print m, o}' "$work/out"
}
: > "$work/pairs"
for r in $(seq 1 "$rounds"); do
  ra=$(run "$a") || exit 1
  rb=$(run "$b") || exit 1
  read -r am ao <<<"$ra"
  read -r bm bo <<<"$rb"
  printf 'pair %d: A %s ms (%s %% over)  B %s ms (%s %% over)\n' "$r" "$am" "$ao" "$bm" "$bo"
  echo "$am $ao $bm $bo" >> "$work/pairs"
done
python3 - "$work/pairs" <<'PY'
import statistics, sys
rows = [list(map(float, line.split())) for line in open(sys.argv[1])]
ratio = statistics.median(r[0] / r[2] for r in rows)
print(f"median frame A/B, pair by pair: {ratio:.3f}")
print(f"median of the medians: A {statistics.median(r[0] for r in rows):.2f} ms  B {statistics.median(r[2] for r in rows):.2f} ms")
print(f"median share over 16.7 ms: A {statistics.median(r[1] for r in rows):.1f} %  B {statistics.median(r[3] for r in rows):.1f} %")
PY
