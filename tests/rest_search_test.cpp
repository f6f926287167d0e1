// The search of a league of one turn with rounds to spare, on leagues other
// than 2002: its incremental measures follow the league's own runs and trip
// home, and it keeps fixed games in the last rounds and fixed grounds.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "commands/optimize.h"
#include "model/evaluate.h"
#include "model/rules.h"
#include "model/tournament.h"
#include "solver/initial.h"
#include "solver/search/optimize.h"
#include "solver/search/optimize_chain.h"
#include "solver/search/optimize_rounds.h"

namespace {

using namespace zv;

// clubs in rounds, one turn, runs and trip home as given; distances of
// clubs on a line with a kink, so that no two tables tie by accident.
std::unique_ptr<Tournament> League1(int clubs, int rounds, int away, int home, bool tripHome) {
  auto t = std::make_unique<Tournament>();
  League& l = t->league;
  l.Clubs = clubs;
  l.Turns = 1;
  l.Rounds = rounds;
  l.MaxAwayRun = away;
  l.MaxHomeRun = home;
  l.TripHomeAtEnd = tripHome;
  l.FixturesFile.clear();
  for (int a = 1; a <= clubs; ++a) {
    char name[8];
    std::snprintf(name, sizeof name, "C%d", a);
    t->TeamNames[a] = name;
    for (int b = a + 1; b <= clubs; ++b) t->Distances[a][b] = 100 * (b - a) + 37 * ((a * b) % 5);
  }
  GenerateInitialSolution(*t);
  EvaluateSchedule(*t);
  return t;
}

// After hot and cold slices of many kept and undone moves, the chain's km and
// runs beyond the limits are those of its table walked anew by the full
// evaluation, for each league's runs and trip home.
TEST(RestSearch, TheChainsMeasuresFollowTheLeaguesRules) {
  struct Case {
    int clubs, rounds, away, home;
    bool tripHome;
  };
  const Case cases[] = {
      {8, 10, 2, 0, false}, {8, 10, 3, 2, true}, {9, 12, 1, 0, true}, {10, 12, 0, 2, false}, {12, 14, 2, 2, true},
  };
  bool sawExcess = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clubs) + " clubs in " + std::to_string(c.rounds) + " rounds, runs " +
                 std::to_string(c.away) + "/" + std::to_string(c.home) + (c.tripHome ? ", trip home" : ""));
    auto t = League1(c.clubs, c.rounds, c.away, c.home, c.tripHome);
    auto start = std::make_unique<optimize::ClubRounds>();
    optimize::ToClubRounds(t->Schedule, t->Teams(), t->Rounds(), *start);
    auto chain = std::make_unique<optimize::Chain>();
    chain->Init(*t, nullptr, 11, 0);
    chain->Load(*start);
    const std::atomic<bool> go{false};
    for (const double f : {-1.0, 0.0, 0.2, 0.5, 0.8, 1.0}) {
      if (f >= 0) chain->Anneal(20000, f, f, go);
      sawExcess = sawExcess || chain->NI3() > 0;
      auto walked = std::make_unique<Tournament>(*t);
      optimize::ToTable(chain->Now(), walked->Schedule);
      EvaluateSchedule(*walked);
      ASSERT_EQ(walked->NI2, 0);
      EXPECT_EQ(chain->Distance(), int64_t(walked->TotalDistance)) << f;
      EXPECT_EQ(chain->NI3(), walked->NI3 + walked->HomeRunExcess) << f;
    }
  }
  EXPECT_TRUE(sawExcess) << "no table measured broke a run's limit";
}

// A game fixed in the very last round and two fixed grounds are kept; the
// table is a round robin of the league with no run too long, measured anew.
TEST(RestSearch, KeepsAGameFixedInTheLastRoundAndFixedGrounds) {
  auto t = League1(8, 10, 2, 2, true);
  ASSERT_TRUE(UsesRestSearch(t->league));
  Rules rules;
  rules.Present = true;
  rules.List.push_back(Rule{RuleKind::Game, 3, 7, 10, 10, 1});
  rules.List.push_back(Rule{RuleKind::Game, 1, 2, 9, 9, 2});
  rules.List.push_back(Rule{RuleKind::Venue, 8, 4, 0, 0, 3});
  rules.List.push_back(Rule{RuleKind::Venue, 5, 6, 0, 0, 4});
  OptimizeOptions o;
  o.threads = 2;
  o.moves = 200000;
  o.rules = &rules;
  OptimizeRun run = StartOptimize(o);
  OptimizeHooks quiet;
  Search(*t, run, quiet);
  EXPECT_TRUE(run.result.feasible);
  EXPECT_TRUE(run.result.rulesMet) << run.result.rulesBroken;
  for (const Rule& r : rules.List) EXPECT_FALSE(RuleBroken(t->Schedule, r)) << "line " << r.Line;
  auto walked = std::make_unique<Tournament>(*t);
  EvaluateSchedule(*walked);
  EXPECT_EQ(walked->NI2 + walked->NI3 + walked->LeagueBreaks(), 0);
  EXPECT_EQ(walked->TotalDistance, t->TotalDistance);
  int met[kMaxTeams + 1][kMaxTeams + 1] = {};
  for (int k = 1; k <= t->Rounds(); ++k)
    for (int s = 1; s <= t->Slots(); ++s)
      if (!IsEmpty(t->Schedule[s][k])) ++met[std::min(ClubA(t->Schedule[s][k]), int(t->Schedule[s][k].TeamB))]
                                            [std::max(ClubA(t->Schedule[s][k]), int(t->Schedule[s][k].TeamB))];
  for (int a = 1; a <= 8; ++a)
    for (int b = a + 1; b <= 8; ++b) EXPECT_EQ(met[a][b], 1) << a << "-" << b;
}

// The same seed, threads and moves give the same table in a league of its
// own, as in 2002; a search's progress carries its best km.
TEST(RestSearch, SameSeedSameTableAndProgressWithBestKm) {
  struct Heard : OptimizeHooks {
    int calls = 0;
    double last = 0;
    void Progress(const OptimizeProgress& p) override {
      ++calls;
      last = p.bestDistance;
    }
  };
  auto a = League1(10, 12, 2, 0, false), b = std::make_unique<Tournament>(*a);
  OptimizeOptions o;
  o.threads = 2;
  o.moves = 300000;
  Heard pa, pb;
  Optimize(*a, o, pa);
  Optimize(*b, o, pb);
  EXPECT_EQ(std::memcmp(&a->Schedule, &b->Schedule, sizeof(Table)), 0);
  ASSERT_GT(pa.calls, 0);
  EXPECT_EQ(pa.last, a->TotalDistance) << "the last report carries the best km";
}

}  // namespace
