// Measures of a table: each club's travel and count of away games beyond the
// allowed run, the surplus games in one round, the league's other rules
// broken, and the objective folding them together.
#pragma once

#include <cstdint>

#include "model/tournament.h"

namespace zv {

// What one pass over a club's games in playing order yields.
struct ClubWalk {
  int32_t travel = 0;  // km, wrapping like the 32-bit integer it is
  int32_t ni3 = 0;     // away games beyond the longest run allowed (the 3rd or later in 2002)
  int32_t homeExcess = 0;  // home games beyond the longest home run allowed
};

// The club walk of club `team` (1..N) over t.Schedule, with the trip home at
// the end where the league counts it.
ClubWalk WalkClub(const Tournament& t, int32_t team);

void ResetMeasures(Tournament& t);
void EvaluateSchedule(Tournament& t);
// Travel and NI3 of one club anew (the run of 2002 moves); the league's
// other counts are measured by EvaluateSchedule only. No-op outside 1..N.
void ReevaluateTeam(Tournament& t, int32_t team);
// FO: surplus games at weightNI2, away games beyond the run and the league's
// other rules broken at weightNI3, plus the km.
void ComputeObjective(Tournament& t, double weightNI2, double weightNI3);
// The rules of the table as a whole: repeats, pairs at one ground, rounds not
// mirrored, each counted where the league has the rule (EvaluateSchedule calls it).
void CountLeagueRules(Tournament& t);

}  // namespace zv
