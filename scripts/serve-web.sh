#!/usr/bin/env bash
# Builds the browser build and serves it on http://127.0.0.1:PORT/ (default 8000) for a try.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
scripts/deps.sh
cmake --preset wasm >/dev/null
cmake --build --preset wasm
echo "==> serving build/wasm/site on http://127.0.0.1:$port/ (Ctrl+C stops)"
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory build/wasm/site
