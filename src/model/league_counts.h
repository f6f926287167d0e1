// The counts of the rules only some leagues have, named once for every place
// that shows them: the measure lines, the reports and the windows.
#pragma once

#include <cstdint>

#include "model/tournament.h"

namespace zv {

// The counts of the rules only some leagues have, by name, each where league
// l has that rule: f(name, count) in a fixed order.
template <class F>
void ForEachLeagueCount(const League& l, const Measures& m, F&& f) {
  if (l.MaxHomeRun > 0) f("HomeRunExcess", m.HomeRunExcess);
  if (l.NoRepeat) f("Repeats", m.Repeats);
  if (l.Turns == 2) f("SameVenuePairs", m.SameVenuePairs);
  if (l.Mirrored) f("UnmirroredRounds", m.UnmirroredRounds);
}

}  // namespace zv
