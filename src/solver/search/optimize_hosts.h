// The search's first stage: which club of each pair hosts, taken from a good
// integer point of the lower bound's relaxation and kept while the games are
// ordered. Annealing venues and rounds together settles on poor venues; the
// relaxation chooses them knowing every club's trips.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "model/rules.h"
#include "model/tournament.h"
#include "solver/bound/bound.h"
#include "solver/search/optimize_rounds.h"

namespace zv::optimize {

// pins[a][b] == pins[b][a]: the host of the pair of clubs a, b (1..N); 0: free.
struct HostPins {
  uint8_t host[kMaxTeams + 1][kMaxTeams + 1] = {};
};

// The venues being solved for in a child process, from construction on.
class RelaxationVenues {
 public:
  RelaxationVenues(const Tournament& t, const Rules* rules);
  ~RelaxationVenues();

  // Waits for the venues until `deadline` or until `stop()` (polled every few
  // hundredths of a second) says so. Pairs of clubs at distance 0 stay free:
  // their venue costs no travel and lets the search break runs of away games.
  // Returns false, pinning nothing, when the venues are not known in time or
  // the solver failed; the search then chooses venues itself.
  bool Wait(std::chrono::steady_clock::time_point deadline, const std::function<bool()>& stop,
            HostPins& pins);

 private:
  const Tournament& t_;
  std::unique_ptr<BoundProcess> job_;  // null when the solver could not start
};

// Gives every pinned pair its venue in r (fixed venues of the rules are pinned
// to the same hosts by the relaxation).
void ApplyPins(const HostPins& pins, ClubRounds& r);

}  // namespace zv::optimize
