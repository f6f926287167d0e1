// The optimizer's club move: two clubs exchange their games against a chain
// of common opponents. Serves every league of one turn with rounds to spare
// (the one-turn chain's, the 2002 league among them).
#include "solver/search/optimize_chain.h"

#include <cstdint>

namespace zv::optimize {

namespace {

constexpr int kGuideTieSpread = 64;  // random tie-break among equally near clubs
constexpr int kMaxTeamChain = 6;     // opponents in a chain; longer ones are rarely kept

}  // namespace

// For every y of the chain the games (a, y) and (b, y) exchange rounds, and y
// keeps its venue in each round. Club a then plays in the rounds where b met
// those opponents, so a's game there joins the chain, and so on until it
// closes or meets a round where the other club has no game.
bool Chain::TryTeamChain(double temperature) {
  const int a = rng_.Below(clubs_) + 1;
  int b;
  if (rng_.Below(2)) {
    b = rng_.Below(clubs_ - 1) + 1;
    if (b >= a) ++b;
  } else {  // a neighbour: their exchange changes little for the two
    b = 0;
    int64_t best = INT64_MAX;
    for (int x = 1; x <= clubs_; ++x) {
      if (x == a) continue;
      const int64_t d = dist_[a][x] * kGuideTieSpread + rng_.Below(kGuideTieSpread);
      if (d < best) best = d, b = x;
    }
  }
  const int start = rng_.Below(clubs_) + 1;
  if (start == a || start == b) return false;
  // The chain is built under a stamp of its own, before the trial's.
  ++stamp_;
  int n = 0;
  clubStamp_[start] = stamp_;
  chain_[n++] = start;
  for (int i = 0; i < n; ++i) {
    const int y = chain_[i];
    chainA_[i] = roundOf_[a][y];
    chainB_[i] = roundOf_[b][y];
    for (const int z : {int(now_.opponent[a][chainB_[i]]), int(now_.opponent[b][chainA_[i]])}) {
      if (z == 0 || clubStamp_[z] == stamp_) continue;
      if (n >= kMaxTeamChain) return false;
      clubStamp_[z] = stamp_;
      chain_[n++] = z;
    }
  }
  RoundSet rounds = 0;
  for (int i = 0; i < n; ++i) {
    const int y = chain_[i], ra = chainA_[i], rb = chainB_[i];
    rounds |= RoundBit(ra) | RoundBit(rb);
    if (Locked(a, ra) || Locked(b, rb)) return false;
    const int hostA = now_.venue[y][ra] == y ? y : b;  // the new host of (b, y)
    const int hostB = now_.venue[y][rb] == y ? y : a;  // the new host of (a, y)
    if ((FixedHost(b, y) && FixedHost(b, y) != hostA) || (FixedHost(a, y) && FixedHost(a, y) != hostB))
      return false;
  }
  BeginTrial(rounds);
  Touch(a);
  Touch(b);
  for (int i = 0; i < n; ++i) Touch(chain_[i]);
  for (int i = 0; i < n; ++i) {
    now_.opponent[a][chainA_[i]] = now_.venue[a][chainA_[i]] = 0;
    now_.opponent[b][chainB_[i]] = now_.venue[b][chainB_[i]] = 0;
  }
  for (int i = 0; i < n; ++i) {
    const int y = chain_[i], ra = chainA_[i], rb = chainB_[i];
    const uint8_t hostA = now_.venue[y][ra] == y ? uint8_t(y) : uint8_t(b);
    const uint8_t hostB = now_.venue[y][rb] == y ? uint8_t(y) : uint8_t(a);
    now_.opponent[y][ra] = uint8_t(b), now_.opponent[b][ra] = uint8_t(y);
    now_.venue[y][ra] = now_.venue[b][ra] = hostA;
    now_.opponent[y][rb] = uint8_t(a), now_.opponent[a][rb] = uint8_t(y);
    now_.venue[y][rb] = now_.venue[a][rb] = hostB;
  }
  return Settle(temperature);
}

}  // namespace zv::optimize
