// The beam search: its bound tables against routes tried one by one, its
// checks against every table of small leagues (and tables of the annealing),
// its results against known optima, and its determinism, alone and in a
// team of processes (on threads).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/cli_args.h"
#include "cli_fixture.h"
#include "commands/import.h"
#include "commands/tables.h"
#include "json_value.h"
#include "model/error.h"
#include "model/evaluate.h"
#include "solver/search/beam/beam.h"
#include "solver/search/beam/expand.h"
#include "solver/search/beam/pool.h"
#include "solver/search/beam/stand_tables.h"
#include "solver/search/beam/trip_tables.h"
#include "solver/bound/league_bound.h"
#include "solver/search/league_search.h"

namespace {

using zv::beam::Candidate;
using zv::beam::Game;
using zv::beam::Shape;
using zv::beam::State;

struct Variant {
  int clubs, maxAway, maxHome;
  bool noRepeat, tripHome;
};

std::string Name(const Variant& v) {
  return std::to_string(v.clubs) + " clubs, away " + std::to_string(v.maxAway) + ", home " +
         std::to_string(v.maxHome) + (v.noRepeat ? ", no repeat" : "") + (v.tripHome ? ", trip home" : "");
}

// A season of two turns with the variant's rules; distances from points on a
// plane (seeded), or from the matrix given.
std::unique_ptr<zv::Tournament> League(const Variant& v, unsigned seed,
                                       const std::vector<std::vector<int>>& matrix = {}, bool mirrored = false) {
  auto t = std::make_unique<zv::Tournament>();
  zv::League& l = t->league;
  l.Name = "test";
  l.Clubs = v.clubs;
  l.Turns = 2;
  l.Rounds = l.MinRounds();
  l.Mirrored = mirrored;
  l.MaxAwayRun = v.maxAway;
  l.MaxHomeRun = v.maxHome;
  l.NoRepeat = v.noRepeat;
  l.TripHomeAtEnd = v.tripHome;
  l.FixturesFile.clear();
  std::mt19937 rng(seed);
  std::vector<int> x(size_t(v.clubs)), y(size_t(v.clubs));
  for (int c = 0; c < v.clubs; ++c) {
    x[size_t(c)] = int(rng() % 1000);
    y[size_t(c)] = int(rng() % 1000);
  }
  for (int a = 1; a <= v.clubs; ++a) {
    t->TeamNames[a] = "C";
    t->TeamNames[a] += std::to_string(a);
    for (int b = a + 1; b <= v.clubs; ++b) {
      const double dx = x[size_t(a - 1)] - x[size_t(b - 1)], dy = y[size_t(a - 1)] - y[size_t(b - 1)];
      t->Distances[a][b] = matrix.empty() ? int(std::lround(std::sqrt(dx * dx + dy * dy))) + 1
                                          : matrix[size_t(a - 1)][size_t(b - 1)];
    }
  }
  return t;
}

// The travelling-tournament rules: runs up to three, no repeat, home at the end.
Variant Ttp(int clubs) { return {clubs, 3, 3, true, true}; }

// The NL4 and NL6 instances' distances (the RobinX travel repository, the
// files nl4.xml and nl6.xml) and their proven optima.
const std::vector<std::vector<int>> kNl4 = {{0, 745, 665, 929}, {745, 0, 80, 337}, {665, 80, 0, 380}, {929, 337, 380, 0}};
const std::vector<std::vector<int>> kNl6 = {{0, 745, 665, 929, 605, 521},   {745, 0, 80, 337, 1090, 315},
                                            {665, 80, 0, 380, 1020, 257},   {929, 337, 380, 0, 1380, 408},
                                            {605, 1090, 1020, 1380, 0, 1010}, {521, 315, 257, 408, 1010, 0}};
constexpr double kNl4Optimum = 8276, kNl6Optimum = 23916;

// Club c's least km by trying every route: from pos, k games into a trip,
// through every ground of set (over all clubs), home at the end if counted.
int64_t BruteRoute(const zv::beam::TripTables& T, int c, int pos, int k, uint32_t set) {
  if (!set) return pos != c && T.tripHome ? T.D(pos, c) : 0;
  int64_t best = std::numeric_limits<int64_t>::max();
  if (pos != c) best = T.D(pos, c) + BruteRoute(T, c, c, 0, set);
  for (uint32_t m = set; m; m &= m - 1) {
    const int j = __builtin_ctz(m);
    if (pos != c && k >= T.run) break;
    best = std::min(best, int64_t(T.D(pos, j)) + BruteRoute(T, c, j, pos == c ? 1 : k + 1, set & ~(1u << j)));
  }
  return best;
}

TEST(BeamTripTables, EqualTheCheapestRouteFromEveryPlaceAndRun) {
  const Variant variants[] = {{5, 1, 0, false, false}, {5, 2, 0, false, true}, {6, 3, 0, false, true},
                              {6, 3, 0, false, false}, {7, 2, 0, false, false}, {7, 3, 0, false, true}};
  for (const Variant& v : variants) {
    SCOPED_TRACE(Name(v));
    const auto t = League(v, 7);
    const zv::beam::TripTables T = zv::beam::BuildTripTables(*t, 3);
    const uint32_t all = (1u << v.clubs) - 1;
    // From home over every ground, route by route, summed over the clubs:
    // the trips bound that `bound` prints (the same table's full sets).
    double season = 0;
    for (int c = 0; c < v.clubs; ++c) season += double(BruteRoute(T, c, c, 0, all & ~(1u << c)));
    EXPECT_EQ(season, zv::TripBound(*t).value());
    for (int c = 0; c < v.clubs; ++c)
      for (uint32_t set = 0; set <= all; ++set) {
        if (set >> c & 1) continue;
        ASSERT_EQ(T.Remaining(c, c, 0, set), BruteRoute(T, c, c, 0, set)) << "club " << c << " set " << set;
        for (int p = 0; p < v.clubs; ++p)
          for (int k = 1; k <= v.maxAway && p != c && !(set >> p & 1); ++k)
            ASSERT_EQ(T.Remaining(c, p, k, set), BruteRoute(T, c, p, k, set))
                << "club " << c << " at " << p << " run " << k << " set " << set;
      }
  }
}

// Club c's least km by trying every order of its games left: from pos,
// awayRun games into a trip or homeRun games into a home stand, through
// every ground of set and `home` home games, the runs within the league's;
// -1 when no order keeps them. Remembered by state.
struct BruteStands {
  const zv::beam::TripTables& T;
  int maxHome, c;
  std::map<std::tuple<int, int, int, uint32_t, int>, int64_t> seen;

