// The optimizer's venue moves: one game's venue flipped, or two of one club's.
// Serve every league of one turn with rounds to spare; with the relaxation's
// venues pinned only the pairs of one state (distance 0) still flip.
#include "solver/search/optimize_chain.h"

namespace zv::optimize {

namespace {

void FlipGame(ClubRounds& r, int club, int round) {
  const int other = r.opponent[club][round];
  const uint8_t host = uint8_t(r.venue[club][round] == club ? other : club);
  r.venue[club][round] = r.venue[other][round] = host;
}

}  // namespace

bool Chain::TryFlip(double temperature) {
  const int club = rng_.Below(clubs_) + 1, round = rng_.Below(rounds_) + 1;
  const int other = now_.opponent[club][round];
  if (other == 0 || FixedHost(club, other)) return false;
  BeginTrial(RoundBit(round));
  Touch(club);
  Touch(other);
  FlipGame(now_, club, round);
  return Settle(temperature);
}

// With one home and one away game, the club's home and away counts stay.
bool Chain::TryFlipPair(double temperature) {
  const int club = rng_.Below(clubs_) + 1, round1 = rng_.Below(rounds_) + 1;
  const int round2 = OtherRound(round1);
  const int other1 = now_.opponent[club][round1], other2 = now_.opponent[club][round2];
  if (other1 == 0 || other2 == 0 || FixedHost(club, other1) || FixedHost(club, other2))
    return false;
  BeginTrial(RoundBit(round1) | RoundBit(round2));
  Touch(club);
  Touch(other1);
  Touch(other2);
  FlipGame(now_, club, round1);
  FlipGame(now_, club, round2);
  return Settle(temperature);
}

}  // namespace zv::optimize
