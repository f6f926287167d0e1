#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in build-fuzz and runs each for a
# bounded time: scripts/fuzz.sh [SECONDS_EACH] [HARNESS ...]; fails on any fault.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-10}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(teams official stadiums args)
build=$root/build-fuzz
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZV_BUILD_FUZZ=ON -DZV_BUILD_GUI=OFF -DZV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target zv_fuzz

# Scratch files of the harnesses go to memory when it can be had.
scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/zv_fuzz_run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

declare -A max_len=([teams]=4096 [official]=8192 [stadiums]=2048 [args]=256)
declare -A shipped=([teams]=times.txt [official]=Campeonato_2002.txt [stadiums]=Estadios.txt)

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
summary=()
for h in "${harnesses[@]}"; do
  corpus=$build/corpus/$h seeds=$build/seeds/$h artifacts=$build/artifacts/$h
  mkdir -p "$corpus" "$seeds" "$artifacts"
  cp "$root"/fuzz/corpus/"$h"/* "$seeds"/
  [ -n "${shipped[$h]:-}" ] && cp "$root/data/${shipped[$h]}" "$seeds/shipped"
  dict=()
  [ -f "$root/fuzz/$h.dict" ] && dict=(-dict="$root/fuzz/$h.dict")
  log=$build/fuzz_$h.log
  echo "== fuzz_$h for ${seconds}s"
  if TMPDIR=$scratch "$build/fuzz_$h" -max_total_time="$seconds" -max_len="${max_len[$h]}" \
       -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
       "${dict[@]}" "$corpus" "$seeds" >"$log" 2>&1; then
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    summary+=("fuzz_$h: ${execs:-?} executions in ${seconds}s, no fault")
  else
    status=1
    summary+=("fuzz_$h: FAULT, see $log and $artifacts")
    grep -E "ERROR|runtime error|harness check failed|Test unit written" "$log" | head -5 || true
  fi
done
printf '%s\n' "${summary[@]}"
exit $status