  int64_t Route(int pos, int awayRun, int homeRun, uint32_t set, int home) {
    if (!set && !home) return pos != c && T.tripHome ? T.D(pos, c) : 0;
    const auto key = std::make_tuple(pos, awayRun, homeRun, set, home);
    if (const auto it = seen.find(key); it != seen.end()) return it->second;
    int64_t best = -1;
    const auto keep = [&](int64_t step, int64_t rest) {
      if (rest >= 0 && (best < 0 || step + rest < best)) best = step + rest;
    };
    if (home > 0 && (maxHome == 0 || pos != c || homeRun < maxHome))
      keep(pos == c ? 0 : T.D(pos, c), Route(c, 0, pos == c ? homeRun + 1 : 1, set, home - 1));
    if (pos == c || awayRun < T.run)
      for (uint32_t m = set; m; m &= m - 1) {
        const int j = __builtin_ctz(m);
        keep(T.D(pos, j), Route(j, pos == c ? 1 : awayRun + 1, 0, set & ~(1u << j), home));
      }
    return seen[key] = best;
  }
};

TEST(BeamStandTables, EqualTheCheapestOrderOfTheGamesLeft) {
  const Variant variants[] = {{5, 1, 1, false, true}, {5, 2, 0, false, true}, {6, 3, 3, false, true},
                              {6, 3, 2, false, true}, {6, 2, 3, false, true}, {7, 3, 3, false, true},
                              {7, 3, 1, false, true}};
  for (const Variant& v : variants) {
    SCOPED_TRACE(Name(v));
    const auto t = League(v, 11);
    const zv::beam::TripTables T = zv::beam::BuildTripTables(*t, 2);
    zv::beam::StandTables S;
    ASSERT_TRUE(zv::beam::BuildStandTables(T, v.maxHome, 3, size_t(1) << 30, S));
    const uint32_t all = (1u << v.clubs) - 1;
    int tight = 0;  // states where counting the trips raises the value
    for (int c = 0; c < v.clubs; ++c) {
      BruteStands brute{T, v.maxHome, c, {}};
      for (uint32_t set = 0; set <= all; ++set) {
        if (set >> c & 1) continue;
        for (int home = 0; home < v.clubs; ++home) {
          // At home, homeRun games into the stand (0: the season's start).
          for (int r = 0; r <= std::max(v.maxHome, 1); ++r) {
            const int64_t want = brute.Route(c, 0, r, set, home);
            const uint32_t got = S.Remaining(c, c, 0, set, home, r);
            if (want < 0) {
              ASSERT_EQ(got, T.Remaining(c, c, 0, set)) << "club " << c << " set " << set << " home " << home;
              continue;
            }
            ASSERT_EQ(got, want) << "club " << c << " at home, run " << r << ", set " << set << ", home " << home;
            tight += got > T.Remaining(c, c, 0, set);
          }
          for (int p = 0; p < v.clubs; ++p)
            for (int k = 1; k <= v.maxAway && p != c && !(set >> p & 1); ++k) {
              const int64_t want = brute.Route(p, k, 0, set, home);
              const uint32_t got = S.Remaining(c, p, k, set, home, -k);
              if (want < 0) {
                ASSERT_EQ(got, T.Remaining(c, p, k, set));
                continue;
              }
              ASSERT_EQ(got, want) << "club " << c << " at " << p << " run " << k << " set " << set << " home " << home;
              tight += got > T.Remaining(c, p, k, set);
            }
        }
      }
    }
    // The home runs' limit is what forces more trips (on these plane
    // distances, fewer trips never cost more); with away runs of one the
    // grounds fix the count.
    EXPECT_EQ(tight > 0, v.maxAway > 1 && v.maxHome > 0);
  }
}

TEST(BeamStandTables, MemoryAsPlannedAndNotBuiltBeyondTheCap) {
  // Per club and set of k grounds: k + 1 trip counts from home and from each
  // of the n - k grounds outside the set, 1 or 2 games into a trip.
  EXPECT_EQ(zv::beam::StandTableBytes(4, 3), size_t(4) * (1 * 7 + 3 * 2 * 5 + 3 * 3 * 3 + 1 * 4 * 1) * 4);
  const auto t = League(Ttp(8), 1);
  const zv::beam::TripTables T = zv::beam::BuildTripTables(*t, 1);
  zv::beam::StandTables S;
  EXPECT_FALSE(zv::beam::BuildStandTables(T, 3, 1, zv::beam::StandTableBytes(8, 3) - 1, S));
  EXPECT_FALSE(S.values);
  EXPECT_TRUE(zv::beam::BuildStandTables(T, 3, 1, zv::beam::StandTableBytes(8, 3), S));
  const auto away = League({8, 3, 3, true, false}, 1);
  EXPECT_FALSE(zv::beam::BuildStandTables(zv::beam::BuildTripTables(*away, 1), 3, 1, size_t(1) << 30, S));
}

TEST(BeamTripTables, MemoryGrowsAsPlannedAndIsRefusedBeyondTheCap) {
  EXPECT_EQ(zv::beam::TripTableBytes(4, 3), size_t(4) * 8 * (1 + 3 * 2) * 4);
  EXPECT_EQ(zv::beam::TripTableBytes(16, 3), size_t(16) * 32768 * 31 * 4);
  zv::League l = League(Ttp(16), 1)->league;
  EXPECT_TRUE(zv::beam::WhyNoTripTables(l, size_t(2) << 30).empty());
  EXPECT_NE(zv::beam::WhyNoTripTables(l, size_t(10) << 20).English().find("MiB"), std::string::npos);
  l.MaxAwayRun = 4;
  EXPECT_FALSE(zv::beam::WhyNoTripTables(l, size_t(2) << 30).empty());
}

// The games of a complete table in the beam's order: round by round, within
// a round by the lowest club of each game.
std::vector<Game> StepOrder(const zv::Tournament& t) {
  std::vector<Game> games;
  for (int k = 1; k <= t.Rounds(); ++k) {
    std::vector<Game> round;
    for (int s = 1; s <= t.Slots(); ++s)
      round.push_back({uint8_t(zv::HostOf(t.Schedule[s][k]) - 1), uint8_t(zv::GuestOf(t.Schedule[s][k]) - 1)});
    std::sort(round.begin(), round.end(),
              [](Game a, Game b) { return std::min(a.host, a.guest) < std::min(b.host, b.guest); });
    games.insert(games.end(), round.begin(), round.end());
  }
  return games;
}

// A table that keeps every rule, walked step by step: every game of it is a
// child the beam offers and keeps, and no partial table's km plus bound
// exceeds the table's km (the bound never discards it, the checks never
// prune it); at the end the two agree.
void ExpectBeamKeeps(const Shape& shape, const zv::Tournament& t) {
  const std::vector<Game> games = StepOrder(t);
  // A mirrored league's beam builds the first turn only.
  ASSERT_EQ(int(games.size()), shape.steps * (shape.rules.mirrored ? 2 : 1));
  State s = zv::beam::Root(shape);
  std::vector<Candidate> children;
  for (int step = 0; step < shape.steps; ++step) {
    ASSERT_LE(s.km + s.bound, int64_t(t.TotalDistance)) << "step " << step;
    children.clear();
    zv::beam::Expand(shape, s, 0, 0, 0, std::numeric_limits<int64_t>::max(), children);
    const Game g = games[size_t(step)];
    ASSERT_TRUE(std::any_of(children.begin(), children.end(),
                            [&](const Candidate& c) { return c.game.host == g.host && c.game.guest == g.guest; }))
        << "step " << step << ": game " << int(g.host) << "-" << int(g.guest) << " not offered";
    State child;
    ASSERT_TRUE(zv::beam::Apply(shape, s, g, step + 1 == shape.steps, child)) << "step " << step << " pruned";
    s = child;
  }
  EXPECT_EQ(s.km + s.bound, int64_t(t.TotalDistance));
}

// Every double round robin of four clubs, each game at either ground, in
// every order of its rounds; calls keep(t) for those the full evaluation
// finds keeping every rule.
int EveryValidTable(zv::Tournament& t, const std::function<void(const zv::Tournament&)>& keep) {
  const int pairings[3][2][2] = {{{1, 2}, {3, 4}}, {{1, 3}, {2, 4}}, {{1, 4}, {2, 3}}};
  int valid = 0;
  bool used[5][5] = {};
  std::function<void(int)> round = [&](int k) {
    if (k > t.Rounds()) {
      zv::EvaluateSchedule(t);
      if (t.NI2 == 0 && t.NI3 == 0 && t.LeagueBreaks() == 0) {
        ++valid;
        keep(t);
      }
      return;
    }
    for (const auto& p : pairings)
      for (int venues = 0; venues < 4; ++venues) {
        int h[2], g[2];
        bool ok = true;
        for (int i = 0; i < 2; ++i) {
          h[i] = venues >> i & 1 ? p[i][1] : p[i][0];
          g[i] = venues >> i & 1 ? p[i][0] : p[i][1];
          ok = ok && !used[h[i]][g[i]];
        }
        if (!ok) continue;
        for (int i = 0; i < 2; ++i) {
          used[h[i]][g[i]] = true;
          t.Schedule[i + 1][k] = {h[i], g[i]};
        }
        round(k + 1);
        for (int i = 0; i < 2; ++i) used[h[i]][g[i]] = false;
      }
  };
  round(1);
  return valid;
}

TEST(BeamChecks, KeepEveryValidTableOfFourClubs) {
  std::vector<Variant> variants;
  for (int away = 1; away <= 3; ++away)
    for (int home = 0; home <= 3; ++home)
      for (int flags = 0; flags < 4; ++flags) variants.push_back({4, away, home, (flags & 1) != 0, (flags & 2) != 0});
  for (const Variant& v : variants) {
    SCOPED_TRACE(Name(v));
    auto t = League(v, 3);
    const zv::beam::TripTables T = zv::beam::BuildTripTables(*t, 1);
    zv::beam::StandTables S;
    ASSERT_EQ(zv::beam::BuildStandTables(T, v.maxHome, 1, size_t(1) << 20, S), v.tripHome);
    const Shape shape({v.clubs, v.maxAway, v.maxHome, v.noRepeat}, T);
    const Shape counted({v.clubs, v.maxAway, v.maxHome, v.noRepeat}, T, v.tripHome ? &S : nullptr);
    double least = std::numeric_limits<double>::infinity();
    const int valid = EveryValidTable(*t, [&](const zv::Tournament& x) {
      least = std::min(least, x.TotalDistance);
      ExpectBeamKeeps(shape, x);
      ExpectBeamKeeps(counted, x);
    });
    if (testing::Test::HasFatalFailure()) return;
    // And an unlimited beam finds the least of them (none when none is valid).
    zv::OptimizeHooks quiet;
    zv::OptimizeOptions options;
    options.threads = 2;
    zv::BeamOptions wide;
    wide.width = uint64_t(1) << 40;
    const zv::OptimizeResult r = zv::OptimizeBeam(*t, options, quiet, wide);
    EXPECT_EQ(r.feasible, valid > 0);
    if (valid > 0) {
      EXPECT_EQ(t->TotalDistance, least);
    }
  }
}

TEST(BeamChecks, KeepTheAnnealingsTablesOfLargerLeagues) {
  const Variant variants[] = {Ttp(6), Ttp(8), {6, 2, 2, false, false}, {8, 3, 0, false, false}, {8, 2, 3, true, true}};
  for (const Variant& v : variants)
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(Name(v) + ", seed " + std::to_string(seed));
      auto t = League(v, seed);
      zv::OptimizeHooks quiet;
      zv::OptimizeOptions options;
      options.threads = 1;
      options.seed = seed;
      options.moves = 20000;
      const zv::OptimizeResult r = zv::OptimizeLeague(*t, options, quiet);
      if (!r.feasible) continue;
      const zv::beam::TripTables T = zv::beam::BuildTripTables(*t, 1);
      ExpectBeamKeeps(Shape({v.clubs, v.maxAway, v.maxHome, v.noRepeat}, T), *t);
      zv::beam::StandTables S;
      if (zv::beam::BuildStandTables(T, v.maxHome, 2, size_t(1) << 26, S))
        ExpectBeamKeeps(Shape({v.clubs, v.maxAway, v.maxHome, v.noRepeat}, T, &S), *t);
      if (testing::Test::HasFatalFailure()) return;
    }
}

