#!/usr/bin/env bash
# A whole subway run (timetable 1, up line) played through the real window under Xvfb:
# the game's advisor says which button a careful conductor would press and where, and
# xdotool clicks it there like a player's mouse. Passes when the run-cleared display shows;
# the last screen is kept as a PNG in the output folder.
#
#   tests/e2e/window_run.sh STANDCLEAR_BINARY OUTPUT_FOLDER
set -euo pipefail

bin=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"
rm -f "$out"/standclear-shot-*.png "$out/window-run.log"

for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "window_run: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

export ALSOFT_DRIVERS=null   # no sound card needed
export out bin

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -u
  log="$out/window-run.log"
  data=$(mktemp -d)
  cd "$out"
  "$bin" --scene ZarnoStage --data-dir "$data" --store dia=1 --store kudari=0 --store train=1 \
         --advise --speed 4 --shots "$out" > "$log" 2> "$out/window-run.err" &
  game=$!
  wid=""
  for _ in $(seq 1 100); do
    wid=$(xdotool search --name "^Stand Clear$" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || { echo "window_run: the window did not appear"; kill $game; exit 1; }
  xdotool windowmove "$wid" 0 0 windowsize "$wid" 1280 720 || true
  sleep 0.5

  seen=0
  deadline=$((SECONDS + 900))
  result=1
  while [ $SECONDS -lt $deadline ] && kill -0 $game 2>/dev/null; do
    total=$(wc -l < "$log")
    if [ "$total" -gt "$seen" ]; then
      while IFS= read -r line; do
        case "$line" in
          *\"advice\":\"cleared\"*)
            xdotool windowfocus --sync "$wid" 2>/dev/null || true
            xdotool key F12
            for _ in $(seq 1 50); do grep -q "\"shot\"" "$log" && break; sleep 0.2; done
            xdotool key Escape y   # Esc asks before quitting
            result=0
            break 2 ;;
          *\"advice\":*)
            kind=$(sed -E "s/.*\"advice\":\"([a-z]+)\".*/\1/" <<< "$line")
            x=$(sed -E "s/.*\"x\":(-?[0-9]+).*/\1/" <<< "$line")
            y=$(sed -E "s/.*\"y\":(-?[0-9]+).*/\1/" <<< "$line")
            xdotool mousemove --window "$wid" "$x" "$y"
            case "$kind" in
              click) xdotool click 1 ;;
              down) xdotool mousedown 1 ;;
              up) xdotool mouseup 1 ;;
            esac ;;
        esac
      done < <(tail -n +$((seen + 1)) "$log" | head -n $((total - seen)))
      seen=$total
    fi
    sleep 0.05
  done
  wait $game 2>/dev/null
  rm -rf "$data"
  exit $result
'
status=$?
shot=$(ls "$out"/standclear-shot-*.png 2>/dev/null | head -n 1 || true)
if [ $status -ne 0 ] || [ -z "$shot" ]; then
  echo "window_run: the run was not cleared through the window (log: $out/window-run.log)"
  tail -n 5 "$out/window-run.log" "$out/window-run.err" 2>/dev/null
  exit 1
fi
echo "window_run: run cleared through the window; last screen: $shot"
