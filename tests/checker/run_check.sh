#!/usr/bin/env bash
# Runs the command line on a copy of data/ (a run from the initial table, then
# one from the official table) and checks both reports independently.
set -euo pipefail
cli=$1 data=$2 here=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$data"/times.txt "$data"/Estadios.txt "$data"/Campeonato_2002.txt "$tmp"/
for steps in "run" "official run"; do
  rm -f "$tmp"/tabela*.txt
  # shellcheck disable=SC2086
  "$cli" --dir "$tmp" $steps >/dev/null
  python3 "$here"/check_report.py "$tmp"/times.txt "$tmp"/tabela*.txt
done
