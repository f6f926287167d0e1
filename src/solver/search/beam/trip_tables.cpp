// The tables over subsets of grounds. The whole season's sets are the trips
// bound's own table (solver/bound/league_bound.h), every set of it kept. The
// sets from a ground part way through a trip: go home and take the season's
// value, or go on to one more ground of the set while the run allows, one
// run length after the other.
#include "solver/search/beam/trip_tables.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#include "model/error.h"
#include "solver/bound/league_bound.h"

namespace zv::beam {

namespace {

uint32_t Clamp(uint64_t v) { return uint32_t(std::min<uint64_t>(v, std::numeric_limits<uint32_t>::max())); }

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
  const std::vector<int32_t> dist(T.dist.begin(), T.dist.end());
  OnThreads(threads, T.clubs, [&](int c) {
    ClubTripTable(dist.data(), T.clubs, c, T.run, T.tripHome, &T.base[size_t(c) * T.subsets]);
    if (contPerClub) ContOf(T, c, &T.cont[size_t(c) * contPerClub]);
  });
  return T;
}

}  // namespace zv::beam
