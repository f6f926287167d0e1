// The league search's round moves (included by league_moves.h only).
#pragma once

namespace zv::league {

// Two rounds of the second turn exchanged in its order. Serves two turns
// not mirrored played in halves (the second turn's order is free there).
inline bool DrawSecondOrder(const Shape& s, optimize::Rng& rng, Drawn& d) {
  d.move = Move::SecondOrder;
  std::tie(d.p1, d.p2) = TwoOf(rng, s.turnRounds);
  d.TouchAll(s.clubs);
  return true;
}
inline void ApplySecondOrder(Turn& x, const Drawn& d) { std::swap(x.order[d.p1], x.order[d.p2]); }

// Two rounds exchanged (both turns follow). Serves every league.
inline bool DrawRounds(const Shape& s, optimize::Rng& rng, Drawn& d) {
  d.move = Move::Rounds;
  std::tie(d.p1, d.p2) = TwoOf(rng, s.turnRounds);
  d.TouchAll(s.clubs);
  return true;
}
inline void ApplyRounds(Turn& x, const Shape& s, const Drawn& d) {
  for (int a = 1; a <= s.clubs; ++a) {
    std::swap(x.opp[a][d.p1], x.opp[a][d.p2]);
    std::swap(x.home[a][d.p1], x.home[a][d.p2]);
  }
}

// Two rounds exchanged for a chain of clubs: a club, and every club its
// games in the two rounds pull along. Serves every league; a round of rest
// is a round like any other, so games move into it and out of it.
inline bool DrawRoundChain(const Turn& x, const Shape& s, optimize::Rng& rng, Drawn& d) {
  const int n = s.clubs;
  d.move = Move::RoundChain;
  std::tie(d.p1, d.p2) = TwoOf(rng, s.turnRounds);
  d.Touch(1 + rng.Below(n));
  for (int i = 0; i < d.touched; ++i)
    for (int r : {d.p1, d.p2}) d.Touch(x.opp[d.clubs[i]][r]);
  return d.touched != n;  // the whole round: the same as exchanging the rounds
}
inline void ApplyRoundChain(Turn& x, const Drawn& d) {
  for (int i = 0; i < d.touched; ++i) {
    const int a = d.clubs[i];
    std::swap(x.opp[a][d.p1], x.opp[a][d.p2]);
    std::swap(x.home[a][d.p1], x.home[a][d.p2]);
  }
}

}  // namespace zv::league
