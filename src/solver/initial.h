// The initial table: the 325 pairs of clubs 1..26 in lexicographic order,
// placed slot by slot, each venue drawn at random.
#pragma once

#include "model/tournament.h"

namespace zv {

void GenerateInitialSolution(Tournament& t);

}  // namespace zv
