// Evaluation of a table: the club walk, the full evaluation and the
// re-evaluation of one club, and the objective.
//
// A club's travel is charged from home to the first venue of each run of away
// games, from venue to venue along the run, and back home before its next home
// game, never at the season's end. NI3 counts every away game that is the
// third or later in a row; NI2 every game a club plays in a round beyond its
// first one there.
//
// A game whose host is no club (team number 0, only from a hand-edited or
// misspelt official table) counts as an away game; its trips cost nothing,
// since TeamDistance gives 0 for team 0, and the club is "at" team 0 until its
// next game.
#include "solver/evaluate.h"

namespace zv {

namespace {

// Walks club `team` over the table; counts surplus games into *ni2 when given.
ClubWalk Walk(const Tournament& t, int32_t team, int32_t* ni2) {
  // 32-bit travel wraps on overflow like the integer it is; unsigned
  // arithmetic makes that defined.
  uint32_t travel = 0;
  int32_t streak = 0, location = team, ni3 = 0;
  for (int k = 1; k <= kRounds; ++k) {
    int32_t games = 0;
    for (int l = 1; l <= kSlots; ++l) {
      const GameSlot& c = t.Schedule[l][k];
      if (!Concerns(c, team)) continue;
      ++games;
      const int32_t host = VenueOf(c);
      if (host != team) {
        if (streak == 0) location = team;
        travel += uint32_t(TeamDistance(t, location, host));
        location = host;
        if (++streak > 2) ++ni3;
      } else {
        if (streak > 0) travel += uint32_t(TeamDistance(t, location, team));
        streak = 0;
        location = team;
      }
    }
    if (ni2 && games > 1) *ni2 += games - 1;
  }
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