zv::OptimizeResult Beam(zv::Tournament& t, uint64_t width, int threads, uint64_t seed = 1) {
  zv::OptimizeHooks quiet;
  zv::OptimizeOptions options;
  options.threads = threads;
  options.seed = seed;
  zv::BeamOptions b;
  b.width = width;
  return zv::OptimizeBeam(t, options, quiet, b);
}

TEST(BeamSearch, NarrowFindsAValidTableAndUnlimitedTheOptimum) {
  struct Case {
    const std::vector<std::vector<int>>* matrix;
    int clubs;
    double optimum;
  };
  for (const Case& c : {Case{&kNl4, 4, kNl4Optimum}, Case{&kNl6, 6, kNl6Optimum}}) {
    SCOPED_TRACE(std::to_string(c.clubs) + " clubs");
    for (const uint64_t width : {uint64_t(1), uint64_t(1) << 40}) {
      auto t = League(Ttp(c.clubs), 1, *c.matrix);
      const zv::OptimizeResult r = Beam(*t, width, 2);
      ASSERT_TRUE(r.feasible) << "width " << width;
      // The table as returned, measured again.
      auto again = std::make_unique<zv::Tournament>(*t);
      zv::EvaluateSchedule(*again);
      EXPECT_EQ(again->NI2 + again->NI3 + again->LeagueBreaks(), 0);
      EXPECT_EQ(again->TotalDistance, t->TotalDistance);
      if (width == 1) EXPECT_GE(t->TotalDistance, c.optimum);
      else EXPECT_EQ(t->TotalDistance, c.optimum);
    }
  }
}

// ---- Mirrored leagues: the first turn built, the second its mirror ----

