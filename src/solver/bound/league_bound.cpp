// Each club's cheapest trips over the other clubs' grounds, by a table over
// the subsets of grounds: the lowest ground of a subset starts a trip with
// up to run - 1 others, the rest is a smaller subset already solved (one
// variant with every trip closed, one with a single trip left open). The
// beam search's bound tables take the same table, every subset of it.
#include "solver/bound/league_bound.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace zv {

namespace {

constexpr int64_t kNone = std::numeric_limits<int64_t>::max() / 4;

}  // namespace

int64_t ClubTripTable(const int32_t* dist, int clubs, int c, int run, bool tripHome, uint32_t* out) {
  std::vector<int> g;  // local index -> club
  for (int v = 0; v < clubs; ++v)
    if (v != c) g.push_back(v);
  const int n = int(g.size());
  const auto d = [&](int a, int b) { return int64_t(dist[size_t(a) * size_t(clubs) + size_t(b)]); };
  const size_t states = size_t(1) << n;
  const bool openTrip = !tripHome;
  // closed[m]: all of m in closed trips; open[m]: the same with one trip left open.
  std::vector<int64_t> closed(states, kNone), open(openTrip ? states : 0, kNone);
  closed[0] = 0;
  for (size_t m = 1; m < states; ++m) {
    const int i = __builtin_ctzll(m);
    const size_t rest = m & ~(size_t(1) << i);
    const int a = g[size_t(i)];
    int64_t best = closed[rest] + 2 * d(c, a);
    int64_t bestOpen = openTrip ? std::min(open[rest] + 2 * d(c, a), closed[rest] + d(c, a)) : kNone;
    for (size_t r1 = rest; r1 && run >= 2; r1 &= r1 - 1) {
      const int j = __builtin_ctzll(r1);
      const int b = g[size_t(j)];
      const size_t less = rest & ~(size_t(1) << j);
      const int64_t loop = d(c, a) + d(a, b) + d(b, c);
      best = std::min(best, closed[less] + loop);
      if (openTrip)
        bestOpen = std::min({bestOpen, open[less] + loop, closed[less] + std::min(d(c, a), d(c, b)) + d(a, b)});
      for (size_t r2 = less & ~((size_t(2) << j) - 1); r2 && run >= 3; r2 &= r2 - 1) {
        const int k = __builtin_ctzll(r2);
        const int e = g[size_t(k)];
        const size_t least = less & ~(size_t(1) << k);
        // The three tours of three grounds, each either way round.
        const int64_t tour = std::min({d(c, a) + d(a, b) + d(b, e) + d(e, c), d(c, a) + d(a, e) + d(e, b) + d(b, c),
                                       d(c, b) + d(b, a) + d(a, e) + d(e, c)});
        best = std::min(best, closed[least] + tour);
        if (openTrip) {
          // A path from home through the three, ending anywhere.
          const int64_t path = std::min({d(c, a) + std::min(d(a, b) + d(b, e), d(a, e) + d(e, b)),
                                         d(c, b) + std::min(d(b, a) + d(a, e), d(b, e) + d(e, a)),
                                         d(c, e) + std::min(d(e, a) + d(a, b), d(e, b) + d(b, a))});
          bestOpen = std::min({bestOpen, open[least] + tour, closed[least] + path});
        }
      }
    }
    closed[m] = best;
    if (openTrip) open[m] = bestOpen;
  }
  if (out)
    for (size_t m = 0; m < states; ++m) {
      const int64_t v = openTrip ? std::min(closed[m], open[m]) : closed[m];
      out[m] = uint32_t(std::clamp<int64_t>(v, 0, std::numeric_limits<uint32_t>::max()));
    }
  return openTrip ? std::min(closed[states - 1], open[states - 1]) : closed[states - 1];
}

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
  std::vector<int32_t> dist(size_t(l.Clubs) * size_t(l.Clubs));
  for (int a = 0; a < l.Clubs; ++a)
    for (int b = 0; b < l.Clubs; ++b) dist[size_t(a) * size_t(l.Clubs) + size_t(b)] = TeamDistance(t, a + 1, b + 1);
  double sum = 0;
  for (int c = 0; c < l.Clubs; ++c) sum += double(ClubTripTable(dist.data(), l.Clubs, c, run, l.TripHomeAtEnd, nullptr));
  return sum;
}

}  // namespace zv
