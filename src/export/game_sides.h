// How the exports read a cell: which club plays in it, at whose venue, and the
// km each side is charged there, following the evaluation's club walk.
#pragma once

#include <cstdint>

#include "model/tournament.h"

namespace zv {

// The venue is the model's VenueOf and a club's games those it Concerns, as
// the walk takes them. The visiting side, unlike GuestOf, is TeamB of a cell
// whose host is no club (TeamA 0), since the walk counts that as its away game.
inline int32_t WalkVisitor(const GameSlot& c) {
  return c.TeamA > 0 ? c.TeamB : (c.TeamA < 0 ? int32_t(0u - uint32_t(c.TeamA)) : c.TeamB);
}
// A cell the walk counts for some club: any cell with a side that is a club.
inline bool WalkHasGame(const GameSlot& c) { return c.TeamA != 0 || c.TeamB != 0; }

// The km charged at each cell: the leg a club travels to reach an away game,
// or the trip home it makes for a home game. The sum over a club's cells is
// its WalkClub travel (both wrap like the 32-bit integer it is).
struct CellLegs {
  // [slot][round][club]: km charged to club at that cell, 0 where it does not play.
  int32_t km[kSlots + 1][kRounds + 1][kTeams + 1] = {};
};
void ComputeLegs(const Tournament& t, CellLegs& legs);

}  // namespace zv
