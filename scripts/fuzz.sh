#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in build-fuzz and runs them for a
# bounded time, two at a time; fails on any fault.
#   scripts/fuzz.sh [SECONDS_EACH] [HARNESS ...]
#   scripts/fuzz.sh --total SECONDS [HARNESS ...]   (the whole run's budget)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
total=
if [ "${1:-}" = "--total" ]; then
  total=${2:?--total needs a number of seconds}
  shift 2
  seconds=
else
  seconds=${1:-10}
  shift || true
fi
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] &&
  harnesses=(read_teams read_official read_stadiums exports rules league places robinx teams official stadiums args)
build=$root/build-fuzz
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
if [ -n "$total" ]; then
  # Harnesses run $jobs at a time, so each gets its share of $jobs x the total.
  rounds=$(( (${#harnesses[@]} + jobs - 1) / jobs ))
  seconds=$(( total / rounds ))
  [ "$seconds" -lt 1 ] && seconds=1
fi

# -O1 with line tables, as libFuzzer's own advice has it: a quicker build,
# and crashes still name their lines.
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DZV_BUILD_FUZZ=ON -DZV_BUILD_GUI=OFF -DZV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target zv_fuzz

# Scratch files of the harnesses go to memory when it can be had.
scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/zv_fuzz_run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

declare -A max_len=([teams]=4096 [official]=8192 [stadiums]=2048 [args]=256
                    [read_teams]=4096 [read_official]=8192 [read_stadiums]=2048 [exports]=4096 [rules]=4096
                    [league]=2048 [places]=4096 [robinx]=16384)
declare -A shipped=([teams]=times.txt [official]=Campeonato_2002.txt [stadiums]=Estadios.txt
                    [read_teams]=times.txt [read_official]=Campeonato_2002.txt
                    [read_stadiums]=Estadios.txt)
# A reader's fast harness starts from its deep harness's seeds.
declare -A seeds_of=([read_teams]=teams [read_official]=official [read_stadiums]=stadiums)

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# Runs one harness; its one-line summary goes to $build/fuzz_$h.summary.
fuzz_one() {
  local h=$1
  local corpus=$build/corpus/$h seeds=$build/seeds/$h artifacts=$build/artifacts/$h
  mkdir -p "$corpus" "$seeds" "$artifacts" "$scratch/$h"
  cp "$root"/fuzz/corpus/"${seeds_of[$h]:-$h}"/* "$seeds"/
  [ -n "${shipped[$h]:-}" ] && cp "$root/data/${shipped[$h]}" "$seeds/shipped"
  local dict=()
  [ -f "$root/fuzz/$h.dict" ] && dict=(-dict="$root/fuzz/$h.dict")
  local log=$build/fuzz_$h.log
  if TMPDIR=$scratch/$h "$build/fuzz_$h" -max_total_time="$seconds" -max_len="${max_len[$h]}" \
       -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
       "${dict[@]}" "$corpus" "$seeds" >"$log" 2>&1; then
    local execs
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "fuzz_$h: ${execs:-?} executions in ${seconds}s, no fault" >"$build/fuzz_$h.summary"
  else
    {
      echo "fuzz_$h: FAULT, see $log and $artifacts"
      grep -E "ERROR|runtime error|harness check failed|Test unit written" "$log" | head -5 || true
    } >"$build/fuzz_$h.summary"
    return 1
  fi
}

echo "== ${#harnesses[@]} harnesses, ${seconds}s each, $jobs at a time"
status=0
running=0
for h in "${harnesses[@]}"; do
  rm -f "$build/fuzz_$h.summary"
  fuzz_one "$h" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
for h in "${harnesses[@]}"; do cat "$build/fuzz_$h.summary" 2>/dev/null || echo "fuzz_$h: ended without a summary"; done
exit $status
