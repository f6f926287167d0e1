// Each club's cheapest trips over the other clubs' grounds, by a table over
// the subsets of grounds: the lowest ground of a subset starts a trip with
// up to run - 1 others, the rest is a smaller subset already solved.
#include "solver/bound/league_bound.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace zv {

namespace {

constexpr int64_t kNone = std::numeric_limits<int64_t>::max() / 4;

// One club's travel at least: its grounds g[0..n-1] visited from home h.
int64_t ClubBound(const Tournament& t, int h, const std::vector<int>& g, int run, bool openTrip) {
  const int n = int(g.size());
  const auto d = [&](int a, int b) { return int64_t(TeamDistance(t, a, b)); };
  const size_t states = size_t(1) << n;
  // closed[m]: all of m in closed trips; open[m]: the same with one trip left open.
  std::vector<int64_t> closed(states, kNone), open(openTrip ? states : 0, kNone);
  closed[0] = 0;
  for (size_t m = 1; m < states; ++m) {
    const int i = __builtin_ctzll(m);
    const size_t rest = m & ~(size_t(1) << i);
    const int a = g[size_t(i)];
    int64_t best = closed[rest] + 2 * d(h, a);
    int64_t bestOpen = openTrip ? std::min(open[rest] + 2 * d(h, a), closed[rest] + d(h, a)) : kNone;
    for (size_t r1 = rest; r1 && run >= 2; r1 &= r1 - 1) {
      const int j = __builtin_ctzll(r1);
      const int b = g[size_t(j)];
      const size_t less = rest & ~(size_t(1) << j);
      const int64_t loop = d(h, a) + d(a, b) + d(b, h);
      best = std::min(best, closed[less] + loop);
      if (openTrip)
        bestOpen = std::min({bestOpen, open[less] + loop,
                             closed[less] + std::min(d(h, a), d(h, b)) + d(a, b)});
      for (size_t r2 = less & ~((size_t(2) << j) - 1); r2 && run >= 3; r2 &= r2 - 1) {
        const int k = __builtin_ctzll(r2);
        const int c = g[size_t(k)];
        const size_t least = less & ~(size_t(1) << k);
        // The three tours of three grounds, each either way round.
        const int64_t tour = std::min({d(h, a) + d(a, b) + d(b, c) + d(c, h), d(h, a) + d(a, c) + d(c, b) + d(b, h),
                                       d(h, b) + d(b, a) + d(a, c) + d(c, h)});
        best = std::min(best, closed[least] + tour);
        if (openTrip) {
          // A path from home through the three, ending anywhere.
          const int64_t path = std::min({d(h, a) + d(a, b) + d(b, c), d(h, a) + d(a, c) + d(c, b),
                                         d(h, b) + d(b, a) + d(a, c), d(h, b) + d(b, c) + d(c, a),
                                         d(h, c) + d(c, a) + d(a, b), d(h, c) + d(c, b) + d(b, a)});
          bestOpen = std::min({bestOpen, open[least] + tour, closed[least] + path});
        }
      }
    }
    closed[m] = best;
    if (openTrip) open[m] = bestOpen;
  }
  const int64_t all = closed[states - 1];
  return openTrip ? std::min(all, open[states - 1]) : all;
}

}  // namespace

Message WhyNoTripBound(const League& l) {
  if (l.Turns != 2) return Message(MessageId::NoBoundOneTurn);
  if (l.MaxAwayRun < 1 || l.MaxAwayRun > 3) return Message(MessageId::NoBoundLongRuns);
  if (l.Clubs - 1 > kTripBoundMaxOpponents) return Message(MessageId::NoBoundManyClubs, kTripBoundMaxOpponents + 1);
  return Message();
}

std::optional<double> TripBound(const Tournament& t) {
  const League& l = t.league;
  const int run = l.MaxAwayRun;
  if (!WhyNoTripBound(l).empty()) return std::nullopt;
  double sum = 0;
  for (int h = 1; h <= l.Clubs; ++h) {
    std::vector<int> grounds;
    for (int v = 1; v <= l.Clubs; ++v)
      if (v != h) grounds.push_back(v);
    sum += double(ClubBound(t, h, grounds, run, !l.TripHomeAtEnd));
  }
  return sum;
}

}  // namespace zv
