#!/usr/bin/env bash
# Builds the core, the command line and the core tests with the address and
# undefined-behaviour sanitizers, and runs the whole core suite under them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
san="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
# -O1 with line tables only: half the compile time of -O2 -g, and reports
# still name their lines; the tests' own code unoptimized, half again. No MPI
# module: MPI's own allocations would be leaks here; the team's search is
# tested on threads in the core suite.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DZV_TESTS_UNOPTIMIZED=ON \
      -DZV_BUILD_GUI=OFF -DZV_BUILD_BENCH=OFF -DZV_BUILD_FUZZ=OFF -DZV_WITH_MPI=OFF \
      -DCMAKE_CXX_FLAGS="$san" -DCMAKE_EXE_LINKER_FLAGS="$san" >/dev/null
cmake --build "$build" -j"$jobs"
# Any report fails the test that caused it: no recovery, stacks printed.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
