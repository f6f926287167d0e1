// Per-club measures of a table. The km and NI3 come from the evaluation's own
// club walk; the counts of games, trips and runs from one pass in the same order.
#include "export/club_measures.h"

#include <algorithm>

#include "export/game_sides.h"
#include "solver/evaluate.h"

namespace zv {

std::vector<Visit> ClubGames(const Tournament& t, int32_t club) {
  std::vector<Visit> games;
  if (club < 1 || club > kTeams) return games;
  for (int k = 1; k <= kRounds; ++k)
    for (int l = 1; l <= kSlots; ++l) {
      const GameSlot& c = t.Schedule[l][k];
      if (!Concerns(c, club)) continue;
      const int32_t venue = VenueOf(c);
      games.push_back(Visit{k, l, venue, venue != club});
    }
  return games;
}

void MeasureClubs(const Tournament& t, ClubMeasures (&out)[kTeams + 1]) {
  out[0] = {};
  for (int32_t club = 1; club <= kTeams; ++club) {
    ClubMeasures m;
    const ClubWalk walk = WalkClub(t, club);
    m.km = walk.travel;
    m.NI3 = walk.ni3;
    int32_t run = 0, lastRound = 0, playedRounds = 0;
    for (const Visit& v : ClubGames(t, club)) {
      if (v.round != lastRound) ++playedRounds;
      lastRound = v.round;
      if (v.away) {
        ++m.away;
        if (run++ == 0) ++m.trips;
        m.longestAwayRun = std::max(m.longestAwayRun, run);
      } else {
        ++m.home;
        run = 0;
      }
    }
    m.byes = kRounds - playedRounds;
    out[club] = m;
  }
}

}  // namespace zv
