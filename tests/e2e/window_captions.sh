#!/usr/bin/env bash
# The window at Zarno, where the stop, departure and apology announcements start in one
# frame (the doors opened late): a replay takes the run there, the window stops at the
# replay's end, F12 takes a shot, and the shot must show the captions as separate boxes,
# one above the other. The shot is kept in the output folder.
#
#   tests/e2e/window_captions.sh STANDCLEAR_BINARY OUTPUT_FOLDER
set -euo pipefail

bin=$(realpath "$1")
out=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")
mkdir -p "$out"
rm -f "$out"/standclear-shot-*.png "$out/window-captions.log"

for tool in xvfb-run xdotool python3; do
  command -v "$tool" >/dev/null || { echo "window_captions: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

# The autopilot drives to Zarno; there the doors open only after the timetable's
# departure and apology times have passed.
cat > "$out/zarno-late.txt" <<'SCRIPT'
seed 1
store dia 1
store kudari 0
store train 1
load ZarnoStage
autopilot on
until ZarnoMain.Station3 true 100000
until ZarnoMain.ekiteishi true 100000
autopilot off
until TimeController.TimeTime 495 100000
click OpenButton
until RightController.isOpend true 2000
frames 30
SCRIPT

export ALSOFT_DRIVERS=null
export out bin

xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1280x800x24" bash -c '
  set -u
  log="$out/window-captions.log"
  data=$(mktemp -d)
  cd "$out"
  "$bin" --data-dir "$data" --replay "$out/zarno-late.txt" --shots "$out" > "$log" 2> "$out/window-captions.err" &
  game=$!
  wid=""
  for _ in $(seq 1 100); do
    wid=$(xdotool search --name "^Stand Clear$" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || { echo "window_captions: the window did not appear"; tail -n 20 "$out/window-captions.err"; kill $game 2>/dev/null; exit 1; }
  xdotool windowmove "$wid" 0 0 windowsize "$wid" 1280 720 || true
  result=1
  for _ in $(seq 1 600); do
    if grep -q "\"replay\":\"finished\"" "$log"; then
      xdotool windowfocus --sync "$wid" 2>/dev/null || true
      xdotool key F12
      for _ in $(seq 1 50); do grep -q "\"shot\"" "$log" && break; sleep 0.2; done
      xdotool key Escape
      result=0
      break
    fi
    kill -0 $game 2>/dev/null || break
    sleep 0.2
  done
  wait $game 2>/dev/null
  rm -rf "$data"
  exit $result
'
status=$?
shot=$(ls "$out"/standclear-shot-*.png 2>/dev/null | head -n 1 || true)
if [ $status -ne 0 ] || [ -z "$shot" ]; then
  echo "window_captions: the replay did not reach its end with a shot (log: $out/window-captions.log)"
  tail -n 5 "$out/window-captions.log" "$out/window-captions.err" 2>/dev/null
  exit 1
fi
python3 "$here/caption_shot_check.py" "$shot" 3
