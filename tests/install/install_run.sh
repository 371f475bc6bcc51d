#!/usr/bin/env bash
# Installs the game into a fresh prefix and plays from a folder outside the source tree,
# with no scene folder given: the installed binary must find its own scenes.
# Usage: install_run.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install_run: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

for f in bin/standclear share/standclear/scenes/ZarnoStage.json share/applications/standclear.desktop \
         share/icons/hicolor/scalable/apps/standclear.svg; do
  [[ -f $prefix/$f ]] || fail "not installed: $f"
done
[[ -x $prefix/bin/standclear ]] || fail "bin/standclear is not executable"
[[ -x $prefix/libexec/standclear/standclear-desktop ]] || fail "libexec/standclear/standclear-desktop is not installed"
grep -qx 'Exec=standclear' "$prefix/share/applications/standclear.desktop" || fail "the .desktop file does not run standclear"
grep -q '^Categories=.*Game;' "$prefix/share/applications/standclear.desktop" || fail "the .desktop file is not in Game"

# A scene that only the installed folder has: it loads only if the binary looks beside itself,
# not in the source tree it was built from.
printf '%s\n' '{"scene": "InstalledOnly", "objects": [{"name": "Sign", "label": {"text": "installed"}}]}' \
  >"$prefix/share/standclear/scenes/InstalledOnly.json"

mkdir "$work/elsewhere"
cd "$work/elsewhere"
run() { env -u STANDCLEAR_SCENES -u DISPLAY -u WAYLAND_DISPLAY PATH="$prefix/bin:/usr/bin:/bin" standclear "$@"; }

out=$(printf 'frames 60\ndump\n' | run sim --scene ZarnoStage --events scene) || fail "the subway run did not play: $out"
grep -q '"event":"scene","name":"ZarnoStage"' <<<"$out" || fail "no ZarnoStage scene line in: $out"
grep -q '"frame":60,.*"scene":"ZarnoStage"' <<<"$out" || fail "no dump at frame 60 in: $out"

out=$(printf 'frames 1\n' | run sim --scene InstalledOnly 2>&1) || true
grep -q '"event":"scene","name":"InstalledOnly"' <<<"$out" || fail "the installed scene folder was not used: $out"

# A picture is drawn by the desktop binary that standclear hands it to: the installed one.
run shot --scene InstalledOnly --frames 1 -o "$work/shot.png" || fail "the installed binary drew no picture"
[[ $(head -c 4 "$work/shot.png" | od -An -c | tr -d ' ') == '211PNG' ]] || fail "the shot is not a PNG"

echo "install_run: installed into $prefix and played from outside the source tree"
