// Tests of the generator, the initial table, the evaluation and the moves.
// Small hand-made tables show each rule of the club walk.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "model/error.h"
#include "model/evaluate.h"
#include "solver/initial.h"
#include "solver/run2002/moves.h"
#include "solver/run2002/random.h"
#include "tournament_diff.h"

namespace zv {
namespace {

std::unique_ptr<Tournament> Fresh() { return std::make_unique<Tournament>(); }

void SetDistance(Tournament& t, int x, int y, int km) {
  if (x > y) std::swap(x, y);
  t.Distances[x][y] = km;
}

// How t's measures differ from a fresh evaluation of its table ("" if not).
std::string NotFresh(const Tournament& t) {
  auto copy = std::make_unique<Tournament>(t);
  EvaluateSchedule(*copy);
  return zvtest::MeasureDifference(t, *copy);
}

TEST(Random, StatesAndDrawsFromZero) {
  const uint32_t states[] = {1u, 134775814u, 3698175007u};
  const int32_t by2[] = {0, 0, 1}, by29[] = {0, 0, 24}, by13[] = {0, 0, 11};
  struct Case {
    int32_t n;
    const int32_t* expected;
  } cases[] = {{2, by2}, {29, by29}, {13, by13}};
  for (const Case& c : cases) {
    auto t = Fresh();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(RandomInteger(*t, c.n), c.expected[i]) << "N=" << c.n << " draw " << i;
      EXPECT_EQ(t->RandomState, states[i]);
    }
  }
  auto t = Fresh();
  EXPECT_EQ(RandomReal(*t), 0x1p-32);
  RandomReal(*t);
  EXPECT_DOUBLE_EQ(RandomReal(*t), 0.8610484672244638);
  auto u = Fresh();
  for (int i = 0; i < 326; ++i) RandomStep(*u);
  EXPECT_EQ(u->RandomState, 4209846274u);
}

TEST(InitialSolution, CellsPairsAndMeasures) {
  auto t = Fresh();
  t->SavedSchedule[3][3] = {1, 2};
  GenerateInitialSolution(*t);
  EXPECT_EQ(t->RandomState, 4209846274u);

  const GameSlot slot1[] = {{-1, 2}, {-1, 3}, {1, 4}, {-1, 5}, {-1, 6}, {1, 7}, {-1, 8}};
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(t->Schedule[1][k], slot1[k - 1]) << "round " << k;
  const GameSlot slot12[] = {{-23, 24}, {23, 25}, {23, 26}, {-24, 25}, {-24, 26}, {25, 26}};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(t->Schedule[12][k], slot12[k - 1]) << "round " << k;
  EXPECT_EQ(std::abs(t->Schedule[1][29].TeamA), 2);
  EXPECT_EQ(t->Schedule[1][29].TeamB, 6);
  EXPECT_EQ(std::abs(t->Schedule[2][1].TeamA), 2);
  EXPECT_EQ(t->Schedule[2][1].TeamB, 7);

  std::set<std::pair<int, int>> pairs;
  int empty = 0;
  for (int l = 1; l <= kSlots; ++l)
    for (int k = 1; k <= kRounds; ++k) {
      const GameSlot c = t->Schedule[l][k];
      EXPECT_EQ(t->SavedSchedule[l][k], GameSlot{});
      if (c == GameSlot{}) {
        ++empty;
        EXPECT_TRUE(l == 13 || (l == 12 && k >= 7)) << l << "," << k;
        continue;
      }
      EXPECT_GE(std::abs(c.TeamA), 1);
      EXPECT_LT(std::abs(c.TeamA), c.TeamB);
      EXPECT_LE(c.TeamB, kTeams);
      pairs.insert({std::abs(c.TeamA), c.TeamB});
    }
  EXPECT_EQ(empty, 52);
  EXPECT_EQ(pairs.size(), 325u);

  EvaluateSchedule(*t);
  EXPECT_EQ(t->NI2, 170);
  EXPECT_EQ(t->NI3, 73);

  // A second call continues the sequence: same pairs, other venues.
  const auto first = std::make_unique<Tournament>(*t);
  GenerateInitialSolution(*t);
  bool venuesDiffer = false;
  for (int l = 1; l <= kSlots; ++l)
    for (int k = 1; k <= kRounds; ++k) {
      EXPECT_EQ(t->Schedule[l][k].TeamB, first->Schedule[l][k].TeamB);
      venuesDiffer |= t->Schedule[l][k].TeamA != first->Schedule[l][k].TeamA;
    }
  EXPECT_TRUE(venuesDiffer);
  EvaluateSchedule(*t);
  EXPECT_EQ(t->NI2, 170);
}

// The worked example: club 5 home, away at 12 and 3, a free round, away at 7,
// home, away at 14.
class ClubWalkExample : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDistance(t, 5, 12, 430);
    SetDistance(t, 12, 3, 280);
    SetDistance(t, 3, 7, 150);
    SetDistance(t, 7, 5, 610);
    SetDistance(t, 5, 14, 90);
    t.Schedule[4][1] = {5, 9};
    t.Schedule[1][2] = {-5, 12};
    t.Schedule[7][3] = {3, 5};
    t.Schedule[13][5] = {7, 5};
    t.Schedule[2][6] = {-20, 5};
    t.Schedule[9][7] = {-5, 14};
  }
  Tournament t;
};

