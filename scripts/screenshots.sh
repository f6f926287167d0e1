#!/usr/bin/env bash
# Renders the desktop windows into docs/screenshots/*.png, on a copy of data/:
# the main window, "Solução" (also scrolled sideways), "Nossa FO" and the three
# analysis charts after a run, "Resultados 2002", the optimizer dialog after a
# short search and the export's file dialog. They are taken under a virtual X
# server of 1280 x 1024 with a window manager, so the frames show, at scale
# factor 1 and again at 1.5 and 2 (files ending in -1.5x and -2x). ZV_SCREENSHOTS_OFFSCREEN=1
# renders the windows alone on the offscreen platform instead, at scale 1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZV_GUI_BUILD_DIR:-$root/build-gui}"
out="$root/docs/screenshots"

offscreen="${ZV_SCREENSHOTS_OFFSCREEN:-0}"
if [ "$offscreen" != 1 ]; then
  # shellcheck source=deps.sh
  . "$root/scripts/deps.sh"
  zv_install_deps xvfb openbox
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target zv_ui_screenshots
tool="$(find "$build" -name zv_ui_screenshots -type f -perm -u+x | head -n 1)"

# The run writes its report into the working directory: use a copy of data/.
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cp "$root"/data/times.txt "$root"/data/Estadios.txt "$root"/data/Campeonato_2002.txt "$work"/
mkdir -p "$out"

shoot() {  # scale, suffix
  rm -rf "$work/run" && mkdir "$work/run" && cp "$work"/*.txt "$work/run/"
  (cd "$work/run" && QT_SCALE_FACTOR="$1" "$tool" "$out" "$2")
  # The printed pages as the PDF has them: the table's first page, a season.
  if [ -z "$2" ]; then
    for pdf in impressao-tabela impressao-temporada; do
      pdftoppm -r 80 -f 1 -l 1 -singlefile -png "$work/run/$pdf.pdf" "$out/$pdf"
    done
  fi
}

if [ "$offscreen" = 1 ]; then
  QT_QPA_PLATFORM=offscreen shoot 1 ""
  exit 0
fi

# A display number nothing else uses.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
export QT_QPA_PLATFORM=xcb
shoot 1 ""
shoot 1.5 "-1.5x"
shoot 2 "-2x"
