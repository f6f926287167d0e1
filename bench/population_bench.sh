#!/usr/bin/env bash
# The population search on one machine (4 members on 4 threads, one thread
# each) against one search alone and against the best of 4 independent
# searches with the members' seeds, the same wall time; every table
# re-measured apart from the program (bench/ttp_check.py for the travelling
# tournament instances, tests/checker/check_report.py for the 2002 league).
#   bench/population_bench.sh [BENCH] [SECONDS] [SEEDS] [INSTANCES] [MEMBERS]
# INSTANCES: names of bench/ttp (imported afresh) and "2002" (data/).
# Prints: instance | seed | population | alone | best of independent | each independent.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="$(realpath "${1:-$root/build/zv_population_bench}")"
cli="$(dirname "$bench")/zuvodevezi-cli"
seconds="${2:-60}"
seeds="${3:-1 2 3}"
instances="${4:-nl16 circ16 gal16 2002}"
members="${5:-4}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The seed of member r (MemberSeed in src/solver/search/population.cpp).
member_seed() { python3 -c "print(($1 + $2 * 0x9e3779b97f4a7c15) % 2**64)"; }

# One search: km re-measured, or the script stops.
measure() {  # dir instance out members seed
  local dir=$1 inst=$2 out=$3 m=$4 seed=$5 line km checked
  if [ "$inst" = 2002 ]; then
    line=$("$bench" "$dir" --members "$m" --seconds "$seconds" --seed "$seed" --report)
    checked=$(python3 "$root/tests/checker/check_report.py" "$dir/times.txt" \
      "$dir/$(echo "$line" | sed -n 's/^report=//p')" >/dev/null && echo ok)
  else
    line=$("$bench" "$dir" --members "$m" --seconds "$seconds" --seed "$seed" --robinx "$out.xml")
    checked=$(python3 "$root/bench/ttp_check.py" "$root/bench/ttp/$inst.xml" "$out.xml")
  fi
  km=$(echo "$line" | sed -n 's/.*km=\([0-9]*\).*/\1/p')
  if [ "$inst" != 2002 ] && [ "$checked" != "$km" ]; then echo "$inst: $km re-measured as $checked" >&2; exit 1; fi
  if [ "$inst" = 2002 ] && [ "$checked" != ok ]; then echo "2002: report check failed" >&2; exit 1; fi
  echo "$km" > "$out.km"
}

echo "| instance | seed | population | alone | best of $members independent | independent |"
echo "|---|---|---|---|---|---|"
for inst in $instances; do
  for seed in $seeds; do
    dirs=()
    for r in $(seq 0 "$members"); do
      d="$work/$inst-$seed-$r"
      if [ "$inst" = 2002 ]; then
        mkdir -p "$d" && cp "$root/data/times.txt" "$root/data/Estadios.txt" "$root/data/Campeonato_2002.txt" "$d/"
      else
        "$cli" import robinx "$root/bench/ttp/$inst.xml" "$d" >/dev/null
      fi
      dirs+=("$d")
    done
    measure "${dirs[$members]}" "$inst" "$work/pop" "$members" "$seed"
    pids=()
    for r in $(seq 0 $((members - 1))); do
      measure "${dirs[$r]}" "$inst" "$work/alone$r" 1 "$(member_seed "$seed" "$r")" &
      pids+=($!)
    done
    for p in "${pids[@]}"; do wait "$p"; done
    each=()
    for r in $(seq 0 $((members - 1))); do each+=("$(cat "$work/alone$r.km")"); done
    best=$(printf '%s\n' "${each[@]}" | sort -n | head -1)
    echo "| $inst | $seed | $(cat "$work/pop.km") | ${each[0]} | $best | ${each[*]} |"
  done
done
