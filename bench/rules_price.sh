#!/usr/bin/env bash
# The price of the planner's rules: the optimizer's median km after S seconds
# (default 60) on 2 threads, seeds 1 to N (default 5), from the start-up table,
# with the shipped data/restricoes.txt and without it. Needs a quiet machine.
#   bench/rules_price.sh [CLI] [SECONDS] [SEEDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/zuvodevezi-cli}
seconds=${2:-60}
seeds=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/with" "$work/without"
for f in times.txt Estadios.txt Campeonato_2002.txt; do
  cp "$root/data/$f" "$work/with/" && cp "$root/data/$f" "$work/without/"
done
cp "$root/data/restricoes.txt" "$work/with/"
for setting in without with; do
  for seed in $(seq 1 "$seeds"); do
    "$cli" --dir "$work/$setting" --json --threads 2 --seconds "$seconds" --seed "$seed" optimize | tail -n 1
  done >"$work/$setting.jsonl"
done
python3 - "$work" "$seconds" <<'EOF'
import json, statistics, sys
work, seconds = sys.argv[1], sys.argv[2]
median = {}
for setting in ("without", "with"):
    lines = [json.loads(l) for l in open(f"{work}/{setting}.jsonl")]
    km = [l["TotalDistance"] for l in lines]
    median[setting] = statistics.median(km)
    nr = [l.get("NR", 0) for l in lines]
    print(f"{setting:7} rules: median {median[setting]:,.0f} km after {seconds} s "
          f"(best {min(km):,.0f}, NR {nr})")
print(f"price of the rules: {median['with'] - median['without']:,.0f} km")
EOF
