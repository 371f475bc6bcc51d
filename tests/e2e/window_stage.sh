#!/usr/bin/env bash
# The first classic stage through the real window under Xvfb: from the title by clicks
# into Stage01, cleared to gold, and the second stage open after (tests/e2e/window_stage.py).
# Its result-panel screenshot and the session's printout stay in the output folder.
#
#   tests/e2e/window_stage.sh STANDCLEAR_BINARY OUTPUT_FOLDER
set -euo pipefail
for tool in xvfb-run xdotool python3; do
  command -v "$tool" >/dev/null || { echo "window_stage: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done
out=$(realpath -m "$2")
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log
export ALSOFT_DRIVERS=null   # no sound card needed
exec xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1280x800x24" python3 "$(dirname "$0")/window_stage.py" "$1" "$out"