// A table's km by its own walk, or -1 when it breaks a rule of its league:
// every ordered pair once, every club once a round, the runs, the repeats,
// and each second-turn round its first-turn round with the grounds
// exchanged. Written apart from the program's evaluation.
int64_t CheckedKm(const zv::Tournament& t) {
  const zv::League& l = t.league;
  const int n = l.Clubs, rounds = t.Rounds(), half = rounds / 2;
  std::vector<int> pairs(size_t((n + 1) * (n + 1)), 0);
  std::vector<std::vector<int>> ground(size_t(rounds + 1), std::vector<int>(size_t(n + 1), 0)), opponent = ground;
  for (int k = 1; k <= rounds; ++k)
    for (int s = 1; s <= t.Slots(); ++s) {
      const int h = zv::HostOf(t.Schedule[s][k]), g = zv::GuestOf(t.Schedule[s][k]);
      if (h < 1 || g < 1 || h > n || g > n || h == g || ground[size_t(k)][size_t(h)] || ground[size_t(k)][size_t(g)]) return -1;
      ground[size_t(k)][size_t(h)] = ground[size_t(k)][size_t(g)] = h;
      opponent[size_t(k)][size_t(h)] = g, opponent[size_t(k)][size_t(g)] = h;
      ++pairs[size_t(h * (n + 1) + g)];
    }
  for (int h = 1; h <= n; ++h)
    for (int g = 1; g <= n; ++g)
      if (h != g && pairs[size_t(h * (n + 1) + g)] != 1) return -1;
  int64_t km = 0;
  for (int c = 1; c <= n; ++c) {
    int where = c, away = 0, home = 0;
    for (int k = 1; k <= rounds; ++k) {
      const int at = ground[size_t(k)][size_t(c)], o = opponent[size_t(k)][size_t(c)];
      if (!at) return -1;
      if (l.NoRepeat && k > 1 && o == opponent[size_t(k - 1)][size_t(c)]) return -1;
      if (l.Mirrored && k > half &&
          (o != opponent[size_t(k - half)][size_t(c)] || (at == c) == (ground[size_t(k - half)][size_t(c)] == c)))
        return -1;
      away = at == c ? 0 : away + 1;
      home = at == c ? home + 1 : 0;
      if (away > l.MaxAwayRun || (l.MaxHomeRun > 0 && home > l.MaxHomeRun)) return -1;
      km += zv::TeamDistance(t, where, at);
      where = at;
    }
    if (l.TripHomeAtEnd) km += zv::TeamDistance(t, where, c);
  }
  return km;
}

// Distances drawn at random, with no triangle inequality.
std::vector<std::vector<int>> Scattered(int clubs, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::vector<int>> m(size_t(clubs), std::vector<int>(size_t(clubs), 0));
  for (int a = 0; a < clubs; ++a)
    for (int b = a + 1; b < clubs; ++b) m[size_t(a)][size_t(b)] = m[size_t(b)][size_t(a)] = 1 + int(rng() % 1000);
  return m;
}

Shape MirroredShape(const Variant& v, const zv::beam::TripTables& T) {
  return Shape({v.clubs, v.maxAway, v.maxHome, v.noRepeat, true}, T);
}

// The first-turn game of step i (round by round, slot by slot) into t's
// table, and its mirror.
void PutMirrored(zv::Tournament& t, int i, int host, int guest) {
  const int per = t.league.Clubs / 2, half = t.league.Clubs - 1;
  t.Schedule[i % per + 1][i / per + 1] = {host, guest};
  t.Schedule[i % per + 1][i / per + 1 + half] = {guest, host};
}

// The least km of any valid table whose first turn starts with the first
// `fixed` games of `games` (clubs 0-based, step order): every completion
// tried, each round's lowest free club meeting every club it has not met,
// at either ground; branches cut only where their km so far (both turns,
// walked as the clubs travel) reaches `below`, or where a run of the first
// turn, or its mirror, is already longer than the away run. Each table is
// judged by CheckedKm. Gives `below` when none is cheaper.
int64_t CheapestMirrored(const zv::Tournament& base, const std::vector<Game>& games, int fixed, int64_t below) {
  auto t = std::make_unique<zv::Tournament>(base);
  const zv::League& l = t->league;
  const int n = l.Clubs, per = n / 2, half = n - 1, steps = per * half;
  const uint32_t all = (1u << n) - 1;
  struct Walk {
    int at1[zv::beam::kMaxBeamClubs], at2[zv::beam::kMaxBeamClubs], first2[zv::beam::kMaxBeamClubs];
    int run[zv::beam::kMaxBeamClubs];
    uint32_t met[zv::beam::kMaxBeamClubs];
    int64_t km;
  } w{};
  for (int c = 0; c < n; ++c) w.at1[c] = c;
  const auto d = [&](int a, int b) { return int64_t(zv::TeamDistance(*t, a + 1, b + 1)); };
  // Club x's game of round k (1-based) at h's ground, the mirror at g's.
  const auto play = [&](Walk& v, int x, int h, int g, int k) {
    v.km += d(v.at1[x], h) + (k > 1 ? d(v.at2[x], g) : 0);
    if (k == 1) v.first2[x] = g;
    v.at1[x] = h, v.at2[x] = g;
    if (k == half) v.km += d(h, v.first2[x]) + (l.TripHomeAtEnd ? d(g, x) : 0);
    const bool home = h == x;
    v.run[x] = home ? (v.run[x] > 0 ? v.run[x] + 1 : 1) : (v.run[x] < 0 ? v.run[x] - 1 : -1);
    return std::abs(v.run[x]) <= l.MaxAwayRun;
  };
  int64_t best = below;
  std::function<void(int, uint32_t, Walk&)> step = [&](int i, uint32_t busy, Walk& v) {
    if (v.km >= best) return;
    if (i == steps) {
      const int64_t km = CheckedKm(*t);
      if (km >= 0) best = std::min(best, km);
      return;
    }
    const int k = i / per + 1;
    const uint32_t free = all & ~busy;
    const int c = __builtin_ctz(free);
    for (uint32_t m = free & ~(1u << c); m; m &= m - 1) {
      const int o = __builtin_ctz(m);
      if (v.met[c] >> o & 1) continue;
      for (int side = 0; side < 2; ++side) {
        const int h = side ? o : c, g = side ? c : o;
        if (i < fixed && (games[size_t(i)].host != h || games[size_t(i)].guest != g)) continue;
        Walk u = v;
        u.met[c] |= 1u << o, u.met[o] |= 1u << c;
        if (!play(u, h, h, g, k) || !play(u, g, h, g, k)) continue;
        PutMirrored(*t, i, h + 1, g + 1);
        const uint32_t now = busy | 1u << c | 1u << o;
        step(i + 1, now == all ? 0 : now, u);
      }
    }
  };
  step(0, 0, w);
  return best;
}

// Every mirrored double round robin of four clubs: the first turn's three
// rounds in every order, each game at either ground.
void EveryMirroredTable(zv::Tournament& t, const std::function<void(zv::Tournament&)>& each) {
  const int pairings[3][2][2] = {{{1, 2}, {3, 4}}, {{1, 3}, {2, 4}}, {{1, 4}, {2, 3}}};
  int order[3] = {0, 1, 2};
  do {
    for (int venues = 0; venues < 64; ++venues) {
      for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 2; ++i) {
          const int* p = pairings[order[k]][i];
          const bool swap = (venues >> (2 * k + i) & 1) != 0;
          PutMirrored(t, 2 * k + i, swap ? p[1] : p[0], swap ? p[0] : p[1]);
        }
      each(t);
    }
  } while (std::next_permutation(order, order + 3));
}

