// The form the optimizer's search works on: a table without surplus games as
// each club sees it, and the conversion from and to the table of cells.
#pragma once

#include <cstdint>

#include "model/tournament.h"

namespace zv::optimize {

// Games of a round have no order here (a club plays at most one of them), so
// slots are not kept.
struct ClubRounds {
  uint8_t opponent[kTeams + 1][kRounds + 1];  // 0: no game
  uint8_t venue[kTeams + 1][kRounds + 1];     // the host club; 0: no game
};

void ToClubRounds(const Table& table, ClubRounds& rounds);  // the table has no surplus games
void ToTable(const ClubRounds& rounds, Table& table);      // slots filled in club order

}  // namespace zv::optimize
