// Differential tests of the run's incremental form of the table against the
// full evaluation and of the fast annealing loop against the literal one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/tables.h"
#include "solver/run2002/anneal.h"
#include "solver/run2002/anneal_literal.h"
#include "model/evaluate.h"
#include "solver/run2002/fast_schedule.h"
#include "solver/initial.h"
#include "solver/run2002/metropolis.h"
#include "solver/run2002/moves.h"
#include "solver/run2002/random.h"
#include "tournament_diff.h"

namespace zv {
namespace {

using TournamentPtr = std::unique_ptr<Tournament>;

// A small generator of the test's own, so the tables do not depend on the
// shared one.
struct TestDraws {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(state >> 33);
  }
  int Below(int n) { return int(Next() % uint32_t(n)); }
  int Between(int lo, int hi) { return int(lo + int64_t(Next() % uint64_t(int64_t(hi) - lo + 1))); }
};

// Distances: the kinds of values a hand-edited "times.txt" could hold.
enum class Km { kOrdinary, kNearWrap, kNegative };

void FillDistances(Tournament& t, Km km, TestDraws& d) {
  for (int x = 1; x <= kTeams; ++x)
    for (int y = x + 1; y <= kTeams; ++y) {
      switch (km) {
        case Km::kOrdinary: t.Distances[x][y] = d.Between(0, 3000); break;
        case Km::kNearWrap: t.Distances[x][y] = INT32_MAX - d.Between(0, 1000); break;
        case Km::kNegative: t.Distances[x][y] = d.Between(-2000000000, 2000000000); break;
      }
    }
}

// A cell of any shape the table can hold: empty, a side that is no club or
// out of range, (t, t), either venue.
GameSlot RandomCell(TestDraws& d) {
  switch (d.Below(8)) {
    case 0: return {};
    case 1: return {0, d.Between(0, kTeams)};            // host is no club
    case 2: return {d.Between(-kTeams, kTeams), 0};      // guest is no club
    case 3: { const int x = d.Between(1, kTeams); return {d.Below(2) ? x : -x, x}; }
    case 4: return {d.Between(-kTeams - 3, kTeams + 3), d.Between(-2, kTeams + 3)};
    default: return {d.Between(-kTeams, kTeams), d.Between(1, kTeams)};
  }
}

// The tables the tests start from.
struct TableCase {
  const char* name;
  std::function<void(Tournament&, TestDraws&)> build;
};

void InitialTable(Tournament& t, TestDraws&) {
  GenerateInitialSolution(t);
  t.RandomState = 0;
}

// Few clubs, so clubs meet several times in a round and rounds stay empty.
void CrowdedTable(Tournament& t, TestDraws& d) {
  for (int k = 1; k <= kRounds; ++k) {
    if (k % 7 == 3) continue;  // an empty round
    for (int l = 1; l <= kSlots; ++l)
      if (d.Below(3)) t.Schedule[l][k] = {d.Between(-4, 4), d.Between(1, 4)};
  }
}

// One club in nearly every cell: hundreds of games in its list.
void OneClubEverywhere(Tournament& t, TestDraws& d) {
  for (int k = 1; k <= kRounds; ++k)
    for (int l = 1; l <= kSlots; ++l)
      t.Schedule[l][k] = d.Below(20) ? GameSlot{d.Below(2) ? 1 : -1, d.Between(1, kTeams)} : RandomCell(d);
}

void RandomTable(Tournament& t, TestDraws& d) {
  for (int k = 1; k <= kRounds; ++k)
    for (int l = 1; l <= kSlots; ++l) t.Schedule[l][k] = RandomCell(d);
}

// Numbers no table the program builds can hold, at the ends of the range:
// negating INT32_MIN must not make a club of it.
void ExtremeNumbers(Tournament& t, TestDraws& d) {
  RandomTable(t, d);
  const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, INT32_MAX};
  for (int k = 1; k <= kRounds; k += 2)
    t.Schedule[d.Between(1, kSlots)][k] = {extremes[d.Below(3)], d.Between(1, kTeams)};
}

