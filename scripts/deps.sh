#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

# The build and its tests; the window (GLFW, OpenGL ES, EGL, OpenAL, stb, a font with Japanese
# glyphs, libpng for screenshots); and what the window's end-to-end test drives it with (Xvfb,
# xdotool) and reads its screenshots with (python3). The browser build (emscripten; fonttools
# cuts its font down) and its test in headless Chromium, driven through the DevTools protocol
# (python3-websocket).
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
          libglfw3-dev libgles-dev libegl-dev libgl1-mesa-dri libegl1-mesa libopenal-dev libstb-dev libpng-dev fonts-vlgothic
          xvfb xauth xdotool python3
          emscripten chromium python3-fonttools python3-websocket)
# The fuzz targets and the static checks: clang with its libFuzzer and sanitizer runtimes
# (libclang-rt-14-dev), clang-tidy with run-clang-tidy.
packages+=(clang-14 libclang-rt-14-dev clang-tidy-14)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  echo "==> build dependencies are installed"
  exit 0
fi

echo "==> installing missing Debian packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
