// The 2002 championship as a league description.
#include "model/league.h"

namespace zv {

League League2002() { return League{}; }

bool Is2002(const League& l) {
  const League y = League2002();
  return l.Clubs == y.Clubs && l.Turns == y.Turns && l.Rounds == y.Rounds && l.Mirrored == y.Mirrored &&
         l.MaxAwayRun == y.MaxAwayRun && l.MaxHomeRun == y.MaxHomeRun && l.NoRepeat == y.NoRepeat &&
         l.TripHomeAtEnd == y.TripHomeAtEnd;
}

}  // namespace zv
