// The km each game costs its sides, from the club walk: the leg a club travels
// to reach an away game, or the trip home it makes for a home game.
#pragma once

#include <cstdint>

#include "model/tournament.h"

namespace zv {

// The sum over a club's cells is its WalkClub travel (both wrap like the
// 32-bit integer it is): where the league counts the trip home after a final
// run of away games, that trip is charged to the club's last game.
struct CellLegs {
  // [slot][round][club]: km charged to club at that cell, 0 where it does not play.
  int32_t km[kMaxSlots + 1][kMaxRounds + 1][kMaxTeams + 1] = {};
};
void ComputeLegs(const Tournament& t, CellLegs& legs);

}  // namespace zv
