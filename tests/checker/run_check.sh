#!/usr/bin/env bash
# Runs the command line on a copy of data/ (a run from the initial table, one
# from the official table, a short optimization) and checks each report independently.
set -euo pipefail
shopt -s nullglob
cli=$1 data=$2 here=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$data"/times.txt "$data"/Estadios.txt "$data"/Campeonato_2002.txt "$tmp"/
for steps in "run" "official run" "--threads 2 --moves 50000 optimize"; do
  rm -f "$tmp"/tabela*.txt "$tmp"/otimizada*.txt
  # shellcheck disable=SC2086
  "$cli" --dir "$tmp" $steps >/dev/null
  reports=("$tmp"/tabela*.txt "$tmp"/otimizada*.txt)
  [ ${#reports[@]} -eq 1 ] || { echo "expected one report after '$steps', found ${#reports[@]}" >&2; exit 1; }
  python3 "$here"/check_report.py "$tmp"/times.txt "${reports[0]}"
done
