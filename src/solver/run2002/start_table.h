// The 2002 league's initial table: the 325 pairs of clubs 1..26 in
// lexicographic order, placed slot by slot, each venue drawn at random.
#pragma once

#include "model/tournament.h"

namespace zv {

// Replaces t's table; the draws move the generator state on.
void Generate2002Table(Tournament& t);

}  // namespace zv