TEST_F(ClubWalkExample, TravelAndThirdAwayGame) {
  const ClubWalk w = WalkClub(t, 5);
  EXPECT_EQ(w.travel, 1560);
  EXPECT_EQ(w.ni3, 1);
}

TEST_F(ClubWalkExample, TwoHomeGamesInOneRoundChargeTheTripHomeOnce) {
  t.Schedule[2][8] = {5, 1};
  t.Schedule[9][8] = {-2, 5};
  EvaluateSchedule(t);
  EXPECT_EQ(t.TeamTravel[5], 1650);
  EXPECT_EQ(t.NI2, 1);
}

TEST_F(ClubWalkExample, FlipIsItsOwnInverse) {
  EvaluateSchedule(t);
  t.FO = 42;
  const auto before = std::make_unique<Tournament>(t);
  FlipVenue(t, 7, 3);
  EXPECT_EQ(t.Schedule[7][3], (GameSlot{-3, 5}));
  EXPECT_EQ(t.TeamTravel[5], 2170);
  EXPECT_EQ(t.TeamNI3[5], 0);
  EXPECT_EQ(NotFresh(t), "");
  FlipVenue(t, 7, 3);
  EXPECT_EQ(t.TeamTravel[5], 1560);
  EXPECT_EQ(zvtest::Difference(t, *before), "");  // FO (42) included
}

// Away-streak rules on one club (1) against clubs 2..9, all 100 km apart.
TEST(ClubWalk, StreakRules) {
  struct Case {
    const char* name;
    const char* games;  // per round: 'H' home, 'A' away, '.' no game
    int32_t travel;
    int32_t ni3;
  } cases[] = {
      {"only home games", "HHHH", 0, 0},
      {"ends away: no trip home", "HAA", 200, 0},
      {"five away in a row", "AAAAA", 500, 3},
      {"home between the 2nd and 3rd", "AAHAAA", 200 + 100 + 300, 1},
      {"free rounds do not end a streak", "A..AA", 300, 1},
      {"trip home before the next home game", "AH", 200, 0},
  };
  for (const Case& c : cases) {
    auto t = Fresh();
    for (int x = 1; x <= kTeams; ++x)
      for (int y = x + 1; y <= kTeams; ++y) t->Distances[x][y] = 100;
    int opponent = 2;
    for (int k = 1; c.games[k - 1]; ++k) {
      const char g = c.games[k - 1];
      if (g == '.') continue;
      t->Schedule[3][k] = g == 'H' ? GameSlot{1, opponent} : GameSlot{-1, opponent};
      opponent = opponent == 9 ? 2 : opponent + 1;
    }
    const ClubWalk w = WalkClub(*t, 1);
    EXPECT_EQ(w.travel, c.travel) << c.name;
    EXPECT_EQ(w.ni3, c.ni3) << c.name;
  }
}

