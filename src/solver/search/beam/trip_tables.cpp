// The tables over subsets of grounds. The whole season's sets: the lowest
// ground of a set starts a trip with up to run - 1 others, the rest of the
// set is a smaller one already solved (one variant with every trip closed,
// one with a single trip left open). The sets from a ground part way through
// a trip: go home and take the season's value, or go on to one more ground
// of the set while the run allows, one run length after the other.
#include "solver/search/beam/trip_tables.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#include "model/error.h"

namespace zv::beam {

namespace {

constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max() / 4;

uint32_t Clamp(uint64_t v) { return uint32_t(std::min<uint64_t>(v, std::numeric_limits<uint32_t>::max())); }

// Club c's season values for every set of its opponents into out[set].
void BaseOf(const TripTables& T, int c, uint32_t* out) {
  const int n = T.clubs - 1, run = T.run;
  std::vector<int> g;  // local index -> club
  for (int v = 0; v < T.clubs; ++v)
    if (v != c) g.push_back(v);
  const auto d = [&](int a, int b) { return uint64_t(T.D(a, b)); };
  const size_t states = size_t(1) << n;
  const bool open = !T.tripHome;
  std::vector<uint64_t> closed(states, kNone), opened(open ? states : 0, kNone);
  closed[0] = 0;
  if (open) opened[0] = 0;
  for (size_t m = 1; m < states; ++m) {
    const int i = __builtin_ctzll(m);
    const size_t rest = m & ~(size_t(1) << i);
    const int a = g[size_t(i)];
    uint64_t best = closed[rest] + 2 * d(c, a);
    uint64_t bestOpen = open ? std::min(opened[rest] + 2 * d(c, a), closed[rest] + d(c, a)) : kNone;
    for (size_t r1 = rest; r1 && run >= 2; r1 &= r1 - 1) {
      const int j = __builtin_ctzll(r1);
      const int b = g[size_t(j)];
      const size_t less = rest & ~(size_t(1) << j);
      const uint64_t loop = d(c, a) + d(a, b) + d(b, c);
      best = std::min(best, closed[less] + loop);
      if (open) bestOpen = std::min({bestOpen, opened[less] + loop, closed[less] + std::min(d(c, a), d(c, b)) + d(a, b)});
      for (size_t r2 = less & ~((size_t(2) << j) - 1); r2 && run >= 3; r2 &= r2 - 1) {
        const int k = __builtin_ctzll(r2);
        const int e = g[size_t(k)];
        const size_t least = less & ~(size_t(1) << k);
        const uint64_t tour = std::min({d(c, a) + d(a, b) + d(b, e) + d(e, c), d(c, a) + d(a, e) + d(e, b) + d(b, c),
                                        d(c, b) + d(b, a) + d(a, e) + d(e, c)});
        best = std::min(best, closed[least] + tour);
        if (open) {
          // Three grounds from home, ending at any of them: the cheapest of
          // the three middle grounds' paths.
          const uint64_t path = std::min({d(c, a) + std::min(d(a, b) + d(b, e), d(a, e) + d(e, b)),
                                          d(c, b) + std::min(d(b, a) + d(a, e), d(b, e) + d(e, a)),
                                          d(c, e) + std::min(d(e, a) + d(a, b), d(e, b) + d(b, a))});
          bestOpen = std::min({bestOpen, opened[least] + tour, closed[least] + path});
        }
      }
    }
    closed[m] = best;
    if (open) opened[m] = bestOpen;
  }
  for (size_t m = 0; m < states; ++m) out[m] = Clamp(open ? std::min(closed[m], opened[m]) : closed[m]);
}

// Club c's values part way through a trip, for k = run-1 down to 1.
void ContOf(const TripTables& T, int c, uint32_t* out) {
  const int n = T.clubs - 1, run = T.run;
  const size_t states = T.subsets;
  const uint32_t* b = &T.base[size_t(c) * states];
  std::vector<int> g;
  for (int v = 0; v < T.clubs; ++v)
    if (v != c) g.push_back(v);
  const auto level = [&](int k) { return out + size_t(k - 1) * size_t(n) * states; };
  for (int k = run - 1; k >= 1; --k) {
    uint32_t* here = level(k);
    const uint32_t* next = k + 1 < run ? level(k + 1) : nullptr;
    for (int p = 0; p < n; ++p) {
      const int pc = g[size_t(p)];
      const uint64_t home = T.D(pc, c), end = T.tripHome ? home : 0;
      uint32_t* row = here + size_t(p) * states;
      for (size_t s = 0; s < states; ++s) {
        if (s >> p & 1) continue;
        uint64_t v = s ? home + b[s] : end;
        for (size_t r = s; r; r &= r - 1) {
          const int j = __builtin_ctzll(r);
          const size_t less = s & ~(size_t(1) << j);
          const int jc = g[size_t(j)];
          uint64_t after;
          if (next) {
            after = next[size_t(j) * states + less];
          } else {
            const uint64_t back = T.D(jc, c);
            after = less ? back + b[less] : (T.tripHome ? back : 0);
          }
          v = std::min(v, uint64_t(T.D(pc, jc)) + after);
        }
        row[s] = Clamp(v);
      }
    }
  }
}

template <typename Work>
void OnThreads(int threads, int count, Work&& work) {
  std::atomic<int> next{0};
  const auto loop = [&] {
    for (int i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  try {
    for (int i = 1; i < std::min(threads, count); ++i) pool.emplace_back(loop);
  } catch (const std::system_error&) {
    // fewer threads: the calling one does the rest
  }
  loop();
  for (std::thread& th : pool) th.join();
}

}  // namespace

size_t TripTableBytes(int clubs, int run) {
  if (clubs < 2 || clubs > 31) return std::numeric_limits<size_t>::max();
  const size_t subsets = size_t(1) << (clubs - 1);
  return size_t(clubs) * subsets * (1 + size_t(clubs - 1) * size_t(std::max(run - 1, 0))) * sizeof(uint32_t);
}

Message WhyNoTripTables(const League& l, size_t maxBytes) {
  if (l.MaxAwayRun < 1 || l.MaxAwayRun > 3) return Message(MessageId::NoBoundLongRuns);
  if (l.Clubs > 24) return Message(MessageId::NoBoundManyClubs, 24);
  const size_t bytes = TripTableBytes(l.Clubs, l.MaxAwayRun);
  if (bytes > maxBytes) return Message(MessageId::BeamTablesTooLarge, uint64_t(bytes >> 20), uint64_t(maxBytes >> 20));
  return Message();
}

TripTables BuildTripTables(const Tournament& t, int threads) {
  const League& l = t.league;
  const Message why = WhyNoTripTables(l, std::numeric_limits<size_t>::max());
  if (!why.empty()) throw Error(Message(MessageId::BeamCannotGuide, why));
  TripTables T;
  T.clubs = l.Clubs;
  T.run = l.MaxAwayRun;
  T.tripHome = l.TripHomeAtEnd;
  T.subsets = size_t(1) << (T.clubs - 1);
  T.dist.resize(size_t(T.clubs) * size_t(T.clubs));
  for (int a = 0; a < T.clubs; ++a)
    for (int b = 0; b < T.clubs; ++b) T.dist[size_t(a) * size_t(T.clubs) + size_t(b)] = uint32_t(std::max(0, TeamDistance(t, a + 1, b + 1)));
  T.base.assign(size_t(T.clubs) * T.subsets, 0);
  const size_t contPerClub = size_t(T.run - 1) * size_t(T.clubs - 1) * T.subsets;
  T.cont.assign(size_t(T.clubs) * contPerClub, 0);
  OnThreads(threads, T.clubs, [&](int c) {
    BaseOf(T, c, &T.base[size_t(c) * T.subsets]);
    if (contPerClub) ContOf(T, c, &T.cont[size_t(c) * contPerClub]);
  });
  return T;
}

}  // namespace zv::beam
