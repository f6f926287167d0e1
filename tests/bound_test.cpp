// The lower bound on travel: equal to a brute force of its relaxation on small
// club counts, and never above the km of a table without NI2 or NI3.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "commands/tables.h"
#include "json_value.h"
#include "model/error.h"
#include "model/tournament.h"
#include "solver/run2002/anneal.h"
#include "solver/bound/bound.h"
#include "model/evaluate.h"
#include "solver/initial.h"
#include "temp_dir.h"

namespace {

using Distances = std::vector<std::vector<int32_t>>;
constexpr int64_t kNone = std::numeric_limits<int64_t>::max() / 4;

// A symmetric table of clubs 0..n-1 with distances drawn from [lo, hi]: the
// triangle inequality fails freely.
Distances RandomDistances(int n, int32_t lo, int32_t hi, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int32_t> pick(lo, hi);
  Distances d(n, std::vector<int32_t>(n, 0));
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) d[i][j] = d[j][i] = pick(gen);
  return d;
}

// Cheapest cover of `venues` by club t's trips: one or two venues each, at
// most `closedLeft` trips that come home, at most one that does not.
int64_t CheapestTrips(const Distances& d, int t, std::vector<int> venues, int closedLeft,
                      bool openLeft) {
  if (venues.empty()) return 0;
  const int v = venues.back();
  venues.pop_back();
  int64_t best = kNone;
  const auto consider = [&](int64_t legs, const std::vector<int>& rest, int closed, bool open) {
    if (closed < 0) return;
    const int64_t more = CheapestTrips(d, t, rest, closed, open);
    if (more < kNone) best = std::min(best, legs + more);
  };
  consider(2 * int64_t(d[t][v]), venues, closedLeft - 1, openLeft);
  if (openLeft) consider(d[t][v], venues, closedLeft, false);
  for (size_t k = 0; k < venues.size(); ++k) {
    const int w = venues[k];
    std::vector<int> rest = venues;
    rest.erase(rest.begin() + std::ptrdiff_t(k));
    consider(int64_t(d[t][v]) + d[v][w] + d[w][t], rest, closedLeft - 1, openLeft);
    if (openLeft)
      consider(std::min(int64_t(d[t][v]) + d[v][w], int64_t(d[t][w]) + d[w][v]), rest, closedLeft,
               false);
  }
  return best;
}

// The relaxation by brute force: every choice of venues (those with a fixed
// (host, guest) in `fixed` only so), each club's trips enumerated; kNone when
// no choice has trips.
int64_t BruteForceRelaxation(const Distances& d, const std::vector<std::pair<int, int>>& fixed = {}) {
  const int n = int(d.size());
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) pairs.push_back({i, j});
  // Per club and set of away venues, computed once.
  std::vector<std::vector<int64_t>> cost(n, std::vector<int64_t>(size_t(1) << n, -1));
  int64_t best = kNone;
  for (uint32_t hosts = 0; hosts < (1u << pairs.size()); ++hosts) {
    std::vector<uint32_t> away(n, 0);
    bool keepsFixed = true;
    for (size_t p = 0; p < pairs.size(); ++p) {
      const auto [i, j] = pairs[p];
      if (hosts >> p & 1) away[j] |= 1u << i;  // i hosts j
      else away[i] |= 1u << j;
      for (const auto& [host, guest] : fixed)
        if ((host == i && guest == j && !(hosts >> p & 1)) || (host == j && guest == i && (hosts >> p & 1)))
          keepsFixed = false;
    }
    if (!keepsFixed) continue;
    int64_t total = 0;
    for (int t = 0; t < n && total < kNone; ++t) {
      int64_t& c = cost[t][away[t]];
      if (c < 0) {
        std::vector<int> venues;
        for (int v = 0; v < n; ++v)
          if (away[t] >> v & 1) venues.push_back(v);
        c = CheapestTrips(d, t, venues, n - 1 - int(venues.size()), true);
      }
      total = c < kNone ? total + c : kNone;
    }
    best = std::min(best, total);
  }
  return best;
}

