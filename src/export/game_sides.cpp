// The per-cell legs of every club's walk: the evaluation's rules, kept per game
// so that an export can show the km each game costs its sides.
#include "export/game_sides.h"

namespace zv {

void ComputeLegs(const Tournament& t, CellLegs& legs) {
  legs = CellLegs{};
  for (int32_t club = 1; club <= kTeams; ++club) {
    int32_t streak = 0, location = club;
    for (int k = 1; k <= kRounds; ++k)
      for (int l = 1; l <= kSlots; ++l) {
        const GameSlot& c = t.Schedule[l][k];
        if (!Concerns(c, club)) continue;
        const int32_t host = VenueOf(c);
        int32_t leg = 0;
        if (host != club) {
          if (streak == 0) location = club;
          leg = TeamDistance(t, location, host);
          location = host;
          ++streak;
        } else {
          if (streak > 0) leg = TeamDistance(t, location, club);
          streak = 0;
          location = club;
        }
        legs.km[l][k][club] = leg;
      }
  }
}

}  // namespace zv