// Every valid mirrored table of every four-club variant, distances on a plane
// and scattered: each of its partial tables is offered and kept, and its km
// plus bound never exceeds the table's km (so never the cheapest
// completion's); the full evaluation and CheckedKm agree on which tables are
// valid and on their km; an unlimited beam finds the least of them.
TEST(BeamMirrored, KeepsEveryValidTableOfFourClubsAndFindsTheLeast) {
  std::vector<Variant> variants;
  for (int away = 1; away <= 3; ++away)
    for (int home = 0; home <= 3; ++home)
      for (int flags = 0; flags < 4; ++flags) variants.push_back({4, away, home, (flags & 1) != 0, (flags & 2) != 0});
  int leagues = 0, withTables = 0;
  for (const Variant& v : variants)
    for (const bool scattered : {false, true}) {
      SCOPED_TRACE(Name(v) + (scattered ? ", scattered" : ", plane"));
      auto t = League(v, 3, scattered ? Scattered(4, 11) : std::vector<std::vector<int>>{}, true);
      const zv::beam::TripTables T = zv::beam::BuildTripTables(*t, 1);
      const Shape shape = MirroredShape(v, T);
      int64_t least = -1;
      EveryMirroredTable(*t, [&](zv::Tournament& x) {
        const int64_t km = CheckedKm(x);
        zv::EvaluateSchedule(x);
        const bool valid = x.NI2 == 0 && x.NI3 == 0 && x.LeagueBreaks() == 0;
        ASSERT_EQ(valid, km >= 0);
        if (!valid) return;
        ASSERT_EQ(x.TotalDistance, double(km));
        least = least < 0 ? km : std::min(least, km);
        ExpectBeamKeeps(shape, x);
      });
      if (testing::Test::HasFatalFailure()) return;
      ++leagues;
      withTables += least >= 0;
      for (const uint64_t width : {uint64_t(1), uint64_t(1) << 40}) {
        const zv::OptimizeResult r = Beam(*t, width, 2);
        if (width > 1) EXPECT_EQ(r.feasible, least >= 0);
        if (!r.feasible) continue;
        EXPECT_EQ(CheckedKm(*t), int64_t(t->TotalDistance));
        if (width > 1) EXPECT_EQ(int64_t(t->TotalDistance), least);
        else EXPECT_GE(int64_t(t->TotalDistance), least);
      }
    }
  EXPECT_EQ(leagues, 96);
  // Only away runs of three leave four clubs a mirrored table: each round has
  // two home games, and a turn's pattern and its mirror must keep the runs.
  EXPECT_EQ(withTables, 16);
}

// Six clubs: random valid mirrored tables, each walked by the beam as above,
// and from the third round on each partial table's km plus bound against
// the cheapest completion of it, found by trying them all.
TEST(BeamMirrored, BoundNeverAboveTheCheapestCompletionOfSixClubs) {
  const Variant variants[] = {Ttp(6), {6, 3, 0, false, false}, {6, 2, 2, false, true}, {6, 3, 2, false, false},
                              {6, 2, 0, true, false}};
  for (const Variant& v : variants)
    for (const bool scattered : {false, true}) {
      SCOPED_TRACE(Name(v) + (scattered ? ", scattered" : ", plane"));
      auto t = League(v, 5, scattered ? Scattered(6, 13) : std::vector<std::vector<int>>{}, true);
      const zv::beam::TripTables T = zv::beam::BuildTripTables(*t, 1);
      const Shape shape = MirroredShape(v, T);
      std::mt19937 rng(17);
      int tables = 0;
      for (int attempt = 0; attempt < 20000 && tables < 12; ++attempt) {
        // A round robin by the circle, the clubs and rounds shuffled, each
        // game at a ground drawn at random.
        std::vector<int> club = {0, 1, 2, 3, 4, 5}, round = {0, 1, 2, 3, 4};
        std::shuffle(club.begin(), club.end(), rng);
        std::shuffle(round.begin(), round.end(), rng);
        for (int k = 0; k < 5; ++k) {
          std::vector<Game> games;
          const int r = round[size_t(k)];
          games.push_back({uint8_t(club[5]), uint8_t(club[size_t(r)])});
          for (int i = 1; i < 3; ++i) games.push_back({uint8_t(club[size_t((r + i) % 5)]), uint8_t(club[size_t((r + 5 - i) % 5)])});
          for (Game& g : games)
            if (rng() & 1) std::swap(g.host, g.guest);
          std::sort(games.begin(), games.end(),
                    [](Game a, Game b) { return std::min(a.host, a.guest) < std::min(b.host, b.guest); });
          for (int i = 0; i < 3; ++i) PutMirrored(*t, 3 * k + i, games[size_t(i)].host + 1, games[size_t(i)].guest + 1);
        }
        const int64_t km = CheckedKm(*t);
        if (km < 0) continue;
        ++tables;
        zv::EvaluateSchedule(*t);
        ASSERT_EQ(t->TotalDistance, double(km));
        ExpectBeamKeeps(shape, *t);
        if (testing::Test::HasFatalFailure()) return;
        // Its partial tables from the third round on, against the cheapest
        // completion of each.
        const std::vector<Game> games = StepOrder(*t);
        State s = zv::beam::Root(shape);
        for (int fixed = 1; fixed < shape.steps; ++fixed) {
          State child;
          ASSERT_TRUE(zv::beam::Apply(shape, s, games[size_t(fixed - 1)], false, child));
          s = child;
          if (fixed < 6) continue;
          const int64_t cheapest = CheapestMirrored(*t, games, fixed, km + 1);
          ASSERT_LE(cheapest, km);
          EXPECT_LE(s.km + s.bound, cheapest) << "after " << fixed << " games";
        }
      }
      EXPECT_GE(tables, 3);
    }
}

// The beam on mirrored NL4 and NL6 distances with the travelling-tournament
// rules: width 1 gives a valid table, an unlimited width the optimum, which
// the search over every table (CheapestMirrored) finds below width 1's km.
TEST(BeamMirrored, NarrowFindsAValidTableAndUnlimitedTheOptimum) {
  for (const auto* matrix : {&kNl4, &kNl6}) {
    const int clubs = int(matrix->size());
    SCOPED_TRACE(std::to_string(clubs) + " clubs");
    auto narrow = League(Ttp(clubs), 1, *matrix, true);
    const zv::OptimizeResult r = Beam(*narrow, 1, 2);
    ASSERT_TRUE(r.feasible);
    const int64_t km = CheckedKm(*narrow);
    ASSERT_GE(km, 0);
    EXPECT_EQ(double(km), narrow->TotalDistance);
    const int64_t optimum = CheapestMirrored(*narrow, {}, 0, km + 1);
    ASSERT_LE(optimum, km);
    auto wide = League(Ttp(clubs), 1, *matrix, true);
    ASSERT_TRUE(Beam(*wide, uint64_t(1) << 40, 2).feasible);
    EXPECT_EQ(CheckedKm(*wide), optimum);
    EXPECT_EQ(wide->TotalDistance, double(optimum));
    // Mirroring costs: never below the unmirrored optimum.
    EXPECT_GE(double(optimum), clubs == 4 ? kNl4Optimum : kNl6Optimum);
  }
}

