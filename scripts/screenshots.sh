#!/usr/bin/env bash
# Renders the desktop windows offscreen into docs/screenshots/*.png: the main
# window, "Solução", "Nossa FO" and the three analysis charts after a run,
# "Resultados 2002", and the optimizer dialog after a short search.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZV_GUI_BUILD_DIR:-$root/build-gui}"
out="$root/docs/screenshots"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target zv_ui_screenshots
tool="$(find "$build" -name zv_ui_screenshots -type f -perm -u+x | head -n 1)"

# The run writes its report into the working directory: use a copy of data/.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root"/data/times.txt "$root"/data/Estadios.txt "$root"/data/Campeonato_2002.txt "$work"/
mkdir -p "$out"
cd "$work"
QT_QPA_PLATFORM=offscreen "$tool" "$out"
