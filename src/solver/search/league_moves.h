// The league search's moves: what a move draws, the clubs it touches, and
// the dispatch by the league's shares (tuning.h). Each move is in a header of
// its own, saying which leagues it serves, and is included only by the
// search's one translation unit (league_search.cpp), so that the draws and
// changes are inlined into the chain's step. A move changes the season in
// place; made twice, it changes nothing: that is the undo.
#pragma once

#include <cstdint>
#include <tuple>
#include <utility>

#include "solver/search/league_season.h"
#include "solver/search/optimize_numbers.h"

namespace zv::league {

enum class Move { SecondOrder, Rounds, Grounds, Schedules, ClubChain, RoundChain };

// The drawn move: its kind, two clubs or rounds, the chain of rounds it
// moves, and the clubs it touches, [0..touched).
struct Drawn {
  Move move = Move::Rounds;
  int p1 = 0, p2 = 0, size = 0;
  int chain[kMaxRounds] = {};  // [0..size): rounds of a club chain
  int clubs[kMaxTeams] = {}, touched = 0;
  uint32_t mark[kMaxTeams + 1] = {}, stamp = 0;  // [club 1..N]: touched by the move stamped so

  void Begin() {
    touched = 0;
    ++stamp;
  }
  void Touch(int a) {
    if (!a || mark[a] == stamp) return;
    mark[a] = stamp;
    clubs[touched++] = a;
  }
  void TouchAll(int n) {
    touched = n;
    for (int a = 1; a <= n; ++a) clubs[a - 1] = a;
  }
};

// Two different numbers of 1..count (count >= 2), drawn in that order.
inline std::pair<int, int> TwoOf(optimize::Rng& rng, int count) {
  const int first = 1 + rng.Below(count);
  int second = 1 + rng.Below(count - 1);
  if (second >= first) ++second;
  return {first, second};
}

}  // namespace zv::league

#include "solver/search/league_moves_clubs.h"
#include "solver/search/league_moves_grounds.h"
#include "solver/search/league_moves_rounds.h"

namespace zv::league {

// Draws the next move by the shares of s.cut; false when the draw does not apply.
inline bool Draw(const Turn& x, const Shape& s, optimize::Rng& rng, Drawn& d) {
  const int n = s.clubs, rounds = s.turnRounds;
  const int kind = rng.Below(100);
  d.Begin();
  if (rounds >= 2 && kind < s.cut[0] && s.turns == 2 && !s.mirrored) return DrawSecondOrder(s, rng, d);
  if (rounds >= 2 && kind < s.cut[1]) return DrawRounds(s, rng, d);
  if (kind < s.cut[2]) return DrawGrounds(x, s, rng, d);
  if (kind < s.cut[3] && n >= 3) return DrawSchedules(s, rng, d);
  if (kind < s.cut[4] && n >= 4 && n % 2 == 0) return DrawClubChain(x, s, rng, d);
  if (rounds >= 2) return DrawRoundChain(x, s, rng, d);
  return false;
}

// Makes the drawn move; made twice, it changes nothing.
inline void Apply(Turn& x, const Shape& s, const Drawn& d) {
  switch (d.move) {
    case Move::SecondOrder: ApplySecondOrder(x, d); break;
    case Move::Rounds: ApplyRounds(x, s, d); break;
    case Move::Grounds: ApplyGrounds(x, s, d); break;
    case Move::Schedules: ApplySchedules(x, s, d); break;
    case Move::ClubChain: ApplyClubChain(x, d); break;
    case Move::RoundChain: ApplyRoundChain(x, d); break;
  }
}

}  // namespace zv::league
