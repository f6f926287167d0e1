#!/usr/bin/env bash
# The search over a team of processes on this machine: for one instance of
# bench/ttp and a number of processes, one timed run per seed (one thread per
# process), each table re-measured by bench/ttp_check.py from its RobinX
# export. Prints one line per run: instance, processes, seed, km (checked),
# the widest beam that ended, seconds, children (the line's Moves).
#   bench/team_bench.sh CLI INSTANCE PROCESSES SECONDS "SEEDS" [--width W]
# With --width W the run is one search of that width instead of a timed one
# (its seconds are the measure). mpirun runs with --oversubscribe: more
# processes than free cores share them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="$(realpath "$1")"
name="$2"
procs="$3"
seconds="$4"
seeds="$5"
budget=(--seconds "$seconds")
[ "${6:-}" = "--width" ] && budget=(--width "$7")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$cli" import robinx "$root/bench/ttp/$name.xml" "$work/$name" > /dev/null
for seed in $seeds; do
  line=$(mpirun --allow-run-as-root --oversubscribe -n "$procs" "$cli" --dir "$work/$name" --json "${budget[@]}" \
           --threads 1 --seed "$seed" optimize export robinx "$work/sol.xml" | grep '"step": "optimize"')
  km=$(python3 "$root/bench/ttp_check.py" "$root/bench/ttp/$name.xml" "$work/sol.xml")
  said=$(echo "$line" | python3 -c 'import json,sys; d=json.load(sys.stdin); print(d["TotalDistance"], d["Width"], d["Seconds"], d["Moves"])')
  read -r reported widest secs moves <<< "$said"
  if [ "$reported" != "$km" ]; then
    echo "$name: the program says $reported km, the checker $km" >&2
    exit 1
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$procs" "$seed" "$km" "$widest" "$secs" "$moves"
done
