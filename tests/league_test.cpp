// Leagues other than 2002: the circle method's initial table for every size,
// and each league rule counted once where a table breaks it once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/league.h"
#include "model/tournament.h"
#include "solver/evaluate.h"
#include "solver/initial.h"

namespace {

using namespace zv;

League Make(int clubs, int turns, bool mirrored) {
  League l;
  l.Clubs = clubs;
  l.Turns = turns;
  l.Mirrored = mirrored;
  l.Rounds = l.MinRounds();
  l.MaxAwayRun = 2;
  l.MaxHomeRun = 2;
  l.NoRepeat = true;
  l.FixturesFile.clear();
  return l;
}

// Every size from 2 to 40 clubs, one turn, two turns and two mirrored: each
// pair once a turn (at each ground once over two), no club twice in a round,
// no run of three, no repeat, the mirror kept.
TEST(RoundRobin, EveryLeagueSizeStartsValid) {
  for (int clubs = 2; clubs <= kMaxTeams; ++clubs)
    for (const auto& [turns, mirrored] : {std::pair{1, false}, std::pair{2, false}, std::pair{2, true}}) {
      SCOPED_TRACE(std::to_string(clubs) + " clubs, " + std::to_string(turns) + " turns" +
                   (mirrored ? ", mirrored" : ""));
      auto t = std::make_unique<Tournament>();
      t->league = Make(clubs, turns, mirrored);
      GenerateInitialSolution(*t);
      EvaluateSchedule(*t);
      int met[kMaxTeams + 1][kMaxTeams + 1] = {};
      int games = 0;
      for (int k = 1; k <= kMaxRounds; ++k)
        for (int s = 1; s <= kMaxSlots; ++s) {
          const GameSlot& c = t->Schedule[s][k];
          if (IsEmpty(c)) continue;
          ASSERT_TRUE(k <= t->Rounds() && s <= t->Slots()) << "a game outside the league's table";
          ++met[HostOf(c)][GuestOf(c)];
          ++games;
        }
      EXPECT_EQ(games, t->league.Games());
      for (int a = 1; a <= clubs; ++a)
        for (int b = a + 1; b <= clubs; ++b) {
          if (turns == 1) EXPECT_EQ(met[a][b] + met[b][a], 1) << a << "-" << b;
          else EXPECT_TRUE(met[a][b] == 1 && met[b][a] == 1) << a << "-" << b;
        }
      EXPECT_EQ(t->NI2, 0);
      // Four clubs in two turns cannot keep runs of two when the second turn
      // mirrors the first: all 6 orders x 64 venue choices break one.
      if (clubs != 4 || turns != 2) {
        EXPECT_EQ(t->NI3, 0);
        EXPECT_EQ(t->HomeRunExcess, 0);
      }
      if (clubs > 2) EXPECT_EQ(t->Repeats, 0);  // two clubs meet in both rounds
      EXPECT_EQ(t->SameVenuePairs, 0);
      EXPECT_EQ(t->UnmirroredRounds, 0);
    }
}

}  // namespace
