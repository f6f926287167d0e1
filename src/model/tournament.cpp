// Clearing routines of the shared data.
// Each touches exactly the items its name says, nothing else.
#include "model/tournament.h"

namespace zv {

void ClearTeamNames(Tournament& t) {
  for (int i = 1; i <= kMaxTeams; ++i) t.TeamNames[i].clear();
}

void ClearDistances(Tournament& t) {
  for (int i = 1; i <= kMaxTeams; ++i)
    for (int j = i + 1; j <= kMaxTeams; ++j) t.Distances[i][j] = 0;
}

void ClearSchedule(Tournament& t) {
  for (int l = 1; l <= kMaxSlots; ++l)
    for (int k = 1; k <= kMaxRounds; ++k) {
      t.Schedule[l][k] = GameSlot{};
      t.SavedSchedule[l][k] = GameSlot{};
    }
}

void CopyTable(const Table& from, Table& to) {
  for (int l = 1; l <= kMaxSlots; ++l)
    for (int k = 1; k <= kMaxRounds; ++k) to[l][k] = from[l][k];
}

}  // namespace zv
