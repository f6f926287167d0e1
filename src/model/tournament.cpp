// Clearing routines of the shared data.
// Each touches exactly the items its name says, nothing else.
#include "model/tournament.h"

namespace zv {

void ClearTeamNames(Tournament& t) {
  for (int i = 1; i <= kTeams; ++i) t.TeamNames[i].clear();
}

void ClearDistances(Tournament& t) {
  for (int i = 1; i <= kTeams; ++i)
    for (int j = i + 1; j <= kTeams; ++j) t.Distances[i][j] = 0;
}

void ClearSchedule(Tournament& t) {
  for (int l = 1; l <= kSlots; ++l)
    for (int k = 1; k <= kRounds; ++k) {
      t.Schedule[l][k] = GameSlot{};
      t.SavedSchedule[l][k] = GameSlot{};
    }
}

void CopyTable(const Table& from, Table& to) {
  for (int l = 1; l <= kSlots; ++l)
    for (int k = 1; k <= kRounds; ++k) to[l][k] = from[l][k];
}

}  // namespace zv
