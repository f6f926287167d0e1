// The end-aware bound: the trip relaxation of the lower bound, with the
// season's last rounds written out game by game. Used by bound.cpp's child
// process; tests call it directly on small leagues.
#pragma once

#include <cstdint>
#include <vector>

namespace zv {

// What a planner's rules fix, 0-based clubs, rounds 1..rounds.
struct BoundRules {
  struct Game {
    int host, guest, round;
  };
  std::vector<std::pair<int, int>> hosts;  // (host, guest): the pair's venue
  std::vector<Game> games;                 // the pair plays in that round, at host
  std::vector<std::pair<int, int>> noHome;       // (club, round): hosts no game then
  std::vector<std::pair<int, int>> notTogether;  // two clubs never both at home in a round
};

// Which of the end model's parts are in; all by default. Tests switch each
// alone to show it valid on its own.
struct EndModelParts {
  bool orderedOpenPairs = true;  // an open two-game trip costs its legs in the order played
  bool window = true;            // the final rounds game by game, the end tied to them
  bool homeRuns = true;          // closed trips at most the home runs (needs window)
  bool symmetry = true;          // interchangeable clubs' travel sorted
};

// The first round of the window: one round before the earliest round a club
// can play its last game, so that every club plays at least its last two
// games inside it (or all its games, when it has fewer than two).
int EndWindowStart(int clubs, int rounds);

// Solves the end model for a single round robin of distance.size() clubs in
// `rounds` rounds (each club at most one game a round, never a third away
// game in a row): its linear relaxation and two passes of cuts by default,
// its optimum with toOptimum (small leagues). A whole number of km, never
// above the travel of any such table that keeps the rules; rules the model
// proves impossible give the model without them. Past maxSeconds of CPU time
// the bound proven so far; -infinity when not even the linear relaxation
// was solved.
double SolveEndBound(const std::vector<std::vector<int32_t>>& distance, int rounds,
                     const BoundRules& rules, bool toOptimum, double maxSeconds,
                     const EndModelParts& parts = {});

}  // namespace zv
