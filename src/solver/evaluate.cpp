// Evaluation of a table: the full evaluation and the re-evaluation of one
// club over the club walk (model/club_walk.h), and the objective. NI3 counts
// every away game that is the third or later in a row; NI2 every game a club
// plays in a round beyond its first one there.
#include "solver/evaluate.h"

#include "model/club_walk.h"

namespace zv {

namespace {

// Walks club `team` over the table; counts surplus games into *ni2 when given.
ClubWalk Walk(const Tournament& t, int32_t team, int32_t* ni2) {
  // 32-bit travel wraps on overflow like the integer it is; unsigned
  // arithmetic makes that defined.
  uint32_t travel = 0;
  int32_t ni3 = 0;
  WalkSeason(t, team, [&](const Leg& leg) {
    travel += uint32_t(leg.km);
    if (leg.awayRun > 2) ++ni3;
    if (ni2 && leg.inRound > 1) ++*ni2;
  });
  return ClubWalk{int32_t(travel), ni3};
}

}  // namespace

ClubWalk WalkClub(const Tournament& t, int32_t team) { return Walk(t, team, nullptr); }

void ResetMeasures(Tournament& t) {
  for (int i = 1; i <= kTeams; ++i) {
    t.TeamNI3[i] = 0;
    t.TeamTravel[i] = 0;
  }
  t.NI2 = 0;
  t.NI3 = 0;
  t.TotalDistance = 0;
}

void EvaluateSchedule(Tournament& t) {
  ResetMeasures(t);
  for (int32_t team = 1; team <= kTeams; ++team) {
    const ClubWalk w = Walk(t, team, &t.NI2);
    t.TeamNI3[team] = w.ni3;
    t.NI3 += w.ni3;
    t.TeamTravel[team] = w.travel;
    t.TotalDistance += w.travel;
  }
}

void ReevaluateTeam(Tournament& t, int32_t team) {
  if (!IsClub(team)) return;  // team 0 is no club: nothing to walk
  t.NI3 -= t.TeamNI3[team];
  t.TotalDistance -= t.TeamTravel[team];
  const ClubWalk w = Walk(t, team, nullptr);
  t.TeamNI3[team] = w.ni3;
  t.NI3 += w.ni3;
  t.TeamTravel[team] = w.travel;
  t.TotalDistance += w.travel;
}

void ComputeObjective(Tournament& t, double weightNI2, double weightNI3) {
  t.FO = (t.NI2 * weightNI2 + t.NI3 * weightNI3) + t.TotalDistance;
}

}  // namespace zv
