// Evaluation of a table: the full evaluation and the re-evaluation of one
// club over the club walk (model/club_walk.h), and the objective. NI3 counts
// every away game that is the third or later in a row; NI2 every game a club
// plays in a round beyond its first one there.
#include "model/evaluate.h"

#include <algorithm>

#include "model/club_walk.h"

namespace zv {

namespace {

// Walks club `team` over the table; counts surplus games into *ni2 when given.
ClubWalk Walk(const Tournament& t, int32_t team, int32_t* ni2) {
  // 32-bit travel wraps on overflow like the integer it is; unsigned
  // arithmetic makes that defined.
  uint32_t travel = 0;
  int32_t ni3 = 0, homeExcess = 0, location = team;
  const int32_t maxAway = t.league.MaxAwayRun, maxHome = t.league.MaxHomeRun;
  WalkSeason(t, team, [&](const Leg& leg) {
    travel += uint32_t(leg.km);
    if (maxAway > 0 && leg.awayRun > maxAway) ++ni3;
    if (maxHome > 0 && leg.homeRun > maxHome) ++homeExcess;
    if (ni2 && leg.inRound > 1) ++*ni2;
    location = leg.to;
  });
  travel += uint32_t(TripHomeKm(t, team, location));
  return ClubWalk{int32_t(travel), ni3, homeExcess};
}

}  // namespace

ClubWalk WalkClub(const Tournament& t, int32_t team) { return Walk(t, team, nullptr); }

void ResetMeasures(Tournament& t) {
  for (int i = 1; i <= kMaxTeams; ++i) {
    t.TeamNI3[i] = 0;
    t.TeamTravel[i] = 0;
  }
  t.NI2 = 0;
  t.NI3 = 0;
  t.HomeRunExcess = t.Repeats = t.SameVenuePairs = t.UnmirroredRounds = 0;
  t.TotalDistance = 0;
}

void EvaluateSchedule(Tournament& t) {
  ResetMeasures(t);
  for (int32_t team = 1; team <= t.Teams(); ++team) {
    const ClubWalk w = Walk(t, team, &t.NI2);
    t.TeamNI3[team] = w.ni3;
    t.NI3 += w.ni3;
    t.HomeRunExcess += w.homeExcess;
    t.TeamTravel[team] = w.travel;
    t.TotalDistance += w.travel;
  }
  CountLeagueRules(t);
}

void CountLeagueRules(Tournament& t) {
  const League& l = t.league;
  t.Repeats = t.SameVenuePairs = t.UnmirroredRounds = 0;
  if (!l.NoRepeat && l.Turns < 2 && !l.Mirrored) return;
  const int rounds = t.Rounds(), slots = t.Slots();
  // Per pair [lower club][higher club]: the last round it met in, its games,
  // and which of the two hosted (bit 1 the lower, bit 2 the higher).
  int lastRound[kMaxTeams + 1][kMaxTeams + 1] = {};
  int8_t games[kMaxTeams + 1][kMaxTeams + 1] = {}, hosts[kMaxTeams + 1][kMaxTeams + 1] = {};
  for (int k = 1; k <= rounds; ++k)
    for (int s = 1; s <= slots; ++s) {
      const GameSlot& c = t.Schedule[s][k];
      const int x = ClubA(c), y = ClubB(c);
      if (!x || !y || x == y) continue;
      const int a = std::min(x, y), b = std::max(x, y), host = VenueOf(c);
      if (l.NoRepeat && k > 1 && lastRound[a][b] == k - 1) ++t.Repeats;
      lastRound[a][b] = k;
      if (games[a][b] < 100) ++games[a][b];
      hosts[a][b] |= host == a ? 1 : host == b ? 2 : 0;
    }
  // Two games of a pair, both at one ground: counted once a pair.
  if (l.Turns == 2)
    for (int a = 1; a <= t.Teams(); ++a)
      for (int b = a + 1; b <= t.Teams(); ++b)
        if (games[a][b] >= 2 && hosts[a][b] != 3) ++t.SameVenuePairs;
  if (l.Mirrored) {
    const int half = rounds / 2;
    for (int k = 1; k <= half; ++k) {
      // Every game of round k comes back in round k + half with the grounds
      // exchanged, and that round holds no other game.
      int firstGames = 0, secondGames = 0;
      bool same = true;
      for (int s = 1; s <= slots; ++s) {
        const GameSlot& first = t.Schedule[s][k];
        secondGames += !IsEmpty(t.Schedule[s][k + half]);
        if (IsEmpty(first)) continue;
        ++firstGames;
        bool found = false;
        for (int u = 1; u <= slots && !found; ++u) {
          const GameSlot& second = t.Schedule[u][k + half];
          found = !IsEmpty(second) && HostOf(second) == GuestOf(first) && GuestOf(second) == HostOf(first);
        }
        same = same && found;
      }
      if (!same || firstGames != secondGames) ++t.UnmirroredRounds;
    }
  }
}

void ReevaluateTeam(Tournament& t, int32_t team) {
  if (team < 1 || team > t.Teams()) return;  // no club of the league (0 among them): nothing to walk
  t.NI3 -= t.TeamNI3[team];
  t.TotalDistance -= t.TeamTravel[team];
  const ClubWalk w = Walk(t, team, nullptr);
  t.TeamNI3[team] = w.ni3;
  t.NI3 += w.ni3;
  t.TeamTravel[team] = w.travel;
  t.TotalDistance += w.travel;
}

void ComputeObjective(Tournament& t, double weightNI2, double weightNI3) {
  t.FO = (t.NI2 * weightNI2 + (t.NI3 + t.LeagueBreaks()) * weightNI3) + t.TotalDistance;
}

}  // namespace zv
