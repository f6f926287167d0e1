// Tests of the one walk of a club's season: the legs it gives on a small
// hand-made table, including a game at no club's venue and two games of a
// club in one round, and the measures built on it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "export/club_measures.h"
#include "export/game_legs.h"
#include "model/club_walk.h"
#include "model/evaluate.h"

namespace zv {
namespace {

struct ExpectedLeg {
  int32_t round, slot, venue;
  bool away;
  int32_t from, to, km, awayRun, inRound;
};

class ClubWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_ = std::make_unique<Tournament>();
    t_->Distances[1][2] = 10;
    t_->Distances[1][3] = 20;
    t_->Distances[2][3] = 5;
    t_->Distances[1][4] = 7;
    t_->Schedule[1][1] = {-1, 2};  // at 2
    t_->Schedule[2][2] = {-1, 3};  // at 3
    t_->Schedule[1][3] = {0, 1};   // host no club: away at no venue
    t_->Schedule[1][4] = {1, 4};   // home
    t_->Schedule[2][4] = {-1, 4};  // a second game in round 4, at 4
    t_->Schedule[5][6] = {4, 1};   // at 4 again after a bye
  }
  std::unique_ptr<Tournament> t_;
};

TEST_F(ClubWalkTest, LegsInPlayingOrder) {
  const std::vector<ExpectedLeg> expected = {
      {1, 1, 2, true, 1, 2, 10, 1, 1},  // home to the first venue
      {2, 2, 3, true, 2, 3, 5, 2, 1},   // venue to venue along the run
      {3, 1, 0, true, 3, 0, 0, 3, 1},   // no club's venue costs nothing, third in a row
      {4, 1, 1, false, 0, 1, 0, 0, 1},  // home from there, again nothing
      {4, 2, 4, true, 1, 4, 7, 1, 2},   // the round's second game
      {6, 5, 4, true, 4, 4, 0, 2, 1},   // staying at the same venue
  };
  std::vector<Leg> legs;
  WalkSeason(*t_, 1, [&](const Leg& leg) { legs.push_back(leg); });
  ASSERT_EQ(legs.size(), expected.size());
  for (size_t i = 0; i < legs.size(); ++i) {
    SCOPED_TRACE(i);
    const ExpectedLeg& e = expected[i];
    EXPECT_EQ(legs[i].round, e.round);
    EXPECT_EQ(legs[i].slot, e.slot);
    EXPECT_EQ(legs[i].venue, e.venue);
    EXPECT_EQ(legs[i].away, e.away);
    EXPECT_EQ(legs[i].from, e.from);
    EXPECT_EQ(legs[i].to, e.to);
    EXPECT_EQ(legs[i].km, e.km);
    EXPECT_EQ(legs[i].awayRun, e.awayRun);
    EXPECT_EQ(legs[i].inRound, e.inRound);
  }
}

// The evaluation, the per-game km and the per-club measures all read the
// same legs: one travel, one NI3 and one NI2 for the club.
TEST_F(ClubWalkTest, MeasuresBuiltOnTheWalkAgree) {
  EvaluateSchedule(*t_);
  EXPECT_EQ(t_->TeamTravel[1], 22);
  EXPECT_EQ(t_->TeamNI3[1], 1);
  EXPECT_EQ(t_->NI2, 2);  // round 4: a second game for club 1 and for club 4
  auto legs = std::make_unique<CellLegs>();
  ComputeLegs(*t_, *legs);
  int32_t sum = 0;
  for (int l = 1; l <= kSlots; ++l)
    for (int k = 1; k <= kRounds; ++k) sum += legs->km[l][k][1];
  EXPECT_EQ(sum, 22);
  ClubMeasures m[kMaxTeams + 1];
  MeasureClubs(*t_, m);
  EXPECT_EQ(m[1].km, 22);
  EXPECT_EQ(m[1].NI3, 1);
  EXPECT_EQ(m[1].home, 1);
  EXPECT_EQ(m[1].away, 5);
  EXPECT_EQ(m[1].trips, 2);
  EXPECT_EQ(m[1].longestAwayRun, 3);
  EXPECT_EQ(m[1].byes, kRounds - 5);
}

}  // namespace
}  // namespace zv
