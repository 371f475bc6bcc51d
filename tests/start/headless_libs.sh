#!/usr/bin/env bash
# The headless command must start without the graphics and sound libraries: standclear runs
# sim itself and hands the rest to standclear-desktop, which alone needs them.
# Usage: headless_libs.sh STANDCLEAR_BINARY
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
bad=$(grep -E '^lib(GL|EGL|GLES|glfw|openal|png|X11|xcb|asound)' <<<"$needed" || true)
if [[ -n $bad ]]; then
  echo "headless_libs: $1 needs $(tr '\n' ' ' <<<"$bad")- it would load them for every sim run" >&2
  exit 1
fi
echo "headless_libs: $1 needs only $(tr '\n' ' ' <<<"$needed")"