TEST(BeamMirrored, SameTableForTheSameSeedAndWidthWhateverTheThreads) {
  for (const int clubs : {8, 10}) {
    SCOPED_TRACE(std::to_string(clubs) + " clubs");
    auto one = League(Ttp(clubs), 5, {}, true), four = League(Ttp(clubs), 5, {}, true),
         other = League(Ttp(clubs), 5, {}, true);
    ASSERT_TRUE(Beam(*one, 300, 1, 9).feasible);
    ASSERT_TRUE(Beam(*four, 300, 4, 9).feasible);
    EXPECT_GE(CheckedKm(*one), 0);
    EXPECT_EQ(std::memcmp(one->Schedule, four->Schedule, sizeof one->Schedule), 0);
    EXPECT_EQ(one->TotalDistance, four->TotalDistance);
    ASSERT_TRUE(Beam(*other, 300, 2, 10).feasible);
    EXPECT_NE(std::memcmp(one->Schedule, other->Schedule, sizeof one->Schedule), 0);
  }
}

// A search never grows wider than its memory allows, timed or by width: a
// long run on a large league once took every byte of the machine.
TEST(BeamSearch, NoSearchWiderThanItsMemory) {
  for (const bool timed : {true, false}) {
    SCOPED_TRACE(timed ? "timed" : "by width");
    auto t = League(Ttp(8), 1);
    zv::OptimizeHooks quiet;
    zv::OptimizeOptions options;
    options.threads = 2;
    options.seconds = 2;
    zv::BeamOptions b;
    b.width = timed ? 0 : uint64_t(1) << 30;
    b.maxBeamBytes = size_t(1) << 20;  // a few hundred partial tables of 8 clubs
    zv::BeamReport report;
    const zv::OptimizeResult r = zv::OptimizeBeam(*t, options, quiet, b, &report);
    EXPECT_TRUE(r.feasible);
    EXPECT_GT(report.widest, 64u);
    EXPECT_LT(report.widest, 1024u);
  }
}

// The progress tells where the beam stands: its search's width, and its
// step of the season's games.
TEST(BeamSearch, ProgressTellsTheWidthAndTheStep) {
  struct Heard : zv::OptimizeHooks {
    uint64_t widest = 0;
    bool inRange = true;
    void Progress(const zv::OptimizeProgress& p) override {
      widest = std::max(widest, p.width);
      // Before the first search nothing is under way yet.
      inRange = inRange && (p.steps == 0 || (p.steps == 8 * 7 && p.step >= 1 && p.step <= p.steps));
    }
  } heard;
  auto t = League(Ttp(8), 1);
  zv::OptimizeOptions options;
  options.threads = 2;
  options.seconds = 1;
  zv::BeamReport report;
  zv::OptimizeBeam(*t, options, heard, {}, &report);
  EXPECT_TRUE(heard.inRange);
  EXPECT_GT(heard.widest, 1u);
  EXPECT_GE(heard.widest, report.widest);  // the last search may end unfinished
}

TEST(BeamSearch, SameTableForTheSameSeedAndWidthWhateverTheThreads) {
  for (const int clubs : {8, 10}) {
    SCOPED_TRACE(std::to_string(clubs) + " clubs");
    auto one = League(Ttp(clubs), 5), four = League(Ttp(clubs), 5), other = League(Ttp(clubs), 5);
    ASSERT_TRUE(Beam(*one, 300, 1, 9).feasible);
    ASSERT_TRUE(Beam(*four, 300, 4, 9).feasible);
    EXPECT_EQ(std::memcmp(one->Schedule, four->Schedule, sizeof one->Schedule), 0);
    EXPECT_EQ(one->TotalDistance, four->TotalDistance);
    // Another seed draws the bound's noise anew.
    ASSERT_TRUE(Beam(*other, 300, 2, 10).feasible);
    EXPECT_NE(std::memcmp(one->Schedule, other->Schedule, sizeof one->Schedule), 0);
  }
}

class CancelAtOnce : public zv::OptimizeHooks {
 public:
  bool Cancelled() override { return true; }
};

TEST(BeamSearch, TimedSearchReportsItsBestAndStopsWhenCancelled) {
  auto t = League(Ttp(8), 2);
  struct Count : zv::OptimizeHooks {
    double best = std::numeric_limits<double>::infinity();
    void Progress(const zv::OptimizeProgress& p) override { best = std::min(best, p.bestDistance); }
  } count;
  zv::OptimizeOptions options;
  options.threads = 2;
  options.seconds = 0.5;
  const zv::OptimizeResult r = zv::OptimizeBeam(*t, options, count);
  ASSERT_TRUE(r.feasible);
  EXPECT_GE(count.best, t->TotalDistance);
  EXPECT_FALSE(r.cancelled);

  auto c = League(Ttp(8), 2);
  CancelAtOnce cancel;
  options.seconds = 30;
  const zv::OptimizeResult s = zv::OptimizeBeam(*c, options, cancel);
  EXPECT_TRUE(s.cancelled);
  EXPECT_LT(s.seconds, 5);
}