struct SmallCase {
  const char* name;
  int clubs;
  int32_t lo, hi;
};

void PrintTo(const SmallCase& c, std::ostream* os) { *os << c.name; }

class BoundSmall : public ::testing::TestWithParam<SmallCase> {};

TEST_P(BoundSmall, OptimumEqualsBruteForceAndRootBoundIsBelow) {
  const SmallCase c = GetParam();
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    const Distances d = RandomDistances(c.clubs, c.lo, c.hi, seed);
    const int64_t brute = BruteForceRelaxation(d);
    EXPECT_EQ(zv::ComputeTravelBound(d, true).LowerBound, double(brute));
    EXPECT_LE(zv::ComputeTravelBound(d).LowerBound, double(brute));
  }
}

// Venues fixed beforehand (a planner's rules) pin the pair's choice: the
// optimum is the brute force over the tables with those venues, never below
// the free one; venues that leave no feasible point give the free bound.
TEST_P(BoundSmall, FixedVenuesPinThePairs) {
  const SmallCase c = GetParam();
  if (c.clubs < 3) GTEST_SKIP() << "too few pairs to fix";
  int pinned = 0;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    const Distances d = RandomDistances(c.clubs, c.lo, c.hi, seed);
    std::mt19937 gen(seed);
    std::vector<std::pair<int, int>> fixed;
    for (int k = 0; k < c.clubs / 2; ++k) {
      const int a = int(gen() % c.clubs), b = int((a + 1 + gen() % (c.clubs - 1)) % c.clubs);
      if (std::find(fixed.begin(), fixed.end(), std::pair{b, a}) == fixed.end()) fixed.push_back({a, b});
    }
    fixed.push_back(fixed.front());  // the same venue twice changes nothing
    const int64_t brute = BruteForceRelaxation(d, fixed);
    if (brute == kNone) {
      EXPECT_EQ(zv::ComputeTravelBound(d, fixed, true).LowerBound, zv::ComputeTravelBound(d, true).LowerBound);
      continue;
    }
    EXPECT_EQ(zv::ComputeTravelBound(d, fixed, true).LowerBound, double(brute));
    EXPECT_LE(zv::ComputeTravelBound(d, fixed).LowerBound, double(brute));
    EXPECT_GE(brute, BruteForceRelaxation(d));
    ++pinned;
  }
  EXPECT_GT(pinned, 0);
  // Club 0 away at every other club: more away games than trips can cover.
  if (c.clubs == 4) {
    const Distances d = RandomDistances(c.clubs, c.lo, c.hi, 9);
    const std::vector<std::pair<int, int>> allAway = {{1, 0}, {2, 0}, {3, 0}};
    ASSERT_EQ(BruteForceRelaxation(d, allAway), kNone);
    EXPECT_EQ(zv::ComputeTravelBound(d, allAway, true).LowerBound, zv::ComputeTravelBound(d, true).LowerBound);
  }
}

// The venues the optimizer takes from the relaxation: one host for every
// pair, the fixed ones kept, and a best point of the relaxation (pinning them
// all costs nothing more than the free optimum).
TEST_P(BoundSmall, RelaxationVenuesAreABestPointKeepingFixedOnes) {
  const SmallCase c = GetParam();
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    const Distances d = RandomDistances(c.clubs, c.lo, c.hi, seed);
    std::vector<std::pair<int, int>> fixed;
    if (c.clubs >= 3) fixed = {{c.clubs - 1, 0}};  // the last club hosts the first
    zv::BoundProcess job(d, fixed, zv::RelaxationJob::Hosts, zv::kHostsCpuSeconds, false);
    job.WaitUntil(zv::BoundProcess::Clock::time_point::max());
    const std::vector<std::pair<int, int>> venues = job.Hosts();
    ASSERT_EQ(venues.size(), size_t(c.clubs * (c.clubs - 1) / 2));
    std::set<std::pair<int, int>> pairs;
    for (const auto& [host, guest] : venues) {
      ASSERT_NE(host, guest);
      pairs.insert({std::min(host, guest), std::max(host, guest)});
    }
    EXPECT_EQ(pairs.size(), venues.size());
    for (const auto& f : fixed) EXPECT_NE(std::find(venues.begin(), venues.end(), f), venues.end());
    EXPECT_EQ(BruteForceRelaxation(d, venues), BruteForceRelaxation(d, fixed));
    EXPECT_THROW(job.Result(), zv::Error);  // venues, not a bound
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clubs, BoundSmall,
    ::testing::Values(SmallCase{"TwoClubs", 2, 0, 900}, SmallCase{"ThreeClubs", 3, 0, 900},
                      SmallCase{"FourClubs", 4, 0, 900}, SmallCase{"FiveClubs", 5, 1, 3000},
                      SmallCase{"SixClubs", 6, 0, 3000}, SmallCase{"SixClubsZeros", 6, 0, 1},
                      SmallCase{"SixClubsNegative", 6, -200, 800}),
    [](const auto& info) { return std::string(info.param.name); });