TEST(Evaluate, SurplusGamesAndObjective) {
  auto t = Fresh();
  EvaluateSchedule(*t);
  ComputeObjective(*t, kWeightNI2, kWeightNI3);
  EXPECT_EQ(t->FO, 0);

  // Club 1 three times in round 4 (+2), clubs 2, 3, 4 once each.
  t->Schedule[1][4] = {1, 2};
  t->Schedule[5][4] = {-1, 3};
  t->Schedule[13][4] = {4, 1};
  EvaluateSchedule(*t);
  EXPECT_EQ(t->NI2, 2);

  t->NI2 = 2;
  t->NI3 = 3;
  t->TotalDistance = 12345;
  ComputeObjective(*t, kWeightNI2, kWeightNI3);
  EXPECT_EQ(t->FO, 230012345);
  ResetMeasures(*t);
  EXPECT_EQ(t->FO, 230012345);
  EXPECT_EQ(t->NI2, 0);
}

TEST(Evaluate, ReevaluatingAnyClubAfterFullEvaluationChangesNothing) {
  auto t = Fresh();
  for (int x = 1; x <= kTeams; ++x)
    for (int y = x + 1; y <= kTeams; ++y) t->Distances[x][y] = x * 37 + y * 11;
  GenerateInitialSolution(*t);
  EvaluateSchedule(*t);
  const auto before = std::make_unique<Tournament>(*t);
  for (int team = 0; team <= kTeams + 1; ++team) ReevaluateTeam(*t, team);
  EXPECT_EQ(zvtest::Difference(*t, *before), "");
}

// Cells with team 0 arise from an official table with unknown names. A game at
// no club's venue is an away game whose trips cost nothing.
TEST(Evaluate, NoClubSideCostsNothingAndIsNeverWalked) {
  auto t = Fresh();
  SetDistance(*t, 1, 2, 500);
  t->Schedule[1][1] = {-1, 2};  // away at 2: 500
  t->Schedule[1][2] = {0, 1};   // away at no club: 0, location is "no club"
  t->Schedule[1][3] = {-1, 0};  // away at no club again: 0, third away: NI3 1
  t->Schedule[1][4] = {1, 0};   // home against no club: trip home from no club, 0
  t->Schedule[1][5] = {-1, 2};  // away at 2 again
  EvaluateSchedule(*t);
  EXPECT_EQ(t->TeamTravel[1], 1000);
  EXPECT_EQ(t->TeamNI3[1], 1);
  EXPECT_EQ(t->NI3, 1);
  EXPECT_EQ(t->TotalDistance, 1000 + 0);  // club 2 plays only at home

  // Flipping (1, 0) re-walks club 1 only; (0, 1) stays as it is.
  FlipVenue(*t, 1, 4);
  EXPECT_EQ(t->Schedule[1][4], (GameSlot{-1, 0}));
  EXPECT_EQ(NotFresh(*t), "");
  FlipVenue(*t, 1, 2);
  EXPECT_EQ(t->Schedule[1][2], (GameSlot{0, 1}));
  EXPECT_EQ(NotFresh(*t), "");
}

TEST(Moves, SwapMovesGamesBetweenRoundsAndIsItsOwnInverse) {
  auto t = Fresh();
  GenerateInitialSolution(*t);
  EvaluateSchedule(*t);
  t->FO = 7;
  // Slot 2 of round 1 holds (2,7); move it into the empty slot 13 of round 7.
  const GameSlot moved = t->Schedule[2][1];
  const auto before = std::make_unique<Tournament>(*t);
  SwapGames(*t, 2, 1, 13, 7);
  EXPECT_EQ(t->Schedule[13][7], moved);
  EXPECT_EQ(t->Schedule[2][1], GameSlot{});
  EXPECT_EQ(NotFresh(*t), "");
  SwapGames(*t, 2, 1, 13, 7);
  EXPECT_EQ(zvtest::Difference(*t, *before), "");  // FO (7) included

  SwapGames(*t, 5, 9, 5, 9);  // a position with itself
  EXPECT_EQ(zvtest::Difference(*t, *before), "");
}

