// The initial table. For the 2002 championship: the 325 pairs of clubs 1..26
// in lexicographic order, placed slot by slot, each venue drawn at random.
// For any other league: a round robin by the circle method, with venues that
// alternate, the second turn mirroring the first.
#pragma once

#include "model/tournament.h"

namespace zv {

void GenerateInitialSolution(Tournament& t);

// The circle method's table for t.league (no draws): clubs 1..N-1 turn
// around club N (or a rest, for an odd N) over the first turn's rounds.
void GenerateRoundRobin(Tournament& t);

}  // namespace zv
