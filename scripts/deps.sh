#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by ./run and ./test; uses sudo when not root. clang and its run-time
# libraries build the fuzz harnesses; g++ brings the sanitizers of the suite.
# Qt Charts (with the OpenGL headers its CMake files ask for) draws the analysis
# charts, Qt SVG saves them as drawings, CBC solves the lower bound,
# python3-icalendar reads the calendar exports back, Liberation fonts have the
# designed metrics, locales generates the locales the format tests use, and
# Qt's own Brazilian Portuguese translations put its standard dialogs and
# buttons into the program's language; expat parses RobinX files for import;
# strace kills the program at exact system calls in the tests of interrupted
# writes (they are skipped without it).
# poppler-utils (pdftotext, pdfinfo) reads the printed table's PDF back.
# Open MPI (libopenmpi-dev to build, openmpi-bin for mpirun) runs one search
# over many processes or machines, and the tests of that under mpirun.
# CBC's link line (pkg-config --libs cbc) also names -lbz2 -lz -llapack -lblas;
# its -dev packages do not all depend on theirs (nothing pulls in zlib1g-dev),
# so each is named here. scripts/minimal-debian.sh proves the list on a
# minimal Debian 12.
zv_install_deps() {
  local pkgs=(cmake g++ make libgtest-dev qt6-base-dev
              libgl-dev fonts-dejavu-core python3
              clang libclang-rt-14-dev
              qt6-charts-dev libqt6opengl6-dev qt6-svg-dev coinor-libcbc-dev pkgconf python3-icalendar
              zlib1g-dev libbz2-dev liblapack-dev libblas-dev libexpat1-dev
              fonts-liberation locales qt6-translations-l10n strace poppler-utils
              libopenmpi-dev openmpi-bin "$@")
  local missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Generates the locales the format tests use, a decimal comma (pt_BR) and a
# 12-hour clock (en_US), when the system lacks them. Sourced by ./test.
zv_generate_locales() {
  local sudo="" loc
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  for loc in pt_BR en_US; do
    locale -a 2>/dev/null | grep -qix "$loc\.utf-\?8" && continue
    echo "Generating the locale $loc.UTF-8"
    # localedef exits 1 after mere warnings; whether the locale exists decides.
    $sudo localedef -i "$loc" -c -f UTF-8 -A /usr/share/locale/locale.alias "$loc.UTF-8" || true
    if ! locale -a 2>/dev/null | grep -qix "$loc\.utf-\?8"; then
      echo "Could not generate the locale $loc.UTF-8" >&2
      return 1
    fi
  done
}
