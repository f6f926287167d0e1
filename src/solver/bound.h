// A proven lower bound on the total travel of any table without surplus games
// and without a third away game in a row, for the clubs and distances loaded.
#pragma once

#include "model/tournament.h"

namespace zv {

struct LowerBoundResult {
  double LowerBound = 0;  // km; no table with NI2 = NI3 = 0 travels less
  double Seconds = 0;     // wall time spent computing it
};

LowerBoundResult ComputeLowerBound(const Tournament& t);

}  // namespace zv
