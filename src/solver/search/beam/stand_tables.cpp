// The stand tables: the trip tables' recursions with the number of trips
// as one more index. From home, the trip through the set's lowest ground
// with up to run - 1 others, then the rest in one trip fewer; part way
// through a trip, go home (the rest in one trip fewer) or on to one more
// ground in the same trip count. Sets are solved in increasing order, so
// every smaller set a value needs is done.
#include "solver/search/beam/stand_tables.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <thread>

#include <sys/mman.h>

namespace zv::beam {

namespace {

constexpr uint32_t kNo = std::numeric_limits<uint32_t>::max();

uint32_t Add(uint64_t a, uint32_t b) { return b == kNo ? kNo : uint32_t(std::min<uint64_t>(a + b, kNo - 1)); }

size_t BlockSize(int n, int run, int k) { return size_t(k + 1) * (1 + size_t(run - 1) * size_t(n - k)); }

// The place of ground p among those outside set s (both local).
size_t Outside(uint32_t s, int p) { return size_t(p - __builtin_popcount(s & ((uint32_t(1) << p) - 1))); }

void ClubOf(const StandTables& S, int c, uint32_t* out) {
  const TripTables& T = *S.trips;
  const int n = S.n, run = T.run;
  const size_t sets = size_t(1) << n;
  std::vector<int> g;
  for (int v = 0; v < T.clubs; ++v)
    if (v != c) g.push_back(v);
  const auto d = [&](int a, int b) { return uint64_t(T.D(a, b)); };
  // closed[s][t]: from home, t trips.
  const size_t w = size_t(n + 1);
  std::vector<uint32_t> closed(sets * w, kNo);
  closed[0] = 0;
  const auto home = [&](uint32_t s) { return out + S.offset[s]; };
  const auto away = [&](uint32_t s, int level, int p) {
    const int k = __builtin_popcount(s);
    return out + S.offset[s] + size_t(k + 1) * (1 + size_t(level - 1) * size_t(n - k) + Outside(s, p));
  };
  for (uint32_t s = 0; s < sets; ++s) {
    const int k = __builtin_popcount(s);
    if (s) {
      uint32_t* cl = &closed[s * w];
      const int i = __builtin_ctz(s);
      const uint32_t rest = s & ~(uint32_t(1) << i);
      const auto trip = [&](uint32_t used, uint64_t tour) {
        const uint32_t* lc = &closed[(s & ~used) * w];
        for (int t = 1; t <= k; ++t) cl[t] = std::min(cl[t], Add(tour, lc[t - 1]));
      };
      const int a = g[size_t(i)];
      trip(uint32_t(1) << i, 2 * d(c, a));
      for (uint32_t r1 = rest; r1 && run >= 2; r1 &= r1 - 1) {
        const int j = __builtin_ctz(r1);
        const int b = g[size_t(j)];
        const uint32_t two = uint32_t(1) << i | uint32_t(1) << j;
        trip(two, std::min(d(c, a) + d(a, b) + d(b, c), d(c, b) + d(b, a) + d(a, c)));
        for (uint32_t r2 = rest & ~((uint32_t(2) << j) - 1); r2 && run >= 3; r2 &= r2 - 1) {
          const int e = g[size_t(__builtin_ctz(r2))];
          const int x[3] = {a, b, e};
          uint64_t tour = kNo;
          const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
          for (const auto& o : orders)
            tour = std::min(tour, d(c, x[o[0]]) + d(x[o[0]], x[o[1]]) + d(x[o[1]], x[o[2]]) + d(x[o[2]], c));
          trip(two | (r2 & (0u - r2)), tour);
        }
      }
    }
    uint32_t* h = home(s);
    for (int t = 0; t <= k; ++t) h[t] = closed[s * w + size_t(t)];
    // Part way through a trip, the longest run first (it leads home).
    for (int level = run - 1; level >= 1; --level)
      for (int p = 0; p < n; ++p) {
        if (s >> p & 1) continue;
        const int pc = g[size_t(p)];
        const uint64_t back = d(pc, c);
        uint32_t* v = away(s, level, p);  // v[t - 1], t = 1..k+1
        // Home now: the rest from home in one trip fewer.
        v[0] = s ? kNo : uint32_t(back);
        for (int t = 2; t <= k + 1; ++t) v[t - 1] = Add(back, h[t - 1]);
        // Or on to ground j, one run longer: then each trip count at once.
        for (uint32_t r = s; r; r &= r - 1) {
          const int j = __builtin_ctz(r);
          const uint32_t less = s & ~(uint32_t(1) << j);
          const int jc = g[size_t(j)];
          const uint64_t step = d(pc, jc);
          if (level + 1 < run) {
            const uint32_t* after = away(less, level + 1, j);  // t = 1..k
            for (int t = 1; t <= k; ++t) v[t - 1] = std::min(v[t - 1], Add(step, after[t - 1]));
          } else if (!less) {
            v[0] = std::min(v[0], Add(step + d(jc, c), 0));
          } else {
            const uint32_t* after = home(less);  // t - 1 = 0..k-1
            const uint64_t leg = step + d(jc, c);
            for (int t = 2; t <= k; ++t) v[t - 1] = std::min(v[t - 1], Add(leg, after[t - 1]));
          }
        }
      }
  }
}

}  // namespace

void StandTables::Free::operator()(uint32_t* p) const { std::free(p); }

size_t StandTableBytes(int clubs, int run) {
  if (clubs < 2 || clubs > 25) return std::numeric_limits<size_t>::max();
  const int n = clubs - 1;
  size_t per = 0, choose = 1;  // choose: n over k
  for (int k = 0; k <= n; ++k) {
    per += choose * BlockSize(n, run, k);
    choose = choose * size_t(n - k) / size_t(k + 1);
  }
  return size_t(clubs) * per * sizeof(uint32_t);
}

uint32_t StandTables::Remaining(int c, int pos, int awayRun, uint32_t awayMask, int homeLeft, int run) const {
  const TripTables& T = *trips;
  const uint32_t s = TripTables::Local(awayMask, c);
  const int k = __builtin_popcount(s);
  const uint32_t* block = &values[size_t(c) * offset[size_t(1) << n] + offset[s]];
  const int M = maxHome;
  uint32_t best = kNo;
  if (pos == c) {
    // The current home stand may take M - run more, every later one M.
    const int lo = M ? std::max(0, (homeLeft + std::max(run, 0) + M - 1) / M - 1) : 0;
    const int hi = std::min(k, homeLeft + 1);
    for (int t = lo; t <= hi; ++t) best = std::min(best, block[t]);
  } else {
    const int lo = M ? std::max(1, (homeLeft + M - 1) / M) : 1;
    const int hi = std::min(k + 1, homeLeft + 1);
    if (awayRun >= T.run) {
      // Home next: the rest from home in one trip fewer.
      const uint64_t back = T.D(pos, c);
      if (!s) {
        if (lo <= 1) best = uint32_t(back);
      } else {
        for (int t = std::max(lo, 2); t <= hi; ++t) best = std::min(best, Add(back, block[t - 1]));
      }
    } else {
      const int p = TripTables::LocalIndex(pos, c);
      const uint32_t* v = block + size_t(k + 1) * (1 + size_t(awayRun - 1) * size_t(n - k) + Outside(s, p));
      for (int t = lo; t <= hi; ++t) best = std::min(best, v[t - 1]);
    }
  }
  return best == kNo ? T.Remaining(c, pos, awayRun, awayMask) : best;
}

bool BuildStandTables(const TripTables& trips, int maxHome, int threads, size_t maxBytes, StandTables& out) {
  if (StandTableBytes(trips.clubs, trips.run) > maxBytes || !trips.tripHome) return false;
  out = StandTables();
  out.trips = &trips;
  out.maxHome = maxHome;
  out.n = trips.clubs - 1;
  const size_t sets = size_t(1) << out.n;
  out.offset.assign(sets + 1, 0);
  for (size_t s = 0; s < sets; ++s) out.offset[s + 1] = out.offset[s] + BlockSize(out.n, trips.run, __builtin_popcountll(s));
  const size_t per = out.offset[sets];
  // Every value is written by its club's pass.
  const size_t page = size_t(2) << 20;
  const size_t bytes = (size_t(trips.clubs) * per * sizeof(uint32_t) + page - 1) / page * page;
  void* mem = std::aligned_alloc(page, bytes);
  if (!mem) throw std::bad_alloc();
  ::madvise(mem, bytes, MADV_HUGEPAGE);  // a hint: without it, plain pages
  out.values.reset(static_cast<uint32_t*>(mem));
  std::atomic<int> next{0};
  const auto loop = [&] {
    for (int c = next++; c < trips.clubs; c = next++) ClubOf(out, c, &out.values[size_t(c) * per]);
  };
  std::vector<std::thread> pool;
  try {
    for (int i = 1; i < std::min(threads, trips.clubs); ++i) pool.emplace_back(loop);
  } catch (const std::system_error&) {
    // fewer threads: the calling one does the rest
  }
  loop();
  for (std::thread& th : pool) th.join();
  return true;
}

}  // namespace zv::beam
