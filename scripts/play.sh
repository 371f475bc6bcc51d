#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
echo "==> configuring and building (build/default)"
cmake --preset default >/dev/null
cmake --build --preset default --target standclear
echo "==> starting Stand Clear"
exec build/default/app/standclear "$@"
