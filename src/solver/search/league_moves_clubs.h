// The league search's club moves (included by league_moves.h only).
#pragma once

namespace zv::league {

// Clubs a and b exchange their games of round r: each takes the other's
// opponent and ground; their own game, if they meet then, changes ground.
inline void SwapClubsInRound(Turn& x, int a, int b, int r) {
  const int oa = x.opp[a][r], ob = x.opp[b][r];
  if (oa != b) {
    x.opp[a][r] = uint8_t(ob);
    x.opp[b][r] = uint8_t(oa);
    if (oa) x.opp[oa][r] = uint8_t(b);
    if (ob) x.opp[ob][r] = uint8_t(a);
  }
  std::swap(x.home[a][r], x.home[b][r]);
}

// Two clubs exchange their whole schedules. Serves every league of three
// clubs or more.
inline bool DrawSchedules(const Shape& s, optimize::Rng& rng, Drawn& d) {
  d.move = Move::Schedules;
  std::tie(d.p1, d.p2) = TwoOf(rng, s.clubs);
  d.TouchAll(s.clubs);
  return true;
}
inline void ApplySchedules(Turn& x, const Shape& s, const Drawn& d) {
  for (int r = 1; r <= s.turnRounds; ++r) SwapClubsInRound(x, d.p1, d.p2, r);
}

// Two clubs exchange their games in a chain of rounds. Serves leagues of an
// even number of clubs, four or more.
inline bool DrawClubChain(const Turn& x, const Shape& s, optimize::Rng& rng, Drawn& d) {
  const int rounds = s.turnRounds;
  d.move = Move::ClubChain;
  const auto [a, b] = TwoOf(rng, s.clubs);
  d.p1 = a;
  d.p2 = b;
  bool in[kMaxRounds + 1] = {};
  d.size = 0;
  d.chain[d.size++] = 1 + rng.Below(rounds);
  in[d.chain[0]] = true;
  // Each club takes the other's game of a round in the chain; where it
  // already plays that opponent (at that ground, when pairs meet twice),
  // that round joins the chain, until no game is held twice.
  for (int i = 0; i < d.size; ++i) {
    const int q = d.chain[i];
    for (const auto& [club, other] : {std::pair{a, b}, std::pair{b, a}}) {
      int opponent = x.opp[other][q];
      if (opponent == club) opponent = other;
      if (!opponent) continue;
      const uint8_t role = x.home[other][q];
      for (int p = 1; p <= rounds; ++p)
        if (!in[p] && x.opp[club][p] == opponent && (s.meetings == 1 || x.home[club][p] == role)) {
          in[p] = true;
          d.chain[d.size++] = p;
        }
    }
  }
  if (d.size == rounds) return false;  // every round: the whole exchange, drawn above
  d.Touch(a);
  d.Touch(b);
  for (int i = 0; i < d.size; ++i) {
    d.Touch(x.opp[a][d.chain[i]]);
    d.Touch(x.opp[b][d.chain[i]]);
  }
  return true;
}
inline void ApplyClubChain(Turn& x, const Drawn& d) {
  for (int i = 0; i < d.size; ++i) SwapClubsInRound(x, d.p1, d.p2, d.chain[i]);
}

}  // namespace zv::league