void OfficialTable(Tournament& t, TestDraws&) {
  PrepareSolution(t, ZV_DATA_DIR);
  LoadOfficialTable(t, ZV_DATA_DIR);
  t.Schedule[3][5].TeamB = 0;  // a name that matched no club, as a hand edit gives
  t.Schedule[7][9].TeamA = 0;
}

const TableCase kTables[] = {
    {"initial", InitialTable},
    {"official", OfficialTable},
    {"random", RandomTable},
    {"crowded", CrowdedTable},
    {"one club everywhere", OneClubEverywhere},
    {"extreme numbers", ExtremeNumbers},
};

// Builds a table of the case with distances of the given kind, evaluated.
TournamentPtr Build(const TableCase& c, Km km, uint64_t seed) {
  auto t = std::make_unique<Tournament>();
  TestDraws d{seed};
  c.build(*t, d);
  FillDistances(*t, km, d);
  EvaluateSchedule(*t);
  ComputeObjective(*t, kWeightNI2, kWeightNI3);
  return t;
}

const Km kDistanceKinds[] = {Km::kOrdinary, Km::kNearWrap, Km::kNegative};

// After every trial move, kept or undone, the incremental measures are those
// of a full evaluation of the same table, moved by SwapGames and FlipVenue.
TEST(FastSchedule, EveryMoveMatchesAFreshEvaluation) {
  constexpr int kMoves = 2000;
  uint64_t seed = 1;
  for (const TableCase& c : kTables)
    for (Km km : kDistanceKinds) {
      SCOPED_TRACE(std::string(c.name) + " distances " + std::to_string(int(km)));
      TournamentPtr ref = Build(c, km, ++seed);
      auto fast = std::make_unique<FastSchedule>();
      fast->Load(*ref);
      ASSERT_TRUE(fast->MatchesMeasuresOf(*ref));
      auto seen = std::make_unique<Tournament>(*ref);
      TestDraws d{seed * 977};
      for (int i = 0; i < kMoves; ++i) {
        const bool swap = d.Below(2) == 0;
        const int g1 = d.Between(1, kSlots), r1 = d.Between(1, kRounds);
        const int g2 = d.Between(1, kSlots);
        int r2 = d.Between(1, kRounds - 1);
        if (r2 >= r1) ++r2;  // a swap always takes two rounds
        auto literalMove = [&] { swap ? SwapGames(*ref, g1, r1, g2, r2) : FlipVenue(*ref, g1, r1); };
        if (swap)
          fast->TrySwap(FastSchedule::Position(g1, r1), FastSchedule::Position(g2, r2));
        else
          fast->TryFlip(FastSchedule::Position(g1, r1));
        literalMove();
        ComputeObjective(*ref, kWeightNI2, kWeightNI3);
        ASSERT_EQ(fast->ProposedObjective(), ref->FO) << "move " << i;
        if (d.Below(3) == 0) {
          fast->Keep();
        } else {
          fast->Undo();
          literalMove();
        }
        fast->StoreMeasures(*seen);
        ASSERT_EQ(zvtest::MeasureDifference(*seen, *ref), "") << "move " << i << (swap ? " swap" : " flip");
      }
      // The structure itself ends as a fresh load of the final table.
      auto reloaded = std::make_unique<FastSchedule>();
      reloaded->Load(*ref);
      EXPECT_TRUE(reloaded->MatchesMeasuresOf(*seen));
    }
}

// The quick Metropolis test answers as the 80-bit exponential does, at the
// certain cases and around the boundaries where it hands over.
TEST(Metropolis, QuickTestAgreesWithTheExponential) {
  const double inf = INFINITY, nan = NAN;
  const double e1 = std::floor(std::exp(-1.0) * 0x1p32) * 0x1p-32;  // u just below e^-1
  const double us[] = {0, 0x1p-32, 2 * 0x1p-32, 0x1p-31 * 3, 1e-9, e1, e1 + 0x1p-32, 0.5,
                       1 - 0x1p-32};
  const double deltas[] = {0, -0.0, 1, 1600, 22 * 1600, 22.18 * 1600, 23 * 1600, 23.0001 * 1600,
                           1e7, 1e8, 3e9, inf, nan};
  const double temperatures[] = {1600, 1, 1e-11 * 1.03, 1e300, inf};
  for (double u : us)
    for (double delta : deltas)
      for (double T : temperatures)
        EXPECT_EQ(AcceptNotBetter(delta, T, u), AcceptWorse(delta, T, u))
            << "delta " << delta << " T " << T << " u " << u;
  // Every u next to e^x for x from 0 down past the hand-over at 23.
  TestDraws d{7};
  for (int i = 0; i < 20000; ++i) {
    const double T = 1 + d.Below(1600);
    const double delta = T * (d.Below(24000) / 1000.0);
    const double u = std::floor(std::exp(-delta / T) * 0x1p32) * 0x1p-32 + (d.Below(3) - 1) * 0x1p-32;
    if (u < 0 || u >= 1) continue;
    ASSERT_EQ(AcceptNotBetter(delta, T, u), AcceptWorse(delta, T, u))
        << "delta " << delta << " T " << T << " u " << u;
  }
}

