// The optimizer for a league other than 2002: the same options, hooks and
// result as the 2002 optimizer, over the league's own structure.
#pragma once

#include "solver/run2002/anneal.h"
#include "solver/search/optimize.h"

namespace zv {

// Searches from t.Schedule when it is a round robin of the league's form
// (see league_season.h), else from the circle method's table. On return
// Schedule and SavedSchedule hold the best table found, with its measures
// and FO; feasible tells whether it keeps every rule of the league (no run
// too long, no repeat); the planner's rules are kept as far as the search
// could, the rest counted in rulesBroken, and rules that cannot all be kept
// are named in rulesConflict. The progress carries the best km once a table
// keeping the league's rules is found. checkEveryMove (for tests) compares
// the search's measures with a full evaluation after every move and throws
// Error where they differ.
OptimizeResult OptimizeLeague(Tournament& t, const OptimizeOptions& options, OptimizeHooks& hooks,
                              bool checkEveryMove = false);

// The run ("EXECUTAR") on such a league: the same moves at the run's own
// temperatures (T0, then Alfa times it after every SAmax moves, down to the
// run's final temperature), a broken rule weighed as FO weighs it, the draws
// seeded by the generator state (which moves on). The table the run ends on
// becomes Schedule and SavedSchedule, with its measures; FO as a run's.
void AnnealLeague(Tournament& t, int32_t SAmax, double Alfa, double T0, AnnealHooks& hooks);

}  // namespace zv
