// The form the optimizer's search works on: a table without surplus games as
// each club sees it, and the conversion from and to the table of cells.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/tournament.h"
#include "solver/search/optimize.h"

namespace zv::optimize {

// The most rounds the search holds: a set of rounds is one 64-bit word.
constexpr int kChainRounds = kOptimizerRounds;

// Games of a round have no order here (a club plays at most one of them), so
// slots are not kept.
struct ClubRounds {
  int clubs = 0;   // the league's clubs: rows 1..clubs
  int rounds = 0;  // the league's rounds: columns 1..rounds, at most kChainRounds
  uint8_t opponent[kMaxTeams + 1][kChainRounds + 1];  // 0: no game
  uint8_t venue[kMaxTeams + 1][kChainRounds + 1];     // the host club; 0: no game
};

// to = from, its rows 0..clubs only (the rest stay as they were).
inline void CopyRounds(const ClubRounds& from, ClubRounds& to) {
  to.clubs = from.clubs, to.rounds = from.rounds;
  const size_t rows = sizeof from.opponent[0] * (size_t(from.clubs) + 1);
  std::memcpy(to.opponent, from.opponent, rows);
  std::memcpy(to.venue, from.venue, rows);
}

// The table has no surplus games, and no game beyond the clubs and rounds given.
void ToClubRounds(const Table& table, int clubs, int rounds, ClubRounds& out);
void ToTable(const ClubRounds& rounds, Table& table);      // slots filled in club order

}  // namespace zv::optimize
