// The optimizer's round moves: one chain of games exchanged between two
// rounds, often guided to pair two away games into one trip, two whole
// rounds exchanged, and one round moved to another place. Serve every
// league of one turn with rounds to spare: a chain between two rounds ends at
// a club resting in one of them, so rests are what let it close short of
// the whole round.
#include "solver/search/optimize_chain.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zv::optimize {

namespace {

constexpr int kMixTotal = 1000;
constexpr int kGuided = 900;       // of kMixTotal round-chain moves, guided ones
constexpr int kGuideTieSpread = 64;  // random tie-break among equally near venues
// Larger chains are rarely kept and cost a walk per club.
constexpr int kMaxChain = 6;
constexpr int kMaxShift = 8;  // places a round moves at most; the rounds between follow

void ExchangeRounds(ClubRounds& r, int club, int round1, int round2) {
  std::swap(r.opponent[club][round1], r.opponent[club][round2]);
  std::swap(r.venue[club][round1], r.venue[club][round2]);
}

}  // namespace

// The games of two rounds form paths and cycles through the clubs (each club
// has at most one game in each round); exchanging the rounds of one such
// component keeps every club at one game per round.
bool Chain::TryRoundChain(double temperature) {
  const int start = rng_.Below(clubs_) + 1, round1 = rng_.Below(rounds_) + 1;
  if (now_.opponent[start][round1] == 0) return false;
  int round2 = OtherRound(round1);
  const int host = now_.venue[start][round1];
  if (host != start && rng_.Below(kMixTotal) < kGuided) {
    // Guided: this away game goes next to the club's away game at the venue
    // nearest to this one, so that the two can become one trip.
    int nearest = 0;
    int64_t best = INT64_MAX;
    for (RoundSet away = awayRounds_[start] & ~RoundBit(round1); away; away &= away - 1) {
      const int k = std::countr_zero(away);
      const int v = now_.venue[start][k];
      const int64_t d = dist_[v][host] * kGuideTieSpread + rng_.Below(kGuideTieSpread);
      if (d < best) best = d, nearest = k;
    }
    if (nearest == 0) return false;
    round2 = nearest + (rng_.Below(2) ? 1 : -1);
    if (round2 < 1 || round2 > rounds_ || round2 == round1) return false;
  }
  BeginTrial(RoundBit(round1) | RoundBit(round2));
  // touched_ doubles as the work list: every club in it brings in its
  // opponents of both rounds.
  Touch(start);
  for (int i = 0; i < nTouched_; ++i) {
    const int x = touched_[i];
    if (now_.opponent[x][round1]) Touch(now_.opponent[x][round1]);
    if (now_.opponent[x][round2]) Touch(now_.opponent[x][round2]);
    if (nTouched_ > kMaxChain) return false;
  }
  if (rules_)
    for (int i = 0; i < nTouched_; ++i)
      if (Locked(touched_[i], round1) || Locked(touched_[i], round2)) return false;
  for (int i = 0; i < nTouched_; ++i) ExchangeRounds(now_, touched_[i], round1, round2);
  return Settle(temperature);
}

bool Chain::TryWholeRounds(double temperature) {
  const int round1 = rng_.Below(rounds_) + 1, round2 = OtherRound(round1);
  if (rules_)
    for (int x = 1; x <= clubs_; ++x)
      if (Locked(x, round1) || Locked(x, round2)) return false;
  BeginTrial(RoundBit(round1) | RoundBit(round2));
  for (int x = 1; x <= clubs_; ++x)
    if (now_.opponent[x][round1] || now_.opponent[x][round2]) {
      Touch(x);
      ExchangeRounds(now_, x, round1, round2);
    }
  return Settle(temperature);
}

// Round `from` moves to place `to`; the rounds between move one place towards
// `from`. Every club's order changes only inside that span.
bool Chain::TryShiftRound(double temperature) {
  const int from = rng_.Below(rounds_) + 1;
  int to = from + rng_.Below(2 * kMaxShift + 1) - kMaxShift;
  if (to < 1 || to > rounds_ || to == from) return false;
  const int lo = std::min(from, to), hi = std::max(from, to);
  if (rules_)
    for (int x = 1; x <= clubs_; ++x)
      for (int k = lo; k <= hi; ++k)
        if (Locked(x, k)) return false;
  BeginTrial(allRounds_ & ~(RoundBit(lo) - 1) & ((RoundBit(hi) << 1) - 1));
  for (int x = 1; x <= clubs_; ++x) {
    Touch(x);
    uint8_t* o = now_.opponent[x];
    uint8_t* v = now_.venue[x];
    if (from < to) {
      std::rotate(o + from, o + from + 1, o + to + 1);
      std::rotate(v + from, v + from + 1, v + to + 1);
    } else {
      std::rotate(o + to, o + from, o + from + 1);
      std::rotate(v + to, v + from, v + from + 1);
    }
  }
  return Settle(temperature);
}

}  // namespace zv::optimize
