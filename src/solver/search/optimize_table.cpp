// Whole-table checks of the optimizer.
#include "solver/search/optimize_table.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "model/error.h"

namespace zv::optimize {


bool SameGames(const Table& a, const Table& b) {
  // Each pair of clubs at most once in a table we accept, so compare pair counts.
  int count[kMaxTeams + 1][kMaxTeams + 1] = {};
  for (int k = 1; k <= kMaxRounds; ++k)
    for (int l = 1; l <= kMaxSlots; ++l) {
      const GameSlot& x = a[l][k];
      const GameSlot& y = b[l][k];
      if (x.TeamA && (ClubA(x) > kMaxTeams || x.TeamB > kMaxTeams || x.TeamB < 0)) return false;
      if (y.TeamA && (ClubA(y) > kMaxTeams || y.TeamB > kMaxTeams || y.TeamB < 0)) return false;
      if (x.TeamA) ++count[std::min(ClubA(x), int(x.TeamB))][std::max(ClubA(x), int(x.TeamB))];
      if (y.TeamA) --count[std::min(ClubA(y), int(y.TeamB))][std::max(ClubA(y), int(y.TeamB))];
      if ((x.TeamA == 0) != (x.TeamB == 0) || (y.TeamA == 0) != (y.TeamB == 0)) return false;
    }
  for (const auto& row : count)
    for (int c : row)
      if (c) return false;
  return true;
}

void RequireRoundRobin(const Table& table, const LeagueShape& league) {
  const int clubs = league.Clubs;
  int seen[kMaxTeams + 1][kMaxTeams + 1] = {};
  for (int k = 1; k <= kMaxRounds; ++k)
    for (int l = 1; l <= kMaxSlots; ++l) {
      const GameSlot& c = table[l][k];
      if (c.TeamA == 0 && c.TeamB == 0) continue;
      const int64_t a = c.TeamA < 0 ? -int64_t(c.TeamA) : c.TeamA, b = c.TeamB;
      if (a < 1 || a > clubs || b < 1 || b > clubs || a == b || k > league.Rounds || l > league.Slots())
        throw Error(Message(MessageId::GameWithoutTwoClubs));
      ++seen[std::min(a, b)][std::max(a, b)];
    }
  for (int x = 1; x <= clubs; ++x)
    for (int y = x + 1; y <= clubs; ++y)
      if (seen[x][y] != 1)
        throw Error(Message(MessageId::NotEveryPairOnce));
}

}  // namespace zv::optimize
