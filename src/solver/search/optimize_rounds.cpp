// Conversion between the table of cells and each club's opponent and venue per round.
#include "solver/search/optimize_rounds.h"

#include <cstring>

namespace zv::optimize {

void ToClubRounds(const Table& table, int clubs, int roundCount, ClubRounds& rounds) {
  std::memset(rounds.opponent, 0, sizeof rounds.opponent);
  std::memset(rounds.venue, 0, sizeof rounds.venue);
  rounds.clubs = clubs;
  rounds.rounds = roundCount;
  for (int k = 1; k <= roundCount; ++k)
    for (int l = 1; l <= clubs / 2; ++l) {
      const GameSlot& c = table[l][k];
      if (c.TeamA == 0) continue;
      const int a = ClubA(c), b = c.TeamB, host = HostOf(c);
      rounds.opponent[a][k] = uint8_t(b);
      rounds.opponent[b][k] = uint8_t(a);
      rounds.venue[a][k] = rounds.venue[b][k] = uint8_t(host);
    }
}

void ToTable(const ClubRounds& rounds, Table& table) {
  std::memset(&table, 0, sizeof(Table));
  for (int k = 1; k <= rounds.rounds; ++k) {
    int slot = 1;
    for (int x = 1; x <= rounds.clubs; ++x) {
      const int y = rounds.opponent[x][k];
      if (y <= x) continue;  // no game, or listed with its lower club
      table[slot++][k] = rounds.venue[x][k] == x ? GameSlot{x, y} : GameSlot{-x, y};
    }
  }
}

}  // namespace zv::optimize
