#!/usr/bin/env bash
# Runs the optimizer on the travelling tournament instances of bench/ttp and
# prints, per instance: N, the best-known value and lower bound published,
# the program's own bound, and for each search (the annealing and the beam
# search, the same time and threads) the median, best and worst km over the
# seeds and the median's gap to the best-known. Every table is re-measured
# apart from the optimizer (bench/ttp_check.py, from its RobinX export); a
# table that breaks a rule stops the benchmark.
#   bench/ttp_bench.sh [CLI] [SECONDS] [SEEDS] [MAX_N] [THREADS] [MIN_N] [SEARCHES] [FAMILIES]
# SEARCHES: "anneal beam" by default; FAMILIES: "nl circ con gal" by default.
# MIRRORED=1 in the environment plays each instance as a mirrored league (the
# second round robin the first with the grounds exchanged), checked as such.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="$(realpath "${1:-$root/build/zuvodevezi-cli}")"
seconds="${2:-60}"
seeds="${3:-3}"
max_n="${4:-20}"
threads="${5:-2}"
min_n="${6:-4}"
searches="${7:-anneal beam}"
families="${8:-nl circ con gal}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

header='| instance | N | best known | lower bound | our bound |'
rule='|---|---|---|---|---|'
for search in $searches; do
  header+=" $search median | $search best | $search worst | $search gap |"
  rule+='---|---|---|---|'
done
printf '%s\n%s\n' "$header" "$rule"
for family in $families; do
  for n in 4 6 8 10 12 14 16 18 20; do
    name="$family$n"
    file="$root/bench/ttp/$name.xml"
    [ -f "$file" ] || continue
    [ "$n" -le "$max_n" ] && [ "$n" -ge "$min_n" ] || continue
    record=$(grep "^| $name |" "$root/bench/ttp/records.md")
    best_known=$(echo "$record" | awk -F'|' '{gsub(/ /,"",$4); print $4}')
    published_lb=$(echo "$record" | awk -F'|' '{gsub(/ /,"",$5); print $5}')
    "$cli" import robinx "$file" "$work/$name" > /dev/null
    check=()
    if [ "${MIRRORED:-0}" = 1 ]; then
      sed -i 's/^espelhado; [^\r]*/espelhado; sim/' "$work/$name/liga.txt"
      check=(--mirrored)
    fi
    bound=-
    row=""
    for search in $searches; do
      kms=()
      for seed in $(seq 1 "$seeds"); do
        line=$(cd "$work" && "$cli" --dir "$name" --json --seed "$seed" --threads "$threads" --seconds "$seconds" \
          --search "$search" optimize export robinx "$name-$seed.xml" 2>/dev/null | grep '"step": "optimize"')
        bound=$(echo "$line" | python3 -c 'import sys,json; b=json.load(sys.stdin)["LowerBound"]; print("-" if b is None else int(b))')
        km=$(python3 "$root/bench/ttp_check.py" "$file" "$work/$name-$seed.xml" "${check[@]}") || { echo "$name $search seed $seed: $km" >&2; exit 1; }
        kms+=("$km")
        rm -f "$work/$name"/otimizada-*.txt "$work/$name-$seed.xml"
      done
      read -r median best worst < <(printf '%s\n' "${kms[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)], a[1], a[NR]}')
      gap=$(python3 -c "print(f'{100 * ($median - $best_known) / $best_known:.1f} %')")
      row+=" $median | $best | $worst | $gap |"
    done
    printf '| %s | %s | %s | %s | %s |%s\n' "$name" "$n" "$best_known" "$published_lb" "$bound" "$row"
  done
done
