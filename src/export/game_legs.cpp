// The per-cell legs of every club's walk, kept per game so that an export can
// show the km each game costs its sides.
#include "export/game_legs.h"

#include "model/club_walk.h"

namespace zv {

void ComputeLegs(const Tournament& t, CellLegs& legs) {
  legs = CellLegs{};
  for (int32_t club = 1; club <= t.Teams(); ++club) {
    Leg last;
    WalkSeason(t, club, [&](const Leg& leg) {
      legs.km[leg.slot][leg.round][club] = leg.km;
      last = leg;
    });
    if (last.round > 0) legs.km[last.slot][last.round][club] += TripHomeKm(t, club, last.to);
  }
}

}  // namespace zv