// Counts the progress calls, to compare the two loops' calls too.
class LevelCounter : public AnnealHooks {
 public:
  void SetProgress(int position) override { positions.push_back(position); }
  std::vector<int> positions;
};

// Shortened runs of the fast loop and the literal loop end in the same state,
// from many tables, generator states and schedules, also when the measures
// the run starts from are stale.
TEST(FastAnneal, ShortRunsEndAsTheLiteralLoop) {
  struct Schedule {
    int32_t SAmax;
    double Alfa;
  };
  const Schedule schedules[] = {{40, 0.5}, {20, 0.8}, {10, 0.9}};
  enum class Start { kExact, kStaleFO, kStaleMeasures };
  constexpr int kSeedsPerTable = 2;
  uint64_t seed = 100;
  int runs = 0;
  for (const TableCase& c : kTables)
    for (Km km : kDistanceKinds)
      for (int i = 0; i < kSeedsPerTable; ++i, ++runs) {
        const Schedule& s = schedules[runs % 3];
        const Start start = Start((runs / 3) % 3);
        TournamentPtr literal = Build(c, km, ++seed);
        literal->RandomState = uint32_t(seed * 2654435761u);
        literal->SavedDistance = 17;
        if (start == Start::kStaleFO) {
          literal->FO = 5e9;
        } else if (start == Start::kStaleMeasures) {
          // As after a run that kept no move, and hand-changed values.
          literal->TotalDistance = 0.1;
          literal->NI2 += 3;
          literal->TeamNI3[4] += 1;
        }
        auto fast = std::make_unique<Tournament>(*literal);
        LevelCounter literalLevels, fastLevels;
        AnnealScheduleLiteral(*literal, s.SAmax, s.Alfa, kRunT0, literalLevels);
        AnnealSchedule(*fast, s.SAmax, s.Alfa, kRunT0, fastLevels);
        EXPECT_EQ(zvtest::Difference(*fast, *literal), "")
            << c.name << " distances " << int(km) << " SAmax " << s.SAmax << " Alfa " << s.Alfa
            << " start " << int(start);
        EXPECT_EQ(fastLevels.positions, literalLevels.positions);
      }
}

// A hook that reads the shared data mid-run sees what the literal loop shows.
class Snapshots : public AnnealHooks {
 public:
  explicit Snapshots(const Tournament& t) : t_(t) {}
  void SetProgress(int) override { seen.push_back(std::make_unique<Tournament>(t_)); }
  std::vector<TournamentPtr> seen;

 private:
  const Tournament& t_;
};

TEST(FastAnneal, HooksSeeTheSameStateAtEveryLevel) {
  TournamentPtr literal = Build(kTables[0], Km::kOrdinary, 3);
  auto fast = std::make_unique<Tournament>(*literal);
  Snapshots literalSeen(*literal), fastSeen(*fast);
  AnnealScheduleLiteral(*literal, 30, 0.6, kRunT0, literalSeen);
  AnnealSchedule(*fast, 30, 0.6, kRunT0, fastSeen);
  ASSERT_EQ(fastSeen.seen.size(), literalSeen.seen.size());
  for (size_t i = 0; i < fastSeen.seen.size(); ++i)
    ASSERT_EQ(zvtest::Difference(*fastSeen.seen[i], *literalSeen.seen[i]), "") << "level " << i;
}

}  // namespace
}  // namespace zv
