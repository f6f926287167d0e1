// The 2002 league's initial table: pairs (1,2), (1,3) ... (25,26) placed slot
// by slot, round by round, with one venue draw per cell visited (326 draws in
// all), so the generator's state after it is the specified one.
#include "solver/run2002/start_table.h"

#include "solver/run2002/random.h"

namespace zv {

void Generate2002Table(Tournament& t) {
  ClearSchedule(t);
  int32_t i = 1, j = 2;
  for (int l = 1; l <= kSlots; ++l) {
    for (int k = 1; k <= kRounds; ++k) {
      // The draw precedes the completion test, so the cell after the last
      // game still draws once: the generator's sequence depends on it.
      const int32_t sign = RandomReal(t) >= 0.5 ? 1 : -1;
      if (i == kTeams) return;
      t.Schedule[l][k] = GameSlot{sign * i, j};
      if (++j == kTeams + 1) {
        ++i;
        j = i + 1;
      }
    }
  }
}

}  // namespace zv
