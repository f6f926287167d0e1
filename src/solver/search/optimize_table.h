// The optimizer's checks on whole tables.
#pragma once

#include <cstdint>

#include "model/tournament.h"

namespace zv::optimize {

// Whether two tables hold the same games: the same pairs of clubs, whatever
// their rounds, slots and venues.
bool SameGames(const Table& a, const Table& b);

// Throws Error unless every pair of the league's clubs meets exactly once in
// its rounds and every other cell is empty: the tables the search works on.
void RequireRoundRobin(const Table& table, const LeagueShape& league);

}  // namespace zv::optimize
