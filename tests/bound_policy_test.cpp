// Which bound each league is given, that it never exceeds a real table of
// that league, and that a bound once proven is remembered for exactly the
// shape, distances and rules it was proven for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "commands/bound.h"
#include "model/error.h"
#include "model/evaluate.h"
#include "model/league.h"
#include "model/tournament.h"

namespace {

using namespace zv;

League Shape(int clubs, int turns, int run) {
  League l;
  l.Clubs = clubs;
  l.Turns = turns;
  l.Rounds = l.MinRounds();
  l.MaxAwayRun = run;
  l.FixturesFile.clear();
  return l;
}

TEST(BoundPolicy, ChoosesTheBoundThatHoldsForTheLeague) {
  struct Case {
    League league;
    bool relaxation, trips;
    std::string none;
  };
  League mirrored = Shape(6, 2, 2);
  mirrored.Mirrored = true;
  League spare = Shape(8, 1, 2);
  spare.Rounds = 10;
  const Case cases[] = {
      {League2002(), true, false, ""},
      // The relaxation's proof holds for a round robin of any size whose trips are of one or two games.
      {Shape(6, 1, 2), true, false, ""},
      {Shape(7, 1, 1), true, false, ""},
      {spare, true, false, ""},
      {Shape(6, 1, 3), false, false, "a league of one turn with runs of away games longer than two or free"},
      {Shape(6, 1, 0), false, false, "a league of one turn with runs of away games longer than two or free"},
      {Shape(6, 2, 3), false, true, ""},
      {mirrored, false, true, ""},
      {Shape(24, 2, 3), false, false, "a league of more than 22 clubs"},
      {Shape(6, 2, 0), false, false, "runs of away games longer than three or free"},
  };
  for (const Case& c : cases) {
    const BoundPlan p = PlanBound(c.league);
    SCOPED_TRACE(std::to_string(c.league.Clubs) + " clubs, " + std::to_string(c.league.Turns) + " turns, run " +
                 std::to_string(c.league.MaxAwayRun));
    EXPECT_EQ(p.relaxation, c.relaxation);
    EXPECT_EQ(p.trips, c.trips);
    EXPECT_EQ(p.none.English(), c.none);
  }
}

// Four clubs, one turn: every table (3 rounds in any order, every venue)
// measured; the bound of a league other than 2002 is never above the best
// table that keeps the runs, and is more than nothing.
TEST(BoundPolicy, OneTurnBoundNeverAboveTheBestTable) {
  auto t = std::make_unique<Tournament>();
  t->league = Shape(4, 1, 2);
  const int32_t d[5][5] = {{}, {0, 0, 300, 700, 250}, {0, 0, 0, 420, 610}, {0, 0, 0, 0, 180}, {}};
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 4; ++b) t->Distances[a][b] = d[a][b];
  const std::array<std::array<std::pair<int, int>, 2>, 3> rounds = {
      {{{{1, 2}, {3, 4}}}, {{{1, 3}, {2, 4}}}, {{{1, 4}, {2, 3}}}}};
  {
    double best = std::numeric_limits<double>::infinity();
    std::array<int, 3> order = {0, 1, 2};
    do {
      for (int venues = 0; venues < 64; ++venues) {
        for (int k = 0; k < 3; ++k)
          for (int s = 0; s < 2; ++s) {
            auto [a, b] = rounds[size_t(order[size_t(k)])][size_t(s)];
            if (venues >> (2 * k + s) & 1) std::swap(a, b);
            t->Schedule[s + 1][k + 1] = GameSlot{a, b};
          }
        EvaluateSchedule(*t);
        if (t->NI2 == 0 && t->NI3 == 0 && t->LeagueBreaks() == 0) best = std::min(best, t->TotalDistance);
      }
    } while (std::next_permutation(order.begin(), order.end()));
    ASSERT_TRUE(std::isfinite(best));
    const LowerBoundResult b = ComputeLeagueBound(*t, nullptr, 0);
    EXPECT_EQ(b.Kind, BoundKind::Root);
    EXPECT_GT(b.LowerBound, 0);
    EXPECT_LE(b.LowerBound, best);
  }
}

TEST(BoundPolicy, ALeagueWithoutABoundIsToldWhy) {
  auto t = std::make_unique<Tournament>();
  t->league = Shape(6, 1, 3);
  try {
    ComputeLeagueBound(*t, nullptr);
    FAIL() << "a bound where none holds";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "no lower bound is computed yet for a league of one turn with runs of away games longer "
                           "than two or free");
  }
  OptimizeOptions budget;
  BoundBeside beside(*t, nullptr, budget);
  const BoundBeside::Outcome o = beside.Finish(BoundBeside::Clock::now());
  EXPECT_FALSE(o.km);
  ASSERT_EQ(o.warnings.size(), 1u);
  EXPECT_EQ(o.warnings[0].English(),
            "no lower bound is computed yet for a league of one turn with runs of away games longer than two or free");
}

// A bound is remembered for its shape, distances and rules, and for nothing
// else: not for a league of the same distances in another shape.
TEST(BoundPolicy, AProvenBoundIsKeptForItsLeagueOnly) {
  auto t = std::make_unique<Tournament>();
  t->league = Shape(6, 2, 3);
  for (int a = 1; a <= 6; ++a)
    for (int b = a + 1; b <= 6; ++b) t->Distances[a][b] = 100 * a + 37 * b;
  const LowerBoundResult b = ComputeLeagueBound(*t, nullptr);
  EXPECT_EQ(b.Kind, BoundKind::Trips);
  ASSERT_TRUE(KnownLeagueBound(*t, nullptr));
  EXPECT_EQ(KnownLeagueBound(*t, nullptr)->LowerBound, b.LowerBound);

  auto other = std::make_unique<Tournament>(*t);
  other->Distances[2][5] += 1;
  EXPECT_FALSE(KnownLeagueBound(*other, nullptr)) << "other distances";
  other = std::make_unique<Tournament>(*t);
  other->league.MaxHomeRun = 2;
  EXPECT_FALSE(KnownLeagueBound(*other, nullptr)) << "another shape";
  Rules rules;
  rules.List.push_back(Rule{RuleKind::Venue, 1, 2, 0, 0, 1});
  EXPECT_FALSE(KnownLeagueBound(*t, &rules)) << "other rules";
  other = std::make_unique<Tournament>(*t);
  other->league.Name = "Outra";
  EXPECT_TRUE(KnownLeagueBound(*other, nullptr)) << "only the name differs";
}

}  // namespace