TEST(Moves, RandomSequenceKeepsMeasuresExactAndUndoes) {
  auto t = Fresh();
  for (int x = 1; x <= kTeams; ++x)
    for (int y = x + 1; y <= kTeams; ++y) t->Distances[x][y] = (x * 7919 + y * 104729) % 3000;
  GenerateInitialSolution(*t);
  EvaluateSchedule(*t);
  for (int i = 0; i < 300; ++i) {
    const auto before = std::make_unique<Tournament>(*t);
    const bool swap = RandomInteger(*t, 2) == 0;
    const int32_t g1 = RandomInteger(*t, kSlots) + 1, r1 = RandomInteger(*t, kRounds) + 1;
    const int32_t g2 = RandomInteger(*t, kSlots) + 1, r2 = RandomInteger(*t, kRounds) + 1;
    auto move = [&] { swap ? SwapGames(*t, g1, r1, g2, r2) : FlipVenue(*t, g1, r1); };
    move();
    ASSERT_EQ(NotFresh(*t), "") << "move " << i;
    if (i % 3 == 0) {  // undo a third of them
      move();
      ASSERT_EQ(zvtest::MeasureDifference(*t, *before), "") << "undo " << i;
      ASSERT_EQ(zvtest::TableDifference(t->Schedule, before->Schedule), "") << "undo " << i;
    }
  }
}

// A move made by hand leaves FO that of the new table, as a fresh evaluation
// gives it; a refused one leaves everything, FO included, as it was.
TEST(Moves, ByHandTheObjectiveFollowsTheTable) {
  auto t = Fresh();
  GenerateInitialSolution(*t);
  EvaluateSchedule(*t);
  ComputeObjective(*t, kWeightNI2, kWeightNI3);
  struct Case {
    const char* name;
    void (*move)(Tournament&);
  };
  const Case cases[] = {
      {"swap into a round that has both clubs", [](Tournament& x) { SwapGamesByHand(x, 1, 1, 3, 4); }},
      {"swap with an empty cell", [](Tournament& x) { SwapGamesByHand(x, 2, 1, 13, 7); }},
      {"flip", [](Tournament& x) { FlipVenueByHand(x, 5, 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.move(*t);
    auto fresh = std::make_unique<Tournament>(*t);
    EvaluateSchedule(*fresh);
    ComputeObjective(*fresh, kWeightNI2, kWeightNI3);
    EXPECT_EQ(zvtest::Difference(*t, *fresh), "");
  }
  const auto before = std::make_unique<Tournament>(*t);
  EXPECT_THROW(SwapGamesByHand(*t, 1, 1, 14, 1), Error);
  EXPECT_THROW(FlipVenueByHand(*t, 1, 30), Error);
  EXPECT_EQ(zvtest::Difference(*t, *before), "");
}

TEST(Moves, PositionsOutsideTheTableAreRefusedAndChangeNothing) {
  auto t = Fresh();
  GenerateInitialSolution(*t);
  EvaluateSchedule(*t);
  const auto before = std::make_unique<Tournament>(*t);
  const std::pair<int, int> bad[] = {{0, 1}, {14, 1}, {1, 0}, {1, 30}, {-1, -1}, {1, INT32_MAX}};
  for (auto [game, round] : bad) {
    EXPECT_THROW(FlipVenue(*t, game, round), Error) << game << "," << round;
    EXPECT_THROW(SwapGames(*t, 1, 1, game, round), Error) << game << "," << round;
    EXPECT_THROW(SwapGames(*t, game, round, 1, 1), Error) << game << "," << round;
  }
  EXPECT_EQ(zvtest::Difference(*t, *before), "");
}

}  // namespace
}  // namespace zv
