#!/usr/bin/env bash
# A whole subway run (timetable 1, up line) played through the real window under Xvfb:
# the game's advisor says which button a careful conductor would press and where, and
# xdotool clicks it there like a player's mouse. Passes when the run-cleared display shows
# and the screens it took show what a player must see (the checks below the run); the last
# screen is kept as a PNG in the output folder.
#
#   tests/e2e/window_run.sh STANDCLEAR_BINARY OUTPUT_FOLDER
set -euo pipefail

bin=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"
rm -f "$out"/standclear-shot-*.png "$out"/repeaters-*.png "$out/window-run.log"

for tool in xvfb-run xdotool python3; do
  command -v "$tool" >/dev/null || { echo "window_run: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

# ---- repeater lamps: a door lamp that stays lit, forced by a cue line
# The window runs these lines while the advisor plays (input stays live, unlike a replay): at frame 900 the doors of the first
# station stand open (the opening's lamp draws are over, the closing has not begun), so the
# next closing leaves door lamp 2 lit, and the advisor re-opens.
cues="$out/stuck-lamp.txt"
printf 'frames 900\nset RightController.Aka2 1\n' > "$cues"
export cues

export ALSOFT_DRIVERS=null   # no sound card needed
export out bin

xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1280x800x24" bash -c '
  set -u
  log="$out/window-run.log"
  data=$(mktemp -d)
  cd "$out"
  "$bin" --scene ZarnoStage --cues "$cues" --data-dir "$data" --store dia=1 --store kudari=0 --store train=1 \
         --advise --speed 4 --shots "$out" > "$log" 2> "$out/window-run.err" &
  game=$!
  wid=""
  for _ in $(seq 1 100); do
    wid=$(xdotool search --name "^Stand Clear$" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || { echo "window_run: the window did not appear"; tail -n 20 "$out/window-run.err"; kill $game 2>/dev/null; exit 1; }
  xdotool windowmove "$wid" 0 0 windowsize "$wid" 1280 720 || true
  sleep 0.5

  # F12, then wait until the window says it wrote one more shot than before; prints its file.
  new_shot() {
    local before
    before=$(grep -c "\"shot\"" "$log")
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key F12
    for _ in $(seq 1 50); do
      [ "$(grep -c "\"shot\"" "$log")" -gt "$before" ] && break
      sleep 0.1
    done
    grep "\"shot\"" "$log" | tail -n 1 | sed -E "s/.*\"shot\":\"([^\"]+)\".*/\1/"
  }

  # ---- repeater shots, each taken just before the press that follows what it shows: the
  # re-opening for the stuck lamp (the second open of the run), the first buzzer (every door
  # proved closed). A shot takes longer than the advisor waits before it repeats itself, so
  # the same advice again within two seconds of such a press is not followed twice.
  opens=0; buzzers=0; shot_key=""; shot_at=0
  repeater_shot() {
    local name="" file
    case "$1" in
      *\"click\",\"button\":\"OpenButton\"*) opens=$((opens + 1)); [ $opens -eq 2 ] && name=repeaters-stuck-lamp ;;
      *\"click\",\"button\":\"BuzzerButton\"*) buzzers=$((buzzers + 1)); [ $buzzers -eq 1 ] && name=repeaters-clean-closing ;;
    esac
    [ -n "$name" ] || return 0
    file=$(new_shot)
    [ -f "$file" ] && mv "$file" "$out/$name.png"
    shot_key=$(sed -E "s/.*(\"advice\".*\"button\":\"[A-Za-z]+\").*/\1/" <<< "$1")
    shot_at=$(date +%s)
  }
  repeated_after_shot() {
    [ -n "$shot_key" ] && [ $(($(date +%s) - shot_at)) -le 2 ] && [[ "$1" == *"$shot_key"* ]]
  }

  seen=0
  deadline=$((SECONDS + 900))
  result=1
  while [ $SECONDS -lt $deadline ] && kill -0 $game 2>/dev/null; do
    total=$(wc -l < "$log")
    if [ "$total" -gt "$seen" ]; then
      while IFS= read -r line; do
        case "$line" in
          *\"advice\":\"cleared\"*)
            new_shot > /dev/null
            xdotool key Escape y   # Esc asks before quitting
            result=0
            break 2 ;;
          *\"advice\":*)
            repeated_after_shot "$line" && continue
            repeater_shot "$line"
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

# ---- repeater checks: read the lamps off the two shots
lamps="$(dirname "$0")/lamp_colours.py"
check_repeaters() {  # SHOT EXPECTED (a regular expression for the whole reading)
  local got
  [ -f "$1" ] || { echo "window_run: no shot $1"; return 1; }
  got=$(python3 "$lamps" "$1") || return 1
  [[ "$got" =~ ^$2$ ]] || { echo "window_run: $(basename "$1"): repeaters read \"$got\", expected \"$2\""; return 1; }
}
repeaters_ok=0
# The clicks land when the script gets to them, so which passengers still stand in the other
# doors at the re-opening varies from run to run: only the forced lamp is sure to be lit. The
# buzzer's shot, taken once every door is proved closed, holds all four to dark.
check_repeaters "$out/repeaters-stuck-lamp.png" "L1=(lit|dark) L2=lit L3=(lit|dark) L4=(lit|dark) R1=off R2=off R3=off R4=off" ||
  repeaters_ok=1
check_repeaters "$out/repeaters-clean-closing.png" "L1=dark L2=dark L3=dark L4=dark R1=off R2=off R3=off R4=off" ||
  repeaters_ok=1
[ $repeaters_ok -eq 0 ] || exit 1

echo "window_run: run cleared through the window; last screen: $shot"
