// The lower bound a user is shown: which one a league gets, how it is computed
// alone or beside a search, and the last one proven, kept for the program's life.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/messages.h"
#include "model/rules.h"
#include "model/tournament.h"
#include "solver/bound/bound.h"
#include "solver/search/optimize.h"

namespace zv {

// What a league's bound is made of. The root relaxation (and the end-aware
// one after it) holds for a round robin of one turn of any number of clubs
// whose away runs are at most two games; each club's cheapest trips for a
// league of two turns. none says why there is no bound when neither holds.
struct BoundPlan {
  bool relaxation = false;  // the root relaxation, then the end-aware one
  bool trips = false;       // each club's cheapest trips
  Message none;             // "a league of one turn with runs longer than two", …; empty when some holds
  bool Any() const { return relaxation || trips; }
};
BoundPlan PlanBound(const League& l);

// The bound alone (the `bound` step, the optimizer window): the plan's parts
// in turn, rootKnown told the first value as soon as it is known, the
// end-aware part within endSeconds of CPU (endLowPriority: a search goes
// first); the result is kept for KnownLeagueBound. Throws Error when the
// league has no bound (naming why), for distances too large, when the solver
// fails, and "Cancelled" when *cancel turns true.
LowerBoundResult ComputeLeagueBound(const Tournament& t, const Rules* rules, double endSeconds = kEndBoundCpuSeconds,
                                    const std::atomic<bool>* cancel = nullptr,
                                    const std::function<void(double)>& rootKnown = {},
                                    bool endLowPriority = false);

// What a bound depends on: the league's shape, its distances and the rules;
// equal keys, equal bounds.
std::string BoundKey(const Tournament& t, const Rules* rules);

// The best bound proven so far for this shape, distances and rules, if any.
std::optional<LowerBoundResult> KnownLeagueBound(const Tournament& t, const Rules* rules);

// The bound beside a search: started before it (in child processes, at low
// priority, so the search goes first), asked while it runs, ended with the
// search's budget. The end-aware part is started only for a budget that pays
// for the core it takes (10 M moves per thread, or 10 s), unless known.
class BoundBeside {
 public:
  using Clock = std::chrono::steady_clock;
  BoundBeside(const Tournament& t, const Rules* rules, const OptimizeOptions& budget);
  ~BoundBeside();
  BoundBeside(const BoundBeside&) = delete;
  BoundBeside& operator=(const BoundBeside&) = delete;

  // The best bound known now; never blocks.
  std::optional<double> Best();

  struct Outcome {
    std::optional<double> km;  // none: no bound holds or none was proven in time
    BoundKind kind = BoundKind::Root;
    std::vector<Message> warnings;  // for the user: why there is none
  };
  // Waits for the parts still running until `until`, then stops them.
  Outcome Finish(Clock::time_point until);

 private:
  struct Jobs;
  std::unique_ptr<Jobs> jobs_;
};

}  // namespace zv
