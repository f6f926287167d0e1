// The annealing as a population over the processes of a team: waves of
// chains, and after each wave most processes go on from the best table of the
// whole population while the elite go on from their own (after Van Hentenryck
// and Vergados, "Population-based simulated annealing for traveling
// tournaments", AAAI 2007: waves of annealing runs, each wave followed by a
// restart of most runs from the best table found, the runs of the k best
// tables going on from theirs).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/tournament.h"
#include "solver/search/optimize.h"

namespace zv {

// One wave of one process: the league's annealing (Optimize, or
// OptimizeLeague) from t.Schedule.
using Annealer = std::function<OptimizeResult(Tournament&, const OptimizeOptions&, OptimizeHooks&)>;

struct PopulationOptions {
  int waves = 0;  // 0: kWaves
  int elite = 0;  // processes that go on from their own table; 0: a quarter, at least one
  // The share of the budget (and of the cooling) of the first wave; the
  // others share the rest evenly. Below 0: kFirstShare.
  double firstShare = -1;
  // For tests: each process's table at the end of each wave, before the exchange.
  std::function<void(int wave, int rank, const Tournament&)> waveEnd;
};

// Waves a budget is split into, and the first wave's share of it. The
// members cool apart for most of the cooling and meet only in its cold end:
// on nl16 (15 M moves a member, 4 members, seeds 1-3) six even waves and
// waves after half the budget ended 0.3 to 1 % above the best of the members
// run apart, the figures of 0.85 equal to it or below (docs/mpi.md).
constexpr int kWaves = 3;
constexpr double kFirstShare = 0.85;

// The seed of a process: the run's own for rank 0, so that rank 0's first
// wave is the search a single process would start.
uint64_t MemberSeed(uint64_t seed, int rank);

// Searches from t.Schedule over options.team (every process calls it with the
// same options, but for the hooks): each wave each process anneals its table
// with anneal for its share of the budget, then all exchange their tables
// and each goes on from the one the population assigns it. A move budget
// (options.moves per thread, over all waves) gives the same table for the
// same seed, processes, threads and moves; with a time budget rank 0 times
// the waves for all. Only rank 0 calls hooks.Progress, with the population's
// best km; every process's hooks.Cancelled is polled, and a cancel ends the
// run at the end of its wave. On return every process holds the population's
// best table (the fewest league rules broken, then planner's rules, then
// km, then the lowest rank), measured again as after a run; the moves are
// those of every process.
OptimizeResult OptimizePopulation(Tournament& t, const OptimizeOptions& options, OptimizeHooks& hooks,
                                  const Annealer& anneal, const PopulationOptions& population = {});

}  // namespace zv
