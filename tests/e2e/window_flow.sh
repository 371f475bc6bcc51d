#!/usr/bin/env bash
# The whole game through the real window under Xvfb, from the title to the result panel
# and back, then a second start that must find the points kept (tests/e2e/window_flow.py).
# Its screenshots (the guide, the result panel, the menu of the second start) and the two
# sessions' printouts stay in the output folder.
#
#   tests/e2e/window_flow.sh STANDCLEAR_BINARY OUTPUT_FOLDER
set -euo pipefail
for tool in xvfb-run xdotool python3; do
  command -v "$tool" >/dev/null || { echo "window_flow: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done
out=$(realpath -m "$2")
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log
export ALSOFT_DRIVERS=null   # no sound card needed
exec xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1280x800x24" python3 "$(dirname "$0")/window_flow.py" "$1" "$out"
