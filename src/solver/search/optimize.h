// The optimizer: searches for the table with the least travel among tables
// with NI2 = NI3 = 0, starting from the current one; beside the run, never
// changing it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/messages.h"
#include "model/rules.h"
#include "model/tournament.h"
#include "solver/search/team.h"

namespace zv {

// Whether the search keeps the venues of the lower bound's relaxation while
// it orders the games; Auto: when the budget pays for the 2 to 5 s of a core
// they take (10 M moves per thread, or 10 s).
enum class RelaxationVenueUse { Auto, Never, Always };

struct OptimizeOptions {
  uint64_t seed = 1;
  int threads = 0;       // 0: the number of cores
  double seconds = 30;   // time limit, used when moves == 0
  uint64_t moves = 0;    // moves per thread; when > 0 it replaces the time limit
  const Rules* rules = nullptr;  // the planner's rules, kept as hard constraints; null: none
  RelaxationVenueUse venues = RelaxationVenueUse::Auto;
  // The processes searching together; null: this process alone.
  Team* team = nullptr;
  // The share of one whole cooling this search covers, 0 its start
  // temperature and 1 its end: a wave of the population search (population.h)
  // goes on cooling where the last one stopped instead of starting hot again.
  // The league search's coolings (reheats) each cover that share of the fall.
  struct CoolingShare {
    double from = 0, to = 1;
  } cooling;
};

struct OptimizeProgress {
  double seconds = 0;       // elapsed
  double bestDistance = 0;  // km of the best table with NI2 = NI3 = 0 so far; +inf if none yet
  double bestFO = 0;        // objective of that table
  uint64_t moves = 0;       // moves made so far, all threads together
  // The beam search's place: its current search's width, and its step of
  // steps (a game each); all 0 for the annealing.
  uint64_t width = 0;
  int step = 0, steps = 0;
};

// What a search needs from its front end. Called from the optimizer's own
// thread; defaults do nothing, so tests and benchmarks run silently.
class OptimizeHooks {
 public:
  virtual ~OptimizeHooks() = default;
  virtual void Progress(const OptimizeProgress&) {}  // a few times a second
  virtual bool Cancelled() { return false; }         // polled; true stops, keeping the best table
  // A table better than any before, keeping every rule, measured by the full
  // evaluation; the front end may keep it on disk. With a team, on rank 0.
  virtual void Better(const Tournament&) {}
};

struct OptimizeResult {
  double seconds = 0;
  uint64_t moves = 0;  // all threads together
  // Of those, the moves made after the cancel or the clock stopped the
  // threads mid-epoch: a few thousand per core at most, whatever the threads.
  uint64_t movesAfterStop = 0;
  int threads = 0;
  uint64_t seed = 0;
  bool cancelled = false;
  // The table returned has NI2 = NI3 = 0. When false (a cancel or a time limit
  // before any was found), the start table, or its repair when better, is kept.
  bool feasible = false;
  int32_t rulesBroken = 0;  // of options.rules, in the table returned
  bool rulesMet = true;     // rulesBroken == 0
  std::vector<int32_t> brokenLines;  // the lines of those rules, in file order
  // Why no table can keep every rule, naming the rules' lines; empty when no
  // such reason is known (then the budget may be the cause). Club names are
  // in the model's Windows-1252; Search (src/commands) gives them in UTF-8.
  Message rulesConflict;
};

// The most rounds Optimize holds.
constexpr int kOptimizerRounds = 63;

// Searches from t.Schedule, a round robin of a league of one turn in at most
// kOptimizerRounds rounds. On return Schedule and SavedSchedule hold the best table found
// (no surplus game and no run too long when any was found, and the rules met
// when a table meeting them was found), with its measures and FO as after a
// run. Throws Error for another league, when no table without surplus games
// can be reached or a thread cannot be started.
OptimizeResult Optimize(Tournament& t, const OptimizeOptions& options, OptimizeHooks& hooks);

}  // namespace zv
