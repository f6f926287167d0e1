// Per-club measures of a table, all from one pass of the club walk: the km
// and NI3 as the evaluation counts them, and the games, trips and runs.
#include "export/club_measures.h"

#include <algorithm>

#include "model/club_walk.h"

namespace zv {

std::vector<Visit> ClubGames(const Tournament& t, int32_t club) {
  std::vector<Visit> games;
  if (!IsClub(club)) return games;
  WalkSeason(t, club, [&](const Leg& leg) { games.push_back(Visit{leg.round, leg.slot, leg.venue, leg.away}); });
  return games;
}

void MeasureClubs(const Tournament& t, ClubMeasures (&out)[kMaxTeams + 1]) {
  out[0] = {};
  const int32_t maxAway = t.league.MaxAwayRun;
  for (int32_t club = 1; club <= t.Teams(); ++club) {
    ClubMeasures m;
    uint32_t km = 0;  // wraps like the evaluation's 32-bit travel
    int32_t playedRounds = 0, location = club;
    WalkSeason(t, club, [&](const Leg& leg) {
      km += uint32_t(leg.km);
      location = leg.to;
      if (leg.inRound == 1) ++playedRounds;
      if (leg.away) {
        ++m.away;
        if (leg.awayRun == 1) ++m.trips;
        if (maxAway > 0 && leg.awayRun > maxAway) ++m.NI3;
        m.longestAwayRun = std::max(m.longestAwayRun, leg.awayRun);
      } else {
        ++m.home;
      }
    });
    km += uint32_t(TripHomeKm(t, club, location));
    m.km = int32_t(km);
    m.byes = t.Rounds() - playedRounds;
    out[club] = m;
  }
}

}  // namespace zv
