// The optimizer's checks on whole tables and the repair of surplus games that
// comes before its search.
#pragma once

#include <cstdint>
#include <functional>

#include "model/tournament.h"

namespace zv::optimize {

// Whether two tables hold the same games: the same pairs of clubs, whatever
// their rounds, slots and venues.
bool SameGames(const Table& a, const Table& b);

// Throws Error unless every pair of the league's clubs meets exactly once in
// its rounds and every other cell is empty: the tables the search works on.
void RequireRoundRobin(const Table& table, const LeagueShape& league);

// Of the 2002 league: moves games between rounds of a round-robin table (a trial moves a game to
// another round, into an empty cell or in exchange for the game there; a trial
// that raises the run's objective is rarely kept) until no club plays twice in
// one round. Stops after maxMoves trials, or when `stop` (polled every few
// milliseconds of work) says so. Returns whether no surplus game is left;
// *moves gets the trials made.
bool RepairSurplus(const Tournament& t, Table& table, uint64_t seed, uint64_t maxMoves,
                   uint64_t* moves, const std::function<bool()>& stop = {});

}  // namespace zv::optimize
