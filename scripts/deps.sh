#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by ./run and ./test; uses sudo when not root. clang and its run-time
# libraries build the fuzz harnesses; g++ brings the sanitizers of the suite.
# Qt Charts draws the analysis charts, CBC solves the lower bound, python3-icalendar
# reads the calendar exports back, Liberation fonts have the designed metrics,
# locales generates the locales the format tests use.
zv_install_deps() {
  local pkgs=(cmake g++ make libgtest-dev qt6-base-dev
              libgl-dev fonts-dejavu-core python3
              clang libclang-rt-14-dev
              qt6-charts-dev coinor-libcbc-dev python3-icalendar
              fonts-liberation locales "$@")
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
