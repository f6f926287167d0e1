// The league search's ground move (included by league_moves.h only).
#pragma once

namespace zv::league {

// A pair's grounds exchanged, in both its games where it meets twice.
// Serves every league.
inline bool DrawGrounds(const Turn& x, const Shape& s, optimize::Rng& rng, Drawn& d) {
  d.move = Move::Grounds;
  d.p1 = 1 + rng.Below(s.clubs);
  d.p2 = x.opp[d.p1][1 + rng.Below(s.turnRounds)];
  if (!d.p2) return false;
  d.Touch(d.p1);
  d.Touch(d.p2);
  return true;
}
inline void ApplyGrounds(Turn& x, const Shape& s, const Drawn& d) {
  for (int q = 1; q <= s.turnRounds; ++q)
    if (x.opp[d.p1][q] == d.p2) {
      x.home[d.p1][q] ^= 1;
      x.home[d.p2][q] ^= 1;
    }
}

}  // namespace zv::league
