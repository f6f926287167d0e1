// The repair of surplus games that comes before the search of a 2002 table.
#pragma once

#include <cstdint>
#include <functional>

#include "model/tournament.h"

namespace zv::optimize {

// Moves games between rounds of a 2002 round-robin table (a trial moves a
// game to another round, into an empty cell or in exchange for the game
// there; a trial that raises the run's objective is rarely kept) until no club plays twice in
// one round. Stops after maxMoves trials, or when `stop` (polled every few
// milliseconds of work) says so. Returns whether no surplus game is left;
// *moves gets the trials made.
bool RepairSurplus(const Tournament& t, Table& table, uint64_t seed, uint64_t maxMoves,
                   uint64_t* moves, const std::function<bool()>& stop = {});

}  // namespace zv::optimize
