// Measures of a table: each club's travel and third-away-game count, the
// surplus games in one round, and the objective folding them together.
#pragma once

#include <cstdint>

#include "model/tournament.h"

namespace zv {

// What one pass over a club's games in playing order yields.
struct ClubWalk {
  int32_t travel = 0;  // km, wrapping like the 32-bit integer it is
  int32_t ni3 = 0;     // away games that were the 3rd or later in a row
};

// The club walk of club `team` (1..26) over t.Schedule.
ClubWalk WalkClub(const Tournament& t, int32_t team);

void ResetMeasures(Tournament& t);
void EvaluateSchedule(Tournament& t);
void ReevaluateTeam(Tournament& t, int32_t team);  // no-op outside 1..26
void ComputeObjective(Tournament& t, double weightNI2, double weightNI3);

}  // namespace zv