// Rounds of a single round robin of n (even) clubs 0..n-1 by the circle method.
std::vector<std::vector<std::pair<int, int>>> CircleRounds(int n) {
  std::vector<std::vector<std::pair<int, int>>> rounds(n - 1);
  for (int r = 0; r < n - 1; ++r) {
    rounds[r].push_back({r, n - 1});
    for (int k = 1; k < n / 2; ++k) rounds[r].push_back({(r + k) % (n - 1), (r - k + n - 1) % (n - 1)});
  }
  return rounds;
}

// Real tables of n clubs in the program's table (clubs 1..n, the others idle),
// rounds in random order at random rounds with byes between, random slots
// and venues; every one without NI2 and NI3 travels at least the bound.
TEST(Bound, NeverAboveTheTravelOfSmallTablesWithoutPenalties) {
  for (const int n : {4, 6}) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(::testing::Message() << n << " clubs, seed " << seed);
      const Distances d = RandomDistances(n, 0, 2000, seed * 7 + n);
      const double bound = zv::ComputeTravelBound(d, true).LowerBound;
      zv::Tournament t;
      for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) t.Distances[i][j] = d[i - 1][j - 1];
      std::mt19937 gen(seed);
      auto rounds = CircleRounds(n);
      int penaltyFree = 0, clubsAbove = 0, clubsEqual = 0;
      double least = 1e18;
      for (int trial = 0; trial < 3000; ++trial) {
        std::shuffle(rounds.begin(), rounds.end(), gen);
        std::vector<int> at(zv::kRounds), slots(zv::kSlots);
        std::iota(at.begin(), at.end(), 1);
        std::iota(slots.begin(), slots.end(), 1);
        std::shuffle(at.begin(), at.end(), gen);
        std::sort(at.begin(), at.begin() + (n - 1));
        zv::ClearSchedule(t);
        for (int r = 0; r < n - 1; ++r) {
          std::shuffle(slots.begin(), slots.end(), gen);
          for (size_t g = 0; g < rounds[r].size(); ++g) {
            const auto [a, b] = rounds[r][g];
            const bool aHosts = gen() & 1;
            t.Schedule[slots[g]][at[r]] = {aHosts ? a + 1 : -(a + 1), b + 1};
          }
        }
        zv::EvaluateSchedule(t);
        if (t.NI2 != 0 || t.NI3 != 0) continue;
        ++penaltyFree;
        least = std::min(least, t.TotalDistance);
        // Club by club, the relaxation's cheapest trips over the same away
        // venues cost at most the walk's travel, and as much when the walk
        // already takes the cheapest trips.
        for (int c = 1; c <= n; ++c) {
          std::vector<int> venues;
          for (int k = 1; k <= zv::kRounds; ++k)
            for (int l = 1; l <= zv::kSlots; ++l) {
              const zv::GameSlot& g = t.Schedule[l][k];
              if (g.TeamA != 0 && zv::GuestOf(g) == c) venues.push_back(zv::HostOf(g) - 1);
            }
          const int64_t trips = CheapestTrips(d, c - 1, venues, n - 1 - int(venues.size()), true);
          const int32_t travel = zv::WalkClub(t, c).travel;
          clubsAbove += trips > travel;
          clubsEqual += trips == travel;
        }
      }
      EXPECT_GT(penaltyFree, 0);
      EXPECT_LE(bound, least);
      EXPECT_EQ(clubsAbove, 0);
      EXPECT_GT(clubsEqual, 0);
    }
  }
}