TEST(BeamSearch, RefusesLeaguesItCannotPlan) {
  zv::Rules rules;
  rules.Present = true;
  rules.List.push_back({zv::RuleKind::NoHome, 1, 0, 1, 1, 1});
  struct Case {
    const char* what;
    std::function<void(zv::League&)> change;
    bool withRules;
  };
  const Case cases[] = {
      {"one turn", [](zv::League& l) { l.Turns = 1, l.Rounds = l.MinRounds(); }, false},
      {"mirrored, more rounds", [](zv::League& l) { l.Mirrored = true, l.Rounds += 2; }, false},
      {"more rounds", [](zv::League& l) { l.Rounds += 2; }, false},
      {"odd clubs", [](zv::League& l) { l.Clubs = 7, l.Rounds = l.MinRounds(); }, false},
      {"free runs", [](zv::League& l) { l.MaxAwayRun = 0; }, false},
      {"rules", [](zv::League&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = League(Ttp(8), 1);
    c.change(t->league);
    EXPECT_FALSE(zv::WhyNoBeam(t->league, c.withRules ? &rules : nullptr).empty());
    zv::OptimizeHooks quiet;
    zv::OptimizeOptions options;
    options.rules = c.withRules ? &rules : nullptr;
    EXPECT_THROW(zv::OptimizeBeam(*t, options, quiet), zv::Error);
  }
  EXPECT_TRUE(zv::WhyNoBeam(League(Ttp(8), 1)->league, nullptr).empty());
  EXPECT_TRUE(zv::WhyNoBeam(League(Ttp(8), 1, {}, true)->league, nullptr).empty());
}

// The threads of a step: every block once per step over many steps, the
// small ones on the calling thread, a block's exception thrown again.
TEST(BeamPool, RunsEveryBlockOnceAndPassesExceptionsOn) {
  zv::beam::Pool pool(4);
  for (const size_t count : {size_t(0), size_t(3), size_t(40), size_t(1000)})
    for (int step = 0; step < 200; ++step) {
      std::vector<std::atomic<int>> runs(count);
      pool.Run(count, [&](size_t i) { ++runs[i]; });
      for (size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << "block " << i << " of " << count;
    }
  EXPECT_THROW(pool.Run(100, [](size_t i) {
    if (i == 77) throw zv::Error("block 77");
  }),
               zv::Error);
  std::atomic<int> after{0};
  pool.Run(100, [&](size_t) { ++after; });
  EXPECT_EQ(after.load(), 100);
}

TEST(BeamArguments, ParseTheSearchAndItsWidth) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    zv::SearchKind search;
    uint64_t width;
  };
  const Case cases[] = {
      {{"optimize"}, true, zv::SearchKind::Auto, 0},
      {{"--search", "beam", "--width", "500", "optimize"}, true, zv::SearchKind::Beam, 500},
      {{"--search=anneal"}, true, zv::SearchKind::Anneal, 0},
      {{"--search", "tabu"}, false, {}, 0},
      {{"--search"}, false, {}, 0},
      {{"--width", "0"}, false, {}, 0},
      {{"--width", "-3"}, false, {}, 0},
      {{"--width=x"}, false, {}, 0},
  };
  for (const Case& c : cases) {
    zv::cli::Options o;
    const zv::cli::Parsed p = zv::cli::ParseArgs(c.args, o);
    SCOPED_TRACE(c.args[0]);
    if (!c.ok) {
      EXPECT_EQ(p.outcome, zv::cli::Outcome::Usage);
      EXPECT_NE(p.problem.find(c.args[0].substr(0, c.args[0].find('='))), std::string::npos);
      continue;
    }
    ASSERT_EQ(p.outcome, zv::cli::Outcome::Run) << p.problem;
    EXPECT_EQ(o.search, c.search);
    EXPECT_EQ(o.width, c.width);
  }
}

// A travelling tournament instance (RobinX) of the NL6 distances: runs up to
// three, no repeat.
std::string Nl6Instance() {
  std::string d, teams, slots;
  for (int a = 0; a < 6; ++a) {
    teams += "<team id=\"" + std::to_string(a) + "\" league=\"0\" name=\"T" + std::to_string(a) + "\" teamGroups=\"0\"/>";
    for (int b = 0; b < 6; ++b)
      d += "<distance dist=\"" + std::to_string(kNl6[size_t(a)][size_t(b)]) + "\" team1=\"" + std::to_string(a) +
           "\" team2=\"" + std::to_string(b) + "\"/>";
  }
  for (int i = 0; i < 10; ++i) slots += "<slot id=\"" + std::to_string(i) + "\" name=\"S" + std::to_string(i) + "\"/>";
  const std::string ca3 = "<CA3 intp=\"4\" max=\"3\" min=\"0\" mode2=\"GAMES\" penalty=\"1\" teamGroups1=\"0\" "
                          "teamGroups2=\"0\" type=\"HARD\" mode1=";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Instance><MetaData><InstanceName>NL6</InstanceName></MetaData>"
         "<Structure><Format leagueIds=\"0\"><numberRoundRobin>2</numberRoundRobin><compactness>C</compactness>"
         "</Format></Structure><Data><Distances>" + d + "</Distances></Data><Resources><TeamGroups><teamGroup "
         "id=\"0\" name=\"All teams\"/></TeamGroups><Teams>" + teams +
         "</Teams><Slots>" + slots + "</Slots></Resources><Constraints><CapacityConstraints>" + ca3 + "\"H\"/>" + ca3 +
         "\"A\"/></CapacityConstraints><SeparationConstraints><SE1 max=\"10\" min=\"1\" penalty=\"1\" "
         "teamGroups=\"0\" type=\"HARD\"/></SeparationConstraints></Constraints></Instance>";
}

// The JSON line of a step, parsed; empty (and the test failed) when none.
zvtest::JsonValue StepOf(const std::string& out, const std::string& step) {
  size_t at = 0;
  for (size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string l = out.substr(at, end - at);
    if (l.rfind("{\"step\": \"" + step + "\"", 0) == 0)
      if (const auto v = zvtest::JsonReader::Parse(l)) return *v;
  }
  ADD_FAILURE() << "no " << step << " line in " << out;
  return {};
}

class BeamCommand : public zvtest::CliFixture {};

// The command line's optimize with the beam: its line gives the table's km,
// the search and its tables; the table exported as RobinX reads back to the
// same km; the beam asked for a league it cannot plan fails, naming why.
TEST_F(BeamCommand, OptimizesAndExportsATableThatReadsBackToItsKm) {
  Put("nl6.xml", Nl6Instance());
  zv::ImportRobinX(P("nl6.xml"), P("liga"));
  const zvtest::CliResult r = RunArgs("--dir '" + P("liga") + "' --json --threads 2 --seconds 20 --search beam optimize "
                                      "export robinx '" + P("s.xml") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const zvtest::JsonValue line = StepOf(r.out, "optimize");
  ASSERT_FALSE(line.IsNull());
  EXPECT_EQ(line["TotalDistance"].number, kNl6Optimum);
  EXPECT_EQ(line["Search"].text, "beam");
  EXPECT_GT(line["TableBytes"].number, 0);
  zv::ImportRobinX(P("nl6.xml"), P("again"), P("s.xml"));
  auto u = std::make_unique<zv::Tournament>();
  zv::PrepareSolution(*u, P("again"));
  zv::LoadOfficialTable(*u, P("again"));
  EXPECT_EQ(u->TotalDistance, kNl6Optimum);
  EXPECT_EQ(u->NI3 + u->LeagueBreaks(), 0);

  const zvtest::CliResult annealed = RunArgs("--dir '" + P("liga") + "' --json --threads 1 --moves 2000 optimize");
  const zvtest::JsonValue other = StepOf(annealed.out, "optimize");
  ASSERT_FALSE(other.IsNull());
  EXPECT_EQ(other["Search"].text, "anneal");

  // The same league mirrored: the annealing by default, the beam when asked.
  std::string league = zvtest::Slurp(P("liga") + "/liga.txt");
  const size_t at = league.find("espelhado; nao");
  ASSERT_NE(at, std::string::npos);
  Put("liga/liga.txt", league.replace(at, 14, "espelhado; sim"));
  for (const char* search : {"", "--search beam "}) {
    SCOPED_TRACE(search);
    const zvtest::CliResult m = RunArgs("--dir '" + P("liga") + "' --json --threads 2 --seconds 2 " + search + "optimize");
    const zvtest::JsonValue mirrored = StepOf(m.out, "optimize");
    ASSERT_FALSE(mirrored.IsNull()) << m.err;
    EXPECT_EQ(mirrored["Search"].text, *search ? "beam" : "anneal");
    EXPECT_EQ(mirrored["UnmirroredRounds"].number, 0);
    EXPECT_EQ(mirrored["NI3"].number + mirrored["Repeats"].number, 0);
    EXPECT_GE(mirrored["TotalDistance"].number, kNl6Optimum);
  }
  const zvtest::CliResult refused = Run("--search beam optimize");
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("the beam search cannot plan a league of one turn"), std::string::npos) << refused.err;
}

}  // namespace

