// The optimizer for a league other than 2002: the same options, hooks and
// result as the 2002 optimizer, over the league's own structure.
#pragma once

#include "solver/optimize.h"

namespace zv {

// Searches from t.Schedule when it is a round robin of the league's form (the
// first turn in its first rounds, the second its mirror), else from the
// circle method's table. On return Schedule and SavedSchedule hold the best
// table found, with its measures and FO; feasible tells whether it keeps
// every rule of the league (no run too long); the planner's rules are kept
// as far as the search could, the rest counted in rulesBroken.
OptimizeResult OptimizeLeague(Tournament& t, const OptimizeOptions& options, OptimizeHooks& hooks);

}  // namespace zv
