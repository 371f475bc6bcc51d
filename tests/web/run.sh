#!/usr/bin/env bash
# Builds the browser build (the `wasm` preset) and plays it in headless Chromium
# (tests/web/page_test.py). Needs the desktop build's binary for `standclear sim`.
# usage: tests/web/run.sh [SHOT_DIR]   (default build/wasm/shots; `docs` refreshes the README's pictures)
set -euo pipefail
cd "$(dirname "$0")/../.."
shots=${1:-build/wasm/shots}
cmake --preset wasm >/dev/null
cmake --build --preset wasm
/usr/bin/python3 tests/web/page_test.py build/wasm/site build/default/app/standclear "$shots"
