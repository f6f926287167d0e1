// The annealing loop exactly as the algorithm reads: every swap and every undo
// of a swap evaluates the whole table. Kept as the reference for tests and benchmarks.
#pragma once

#include <cstdint>

#include "model/tournament.h"
#include "solver/anneal.h"

namespace zv {

// One move of the loop at temperature T against the reference objective R:
// draw, move, judge, then keep (SavedSchedule, R, SavedDistance) or undo.
// Returns the kind drawn: 0 a swap, 1 a flip.
int32_t LiteralMove(Tournament& t, double T, double& R);

// The moves and the Metropolis test, as AnnealSchedule, the literal way.
void AnnealScheduleLiteral(Tournament& t, int32_t SAmax, double Alfa, double T0, RunHooks& hooks);

}  // namespace zv