// The 26 clubs: annealed tables without penalties, on the shipped distances
// and on random ones, never travel less than the bound.
class BoundFullSize : public zvtest::TempDirTest {
 protected:
  // Anneals t from a fresh initial table; returns false when penalties remain.
  static bool AnnealToPenaltyFree(zv::Tournament& t) {
    zv::GenerateInitialSolution(t);
    zv::EvaluateSchedule(t);
    zv::ComputeObjective(t, zv::kWeightNI2, zv::kWeightNI3);
    zv::AnnealHooks silent;
    zv::AnnealSchedule(t, zv::kRunSAmax, zv::kRunAlfa, zv::kRunT0, silent);
    zv::EvaluateSchedule(t);
    return t.NI2 == 0 && t.NI3 == 0;
  }
};

TEST_F(BoundFullSize, ShippedAndRandomDistances) {
  CopyShippedData();
  zv::Tournament shipped;
  zv::PrepareSolution(shipped, dir_.string());
  const double shippedBound = zv::ComputeLowerBound(shipped).LowerBound;
  EXPECT_GT(shippedBound, 0);
  ASSERT_TRUE(AnnealToPenaltyFree(shipped));
  EXPECT_LE(shippedBound, shipped.TotalDistance);

  // One full size of random distances, where the table's distances reach the
  // solver as the matrix does; smaller sizes try many more (BoundSmall).
  for (uint32_t seed : {11u}) {
    SCOPED_TRACE(seed);
    const Distances d = RandomDistances(zv::kTeams, 0, 3000, seed);
    zv::Tournament t;
    for (int i = 1; i <= zv::kTeams; ++i)
      for (int j = i + 1; j <= zv::kTeams; ++j) t.Distances[i][j] = d[i - 1][j - 1];
    t.RandomState = seed;
    const double bound = zv::ComputeLowerBound(t).LowerBound;
    EXPECT_EQ(bound, zv::ComputeTravelBound(d).LowerBound);
    ASSERT_TRUE(AnnealToPenaltyFree(t));
    EXPECT_GT(bound, 0);
    EXPECT_LE(bound, t.TotalDistance);
  }
}

TEST(Bound, ZeroDistancesGiveZero) {
  zv::Tournament t;
  EXPECT_EQ(zv::ComputeLowerBound(t).LowerBound, 0);
}

// Distances so large that a club's 32-bit travel may wrap are refused; at the
// edge the bound is still computed, and stays below the brute force.
TEST(Bound, TravelThatMayWrapIsRefused) {
  Distances d = RandomDistances(zv::kTeams, 0, 3000, 3);
  d[4][9] = d[9][4] = zv::kMaxSearchDistance + 1;
  try {
    zv::ComputeTravelBound(d);
    ADD_FAILURE() << "no error";
  } catch (const zv::Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "a distance beyond 42949672 km either way: a club's travel could overflow");
  }
  const Distances edge = RandomDistances(6, -zv::kMaxSearchDistance, zv::kMaxSearchDistance, 5);
  EXPECT_LE(zv::ComputeTravelBound(edge).LowerBound, double(BruteForceRelaxation(edge)));
}

// A bound being computed can be given up at once; its process goes with it.
TEST(Bound, CancelledOrStoppedAtOnce) {
  zv::Tournament t;
  const Distances d = RandomDistances(zv::kTeams, 0, 3000, 4);
  for (int i = 1; i <= zv::kTeams; ++i)
    for (int j = i + 1; j <= zv::kTeams; ++j) t.Distances[i][j] = d[i - 1][j - 1];
  const std::atomic<bool> cancel{true};
  EXPECT_THROW(zv::ComputeLowerBound(t, nullptr, &cancel), zv::Error);

  zv::BoundProcess p(d, {});
  EXPECT_FALSE(p.WaitUntil(zv::BoundProcess::Clock::now() + std::chrono::milliseconds(20)));
  p.Stop();
  EXPECT_THROW(p.Result(), zv::Error);
}