// A team of threads standing for processes: every collective is a meeting
// of all members (each leaves its part, all wait, each takes what it needs).
class ThreadTeam {
 public:
  explicit ThreadTeam(int size) : size_(size), parts_(size_t(size)), matrix_(size_t(size)) {}
  class Member : public zv::Team {
   public:
    Member(ThreadTeam& team, int rank) : team_(team), rank_(rank) {}
    int Rank() const override { return rank_; }
    int Size() const override { return team_.size_; }
    std::vector<std::string> AllGather(const std::string& mine) override {
      team_.parts_[size_t(rank_)] = mine;
      team_.Meet();
      std::vector<std::string> all = team_.parts_;
      team_.Meet();
      ++calls;
      return all;
    }
    std::string Broadcast(const std::string& fromRankZero) override {
      if (rank_ == 0) team_.parts_[0] = fromRankZero;
      team_.Meet();
      std::string got = team_.parts_[0];
      team_.Meet();
      return got;
    }
    std::vector<std::string> AllToAll(const std::vector<std::string>& toEach) override {
      team_.matrix_[size_t(rank_)] = toEach;
      team_.Meet();
      std::vector<std::string> got;
      for (int r = 0; r < team_.size_; ++r) got.push_back(team_.matrix_[size_t(r)][size_t(rank_)]);
      team_.Meet();
      return got;
    }
    int calls = 0;

   private:
    ThreadTeam& team_;
    int rank_;
  };

 private:
  void Meet() {
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t round = round_;
    if (++waiting_ == size_) {
      waiting_ = 0;
      ++round_;
      wake_.notify_all();
    } else {
      wake_.wait(lock, [&] { return round_ != round; });
    }
  }
  int size_;
  std::vector<std::string> parts_;
  std::vector<std::vector<std::string>> matrix_;
  std::mutex mutex_;
  std::condition_variable wake_;
  int waiting_ = 0;
  uint64_t round_ = 0;
};

// Each member's search on its own copy of the league, as each process has
// its own; the tables every member returns.
std::vector<std::unique_ptr<zv::Tournament>> SearchTogether(const zv::Tournament& league, int members, uint64_t width,
                                                            uint64_t seed, int threads, const zv::BeamOptions& beam = {}) {
  ThreadTeam team(members);
  std::vector<std::unique_ptr<zv::Tournament>> tables;
  std::vector<std::unique_ptr<ThreadTeam::Member>> views;
  for (int r = 0; r < members; ++r) {
    tables.push_back(std::make_unique<zv::Tournament>(league));
    views.push_back(std::make_unique<ThreadTeam::Member>(team, r));
  }
  std::vector<std::thread> runs;
  std::vector<uint8_t> feasible(size_t(members), 0);
  for (int r = 0; r < members; ++r)
    runs.emplace_back([&, r] {
      zv::OptimizeHooks quiet;
      zv::OptimizeOptions options;
      options.threads = threads;
      options.seed = seed;
      options.team = views[size_t(r)].get();
      zv::BeamOptions b = beam;
      b.width = width;
      feasible[size_t(r)] = zv::OptimizeBeam(*tables[size_t(r)], options, quiet, b).feasible;
    });
  for (std::thread& t : runs) t.join();
  for (int r = 0; r < members; ++r) EXPECT_TRUE(feasible[size_t(r)]) << "member " << r;
  EXPECT_GT(views[0]->calls, 0);  // the team did search together
  return tables;
}

// The team's beam is the beam of one process: for the same width and seed
// the same table, whatever the members and their threads; widths that fill
// the beam and leave children out, on plane distances where equal partial
// tables meet (the team must keep the first, as one process does).
TEST(BeamTeam, FindsTheTableOneProcessFinds) {
  struct Case {
    int clubs;
    unsigned distances;
    uint64_t width, seed;
    int members, threads;
    uint64_t teamWidth;  // searches at least this wide shared out, narrower ones whole on every member
  };
  for (const Case& c : {Case{6, 3, 50, 1, 2, 1, 1}, Case{8, 5, 300, 9, 3, 1, 1}, Case{8, 4, 2000, 2, 4, 2, 1},
                        Case{10, 6, 700, 3, 3, 1, 1}, Case{10, 5, 150, 7, 5, 1, 1}, Case{10, 6, 700, 3, 3, 1, 128}}) {
    SCOPED_TRACE(std::to_string(c.clubs) + " clubs, width " + std::to_string(c.width) + ", " +
                 std::to_string(c.members) + " members, shared from " + std::to_string(c.teamWidth));
    auto alone = League(Ttp(c.clubs), c.distances);
    const auto league = std::make_unique<zv::Tournament>(*alone);
    ASSERT_TRUE(Beam(*alone, c.width, 1, c.seed).feasible);
    zv::BeamOptions shared;
    shared.teamWidth = c.teamWidth;
    const auto tables = SearchTogether(*league, c.members, c.width, c.seed, c.threads, shared);
    for (const auto& t : tables) {
      EXPECT_EQ(std::memcmp(alone->Schedule, t->Schedule, sizeof alone->Schedule), 0);
      EXPECT_EQ(alone->TotalDistance, t->TotalDistance);
    }
  }
}

// A kept table is the one to beat: a width-1 search from it keeps it where
// width 1 alone is worse, alone or in a team.
TEST(BeamTeam, AKeptTableIsTheOneToBeat) {
  auto wide = League(Ttp(10), 6);
  const auto league = std::make_unique<zv::Tournament>(*wide);
  ASSERT_TRUE(Beam(*wide, 2000, 2, 1).feasible);
  auto narrow = std::make_unique<zv::Tournament>(*league);
  ASSERT_TRUE(Beam(*narrow, 1, 1, 1).feasible);
  ASSERT_GT(narrow->TotalDistance, wide->TotalDistance);
  zv::BeamOptions resume;
  resume.fromTable = true;
  resume.teamWidth = 1;
  auto kept = std::make_unique<zv::Tournament>(*league);
  zv::CopyTable(wide->Schedule, kept->Schedule);
  auto alone = std::make_unique<zv::Tournament>(*kept);
  zv::OptimizeHooks quiet;
  zv::OptimizeOptions options;
  options.threads = 1;
  zv::BeamOptions b = resume;
  b.width = 1;
  ASSERT_TRUE(zv::OptimizeBeam(*alone, options, quiet, b).feasible);
  EXPECT_EQ(alone->TotalDistance, wide->TotalDistance);
  for (const auto& t : SearchTogether(*kept, 3, 1, 1, 1, resume)) EXPECT_EQ(t->TotalDistance, wide->TotalDistance);
}
