// The km each game costs its sides, from the club walk: the leg a club travels
// to reach an away game, or the trip home it makes for a home game.
#pragma once

#include <cstdint>

#include "model/tournament.h"

namespace zv {

// The sum over a club's cells is its WalkClub travel (both wrap like the
// 32-bit integer it is).
struct CellLegs {
  // [slot][round][club]: km charged to club at that cell, 0 where it does not play.
  int32_t km[kSlots + 1][kRounds + 1][kTeams + 1] = {};
};
void ComputeLegs(const Tournament& t, CellLegs& legs);

}  // namespace zv