// An answer that came while nobody read the pipe (a search kept the caller
// busy past its deadline) is still taken: the deadline cuts waiting, not
// reading what is already there.
TEST(Bound, AnAnswerWaitingAtTheDeadlineCounts) {
  const Distances d = RandomDistances(6, 0, 3000, 7);
  const double direct = zv::ComputeTravelBound(d).LowerBound;
  zv::BoundProcess p(d, {});
  // The small instance is solved long before; generous for a slow machine.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_TRUE(p.WaitUntil(zv::BoundProcess::Clock::now() - std::chrono::seconds(1)));
  EXPECT_EQ(p.Result().LowerBound, direct);
}

// A child that has answered is reaped at once, though no one reads the
// answer yet: a long search never keeps it as a zombie.
TEST(Bound, AnEndedChildIsReapedThoughNoOneReads) {
  const Distances d = RandomDistances(6, 0, 3000, 7);
  zv::BoundProcess p(d, {});
  // An ended child may be seen for the moment before it is reaped; one that
  // stays a zombie for half a second was left unreaped.
  bool zombie = false;
  int seen = 0;  // polls in a row that found an ended child not yet reaped
  for (int i = 0; i < 150 && !zombie; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    siginfo_t info{};
    const bool ended = ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
    seen = ended ? seen + 1 : 0;
    zombie = seen >= 25;
  }
  EXPECT_FALSE(zombie);
  ASSERT_TRUE(p.WaitUntil(zv::BoundProcess::Clock::now() + std::chrono::seconds(10)));
  EXPECT_GT(p.Result().LowerBound, 0);
}

// The step prints the bound the library computes, as JSON or as text, and
// no measures, since it leaves the table alone.
using BoundCli = zvtest::CliFixture;

TEST_F(BoundCli, CommandLineStep) {
  zv::Tournament t;
  zv::PrepareSolution(t, dir_.string());
  const double root = zv::ComputeLowerBound(t).LowerBound;

  // --seconds bounds the end-aware part, which then may or may not finish:
  // the line gives the best bound proven and which relaxation proved it.
  zvtest::CliResult json = Run("--json --seconds 2 bound");
  ASSERT_EQ(json.status, 0) << json.err;
  std::istringstream lines(json.out);
  std::string start, bound, extra;
  std::getline(lines, start);
  std::getline(lines, bound);
  EXPECT_FALSE(std::getline(lines, extra));
  const auto line = zvtest::JsonReader::Parse(bound);
  ASSERT_TRUE(line) << bound;
  EXPECT_EQ(line->order,
            (std::vector<std::string>{"step", "LowerBound", "Bound", "RootBound", "Seconds"}))
      << bound;
  EXPECT_EQ((*line)["step"].text, "bound");
  EXPECT_EQ((*line)["RootBound"].number, root);
  const double best = (*line)["LowerBound"].number;
  EXPECT_EQ((*line)["Bound"].text, best > root ? "season-end" : "root");
  EXPECT_GE(best, root);
  EXPECT_GE((*line)["Seconds"].number, 0);

  // As text, on the same clubs with every distance 0.
  const std::string names = zvtest::Slurp(dir_ / "times.txt");
  std::string zeros = names.substr(0, names.find("\r\n\r\n") + 4);
  for (int p = 0; p < zv::kTeams * (zv::kTeams - 1) / 2; ++p) zeros += "0\r\n";
  Put("times.txt", zeros);
  const zvtest::CliResult text = Run("bound");
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("\nbound    LowerBound=0 Bound=root RootBound=0 Seconds="), std::string::npos)
      << text.out;
}

}  // namespace
