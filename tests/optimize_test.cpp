// Tests of the optimizer: valid, fully measured tables from any start, the same
// table for the same seed, threads and moves, cancelling, and its arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/cli_args.h"
#include "commands/tables.h"
#include "model/error.h"
#include "model/rules.h"
#include "solver/run2002/anneal_literal.h"
#include "solver/bound/bound.h"
#include "model/evaluate.h"
#include "solver/run2002/moves.h"
#include "solver/search/optimize.h"
#include "solver/search/optimize_chain.h"
#include "solver/search/optimize_numbers.h"
#include "solver/search/optimize_rounds.h"
#include "solver/search/optimize_rules.h"
#include "solver/search/optimize_table.h"
#include "solver/run2002/repair.h"
#include "temp_dir.h"

namespace {

using namespace zvtest;

constexpr uint64_t kShortMoves = 200000;  // per thread: a fraction of a second

class Optimizer : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    CopyShippedData();
    t_ = std::make_unique<zv::Tournament>();
    zv::PrepareSolution(*t_, dir_.string());
  }
  // Optimizes a copy of t_ with a move budget.
  std::unique_ptr<zv::Tournament> Optimized(uint64_t seed, int threads, uint64_t moves = kShortMoves) {
    auto t = std::make_unique<zv::Tournament>(*t_);
    zv::OptimizeOptions o;
    o.seed = seed;
    o.threads = threads;
    o.moves = moves;
    zv::OptimizeHooks quiet;
    const zv::OptimizeResult r = zv::Optimize(*t, o, quiet);
    EXPECT_EQ(r.threads, threads);
    EXPECT_EQ(r.seed, seed);
    EXPECT_GE(r.moves, moves * uint64_t(threads));
    EXPECT_FALSE(r.cancelled);
    return t;
  }
  std::unique_ptr<zv::Tournament> t_;
};

bool SameTable(const zv::Table& a, const zv::Table& b) { return std::memcmp(&a, &b, sizeof(zv::Table)) == 0; }

// Every pair of clubs once, no club twice in a round, no third away game, and
// the measures and FO of a full evaluation, saved as after a run.
void ExpectValidResult(const zv::Tournament& got, const zv::Table& start) {
  EXPECT_NO_THROW(zv::optimize::RequireRoundRobin(got.Schedule, got.league));
  EXPECT_TRUE(zv::optimize::SameGames(got.Schedule, start));
  zv::Tournament fresh = got;
  zv::EvaluateSchedule(fresh);
  zv::ComputeObjective(fresh, zv::kWeightNI2, zv::kWeightNI3);
  EXPECT_EQ(fresh.NI2, 0);
  EXPECT_EQ(fresh.NI3, 0);
  EXPECT_EQ(got.NI2, 0);
  EXPECT_EQ(got.NI3, 0);
  EXPECT_EQ(got.TotalDistance, fresh.TotalDistance);
  EXPECT_EQ(got.FO, fresh.TotalDistance);
  EXPECT_EQ(got.SavedDistance, fresh.TotalDistance);
  for (int x = 1; x <= zv::kTeams; ++x) {
    EXPECT_EQ(got.TeamTravel[x], fresh.TeamTravel[x]) << x;
    EXPECT_EQ(got.TeamNI3[x], 0) << x;
  }
  EXPECT_TRUE(SameTable(got.Schedule, got.SavedSchedule));
}

// A short search of t on two threads that keeps rules.
zv::OptimizeResult ShortSearch(zv::Tournament& t, const zv::Rules& rules) {
  zv::OptimizeOptions o;
  o.threads = 2;
  o.moves = kShortMoves;
  o.rules = &rules;
  zv::OptimizeHooks quiet;
  return zv::Optimize(t, o, quiet);
}

class OptimizerThreads : public Optimizer, public ::testing::WithParamInterface<int> {};

TEST_P(OptimizerThreads, SameSeedThreadsAndMovesGiveTheSameTable) {
  const int threads = GetParam();
  const auto first = Optimized(7, threads);
  const auto second = Optimized(7, threads);
  EXPECT_TRUE(SameTable(first->Schedule, second->Schedule));
  EXPECT_EQ(first->TotalDistance, second->TotalDistance);
  const auto other = Optimized(8, threads);
  EXPECT_FALSE(SameTable(first->Schedule, other->Schedule));  // the seed is used
  ExpectValidResult(*first, t_->Schedule);
}

INSTANTIATE_TEST_SUITE_P(OneAndTwo, OptimizerThreads, ::testing::Values(1, 2));

// From the start-up table (surplus games and third away games), the official
// one (third away games only) and tables changed by hand.
TEST_F(Optimizer, EveryStartGivesAValidFullyMeasuredTable) {
  struct Start {
    const char* name;
    void (*prepare)(zv::Tournament&, const std::string&);
  };
  const Start starts[] = {
      {"initial", [](zv::Tournament&, const std::string&) {}},
      {"official", [](zv::Tournament& t, const std::string& dir) { zv::LoadOfficialTable(t, dir); }},
      {"official, moved by hand",
       [](zv::Tournament& t, const std::string& dir) {
         zv::LoadOfficialTable(t, dir);
         zv::SwapGames(t, 1, 1, 2, 5);  // FO is stale after a manual move
         zv::FlipVenue(t, 3, 7);
       }},
      {"initial, moved by hand", [](zv::Tournament& t, const std::string&) { zv::SwapGames(t, 13, 29, 1, 1); }},
  };
  for (const Start& s : starts) {
    SCOPED_TRACE(s.name);
    zv::PrepareSolution(*t_, dir_.string());
    s.prepare(*t_, dir_.string());
    zv::Table start;
    zv::CopyTable(t_->Schedule, start);
    const auto got = Optimized(3, 2);
    ExpectValidResult(*got, start);
    EXPECT_LT(got->TotalDistance, 400000);  // far below the start-up and official tables
  }
}

// Cancels at the second meeting of the threads; the best table found by then
// is kept, and it is the one the progress reported.
class CancelSoon : public zv::OptimizeHooks {
 public:
  void Progress(const zv::OptimizeProgress& p) override {
    ++calls;
    last = p;
  }
  bool Cancelled() override { return calls >= 2; }
  int calls = 0;
  zv::OptimizeProgress last;
};

TEST_F(Optimizer, CancelKeepsTheBestTableFound) {
  zv::LoadOfficialTable(*t_, dir_.string());
  zv::Table start;
  zv::CopyTable(t_->Schedule, start);
  zv::OptimizeOptions o;
  o.seed = 1;
  o.threads = 2;
  o.seconds = 1e6;  // only the cancel ends it
  CancelSoon hooks;
  const zv::OptimizeResult r = zv::Optimize(*t_, o, hooks);
  EXPECT_TRUE(r.cancelled);
  EXPECT_GE(hooks.calls, 2);
  EXPECT_LT(r.seconds, 60);
  ASSERT_TRUE(std::isfinite(hooks.last.bestDistance));
  EXPECT_EQ(t_->TotalDistance, hooks.last.bestDistance);
  EXPECT_EQ(hooks.last.bestFO, hooks.last.bestDistance);
  EXPECT_EQ(hooks.last.moves, r.moves);
  ExpectValidResult(*t_, start);
}

// A front end that throws from its progress stops the search; the error
// reaches the caller once the threads are done.
class ThrowingHooks : public zv::OptimizeHooks {
 public:
  void Progress(const zv::OptimizeProgress&) override { throw zv::Error("window closed"); }
};

TEST_F(Optimizer, AnErrorInTheFrontEndReachesTheCaller) {
  zv::OptimizeOptions o;
  o.threads = 2;
  o.moves = 10 * kShortMoves;
  ThrowingHooks hooks;
  EXPECT_THROW(zv::Optimize(*t_, o, hooks), zv::Error);
}

// Many more threads than cores: the cancel still stops the search soon, and
// every thread is joined.
class CancelAfter : public zv::OptimizeHooks {
 public:
  bool Cancelled() override { return ++polls > 3; }
  int polls = 0;
};

TEST_F(Optimizer, CancelStopsManyThreadsInTheMiddleOfAnEpoch) {
  zv::OptimizeOptions o;
  o.threads = 24;
  o.moves = uint64_t(1) << 40;  // only the cancel ends it
  CancelAfter hooks;
  const zv::OptimizeResult r = zv::Optimize(*t_, o, hooks);
  EXPECT_TRUE(r.cancelled);
  EXPECT_LT(r.moves, uint64_t(24) * 1000000);
}

// A stop holds whatever the thread count: cancelled at the first poll, 1,024
// threads make a few thousand moves after it per core, not per thread (they
// once ran on as many system threads, the poll starved among them).
class CancelAtOnce : public zv::OptimizeHooks {
 public:
  bool Cancelled() override { return true; }
};

TEST_F(Optimizer, AStopHoldsWhateverTheThreadCount) {
  // No surplus games: the first poll comes from the threads' epoch.
  zv::LoadOfficialTable(*t_, dir_.string());
  for (const int threads : {1, 1024}) {
    SCOPED_TRACE(threads);
    auto t = std::make_unique<zv::Tournament>(*t_);
    zv::OptimizeOptions o;
    o.threads = threads;
    o.moves = uint64_t(1) << 40;  // only the cancel ends it
    o.venues = zv::RelaxationVenueUse::Never;
    CancelAtOnce hooks;
    const zv::OptimizeResult r = zv::Optimize(*t, o, hooks);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.threads, threads);
    const uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
    // A running chain tells its count and looks at the stop every 1,024 moves.
    EXPECT_LE(r.movesAfterStop, 2 * 1024 * std::min<uint64_t>(cores, threads));
    EXPECT_LE(r.movesAfterStop, r.moves);
  }
}

// The same search whatever the distances' unit: the temperatures and the
// weight of a third away game follow the data, so a table without third away
// games is found at any scale.
TEST_F(Optimizer, AnyScaleOfDistancesGivesAValidTable) {
  struct Case {
    const char* name;
    int64_t factor;     // the shipped distances times this
    uint32_t randomTo;  // or, when > 0, random distances up to this
  };
  const Case cases[] = {
      {"km", 1, 0}, {"times 100", 100, 0}, {"times 1000", 1000, 0}, {"random to a million", 0, 1000000},
      {"random to 10", 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = std::make_unique<zv::Tournament>(*t_);
    uint64_t x = 12345;
    for (int a = 1; a <= zv::kTeams; ++a)
      for (int b = a + 1; b <= zv::kTeams; ++b) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        t->Distances[a][b] = c.randomTo ? int32_t((x >> 33) % (c.randomTo + 1))
                                        : int32_t(t_->Distances[a][b] * c.factor);
      }
    zv::Table start;
    zv::CopyTable(t->Schedule, start);
    zv::OptimizeOptions o;
    o.threads = 1;
    o.moves = 3 * kShortMoves;
    zv::OptimizeHooks quiet;
    const zv::OptimizeResult r = zv::Optimize(*t, o, quiet);
    EXPECT_TRUE(r.feasible);
    ExpectValidResult(*t, start);
  }
}

// The planner's rules are kept: fixed games in their rounds, fixed venues,
// rounds a club cannot host and clubs never both at home, from a start that
// breaks them; rules that contradict each other are reported as not met.
TEST_F(Optimizer, KeepsThePlannersRules) {
  using K = zv::RuleKind;
  struct Case {
    const char* name;
    std::vector<zv::Rule> rules;
    bool met;
  };
  const Case cases[] = {
      {"a handful",
       {{K::Game, 5, 17, 1, 1, 1},     // Corinthians hosts Palmeiras in round 1
        {K::Game, 9, 10, 29, 29, 2},   // Flamengo hosts Fluminense in round 29
        {K::Game, 3, 26, 10, 10, 3},
        {K::Venue, 24, 22, 0, 0, 4},   // Sao Paulo hosts Santos
        {K::Venue, 13, 15, 0, 0, 5},
        {K::NoHome, 7, 0, 1, 6, 6},    // Cruzeiro hosts nobody in rounds 1-6
        {K::NotTogether, 9, 10, 0, 0, 7}},
       true},
      {"three games fixed in one round, one club fixed at home in another",
       {{K::Game, 5, 17, 1, 1, 1}, {K::Game, 9, 10, 1, 1, 2}, {K::Game, 24, 22, 1, 1, 3},
        {K::Game, 17, 24, 2, 2, 4}},
       true},
      {"two games of one club in one round", {{K::Game, 5, 17, 3, 3, 1}, {K::Game, 5, 9, 3, 3, 2}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv::Rules rules;
    rules.Present = true;
    rules.List = c.rules;
    zv::LoadOfficialTable(*t_, dir_.string());
    ASSERT_GT(zv::CountBroken(t_->Schedule, rules), 0);
    auto t = std::make_unique<zv::Tournament>(*t_);
    const zv::OptimizeResult r = ShortSearch(*t, rules);
    ExpectValidResult(*t, t_->Schedule);
    EXPECT_EQ(r.rulesMet, c.met);
    EXPECT_EQ(r.rulesBroken, zv::CountBroken(t->Schedule, rules));
    if (c.met) {
      EXPECT_LT(t->TotalDistance, 400000);
    }
  }
}

// Fixed games are placed first, exactly, however many: rounds of a table
// without third away games fixed by `jogo` rules are all kept from the
// start-up table, within a small budget; with every game fixed the result is
// that table itself. Games fixed all over the table leave the search's moves
// little room: the placing itself clears the third away games.
TEST_F(Optimizer, KeepsAnyNumberOfFixedGames) {
  const auto source = Optimized(11, 1);  // a table without third away games
  struct Case {
    const char* name;
    int lastRound;  // rounds 1..lastRound fixed
    int leaveEvery;  // but every leaveEvery-th game of the table (0: none)
  };
  const Case cases[] = {{"round 1", 1, 0},
                        {"rounds 1-2", 2, 0},
                        {"rounds 1-8", 8, 0},
                        {"every round", zv::kRounds, 0},
                        {"7 games in 8", zv::kRounds, 8},
                        {"3 games in 4", zv::kRounds, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv::Rules rules;
    rules.Present = true;
    int seen = 0;
    for (int k = 1; k <= c.lastRound; ++k)
      for (int l = 1; l <= zv::kSlots; ++l) {
        const zv::GameSlot& g = source->Schedule[l][k];
        if (g.TeamA == 0 || (c.leaveEvery && ++seen % c.leaveEvery == 0)) continue;
        const int32_t line = int32_t(rules.List.size()) + 1;
        rules.List.push_back({zv::RuleKind::Game, zv::HostOf(g), zv::GuestOf(g), k, k, line});
      }
    auto t = std::make_unique<zv::Tournament>(*t_);
    ASSERT_GT(zv::CountBroken(t->Schedule, rules), 0);
    zv::OptimizeOptions o;
    o.threads = 2;
    o.moves = 50000;
    o.rules = &rules;
    zv::OptimizeHooks quiet;
    const zv::OptimizeResult r = zv::Optimize(*t, o, quiet);
    ExpectValidResult(*t, t_->Schedule);
    EXPECT_TRUE(r.rulesMet);
    EXPECT_EQ(zv::CountBroken(t->Schedule, rules), 0);
    EXPECT_EQ(r.rulesConflict.English(), "");
    if (c.lastRound == zv::kRounds && !c.leaveEvery) {
      EXPECT_EQ(rules.List.size(), 325u);
      EXPECT_EQ(t->TotalDistance, source->TotalDistance);
    }
  }
}

// Rules that no table can keep together are named by their lines; the latest
// line of each reason is set aside and the others are kept.
TEST_F(Optimizer, NamesAndSetsAsideRulesThatCannotAllBeKept) {
  using K = zv::RuleKind;
  enum { Bahia = 3, Corinthians = 5, Flamengo = 9, Fluminense = 10, Gama = 11, Palmeiras = 17, Santos = 22,
         Vasco = 25, Vitoria = 26 };
  // Gama's games fixed in rounds 1-15, Vasco's in 16-29, and none between them.
  std::vector<zv::Rule> noRoundLeft;
  for (int k = 1, y = 1; k <= 15; ++k, ++y) {
    if (y == Gama) ++y;
    noRoundLeft.push_back({K::Game, Gama, y, k, k, k});
  }
  const int vascoOpponents[] = {17, 18, 19, 20, 21, 22, 23, 24, 26, 1, 2, 3, 4, 5};
  for (int k = 16; k <= 29; ++k) noRoundLeft.push_back({K::Game, Vasco, vascoOpponents[k - 16], k, k, k});
  std::string allLines = "lines 1";
  for (int line = 2; line <= 29; ++line) allLines += (line == 29 ? " and " : ", ") + std::to_string(line);

  struct Case {
    const char* name;
    std::vector<zv::Rule> rules;
    std::string conflict;
    std::vector<int> setAside;  // lines
  };
  const Case cases[] = {
      {"kept together",
       {{K::Game, Corinthians, Palmeiras, 1, 1, 1}, {K::Venue, Santos, Vasco, 0, 0, 2},
        {K::NoHome, Flamengo, 0, 1, 6, 3}, {K::NotTogether, Flamengo, Fluminense, 0, 0, 4}},
       "",
       {}},
      {"two games of a club in one round",
       {{K::Game, Corinthians, Palmeiras, 3, 3, 1}, {K::Game, Corinthians, Flamengo, 3, 3, 2}},
       "lines 1 and 2 fix two games of Corinthians in round 3",
       {2}},
      {"a fixed venue against a fixed game",
       {{K::Venue, Vasco, Bahia, 0, 0, 1}, {K::Game, Bahia, Vasco, 3, 3, 2}},
       "lines 1 and 2 put the game Bahia x Vasco at both grounds",
       {2}},
      {"one game in two rounds",
       {{K::Game, Vasco, Bahia, 3, 3, 4}, {K::Game, Vasco, Bahia, 5, 5, 7}},
       "lines 4 and 7 fix the game Vasco x Bahia in two rounds",
       {7}},
      {"a home game where the club may not host",
       {{K::NoHome, Vasco, 0, 2, 4, 1}, {K::Game, Vasco, Bahia, 3, 3, 2}},
       "lines 1 and 2 fix a home game of Vasco in round 3 and forbid it",
       {2}},
      {"two clubs never at home together, both fixed at home",
       {{K::NotTogether, Flamengo, Fluminense, 0, 0, 1}, {K::Game, Flamengo, Bahia, 4, 4, 2},
        {K::Game, Fluminense, Vasco, 4, 4, 3}},
       "lines 1, 2 and 3 fix home games of Flamengo and Fluminense in round 4 and forbid them both at home",
       {3}},
      {"three away games around a round the club may not host",
       {{K::NotTogether, Bahia, Vitoria, 0, 0, 1}, {K::Game, Vasco, Bahia, 1, 1, 2},
        {K::Game, Vitoria, Gama, 2, 2, 3}, {K::Game, Santos, Bahia, 3, 3, 4},
        {K::Game, Corinthians, Bahia, 4, 4, 5}},
       "lines 1, 2, 3, 4 and 5 leave Bahia three away games in a row (rounds 1, 3 and 4)",
       {5}},
      {"two clubs without a round to meet", noRoundLeft, allLines + " leave Gama too few rounds to meet Vasco",
       {29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv::Rules rules;
    rules.Present = true;
    rules.List = c.rules;
    zv::Rules kept = rules;
    EXPECT_EQ(zv::optimize::SetAsideConflicts(kept, *t_).English(), c.conflict);
    std::vector<int> gone;
    size_t i = 0;
    for (const zv::Rule& r : rules.List) {
      if (i < kept.List.size() && kept.List[i].Line == r.Line) ++i;
      else gone.push_back(r.Line);
    }
    EXPECT_EQ(gone, c.setAside);

    // The search keeps every rule but those, and says why.
    auto t = std::make_unique<zv::Tournament>(*t_);
    const zv::OptimizeResult r = ShortSearch(*t, rules);
    ExpectValidResult(*t, t_->Schedule);
    EXPECT_EQ(r.rulesConflict.English(), c.conflict);
    EXPECT_EQ(r.brokenLines, std::vector<int32_t>(c.setAside.begin(), c.setAside.end()));
  }
}

// The venues of the relaxation stay on every pair of clubs that are not at
// distance 0 (those may flip: it costs nothing), whatever the moves did. The
// optimizer computes them on its own, so finding the venues of a second
// computation shows them the same every time (with the seed, threads and
// moves that makes the table the same).
TEST_F(Optimizer, KeepsTheRelaxationsVenuesWhileOrderingGames) {
  zv::BoundProcess job(*t_, nullptr, zv::RelaxationJob::Hosts);
  job.WaitUntil(zv::BoundProcess::Clock::time_point::max());
  const std::vector<std::pair<int, int>> venues = job.Hosts();
  std::unique_ptr<zv::Tournament> got[1];
  for (auto& g : got) {
    g = std::make_unique<zv::Tournament>(*t_);
    zv::OptimizeOptions o;
    o.threads = 2;
    o.moves = 10 * kShortMoves;  // the pinned venues first cost some third away games
    o.venues = zv::RelaxationVenueUse::Always;
    zv::OptimizeHooks quiet;
    zv::Optimize(*g, o, quiet);
    ExpectValidResult(*g, t_->Schedule);
  }
  int kept = 0;
  for (const auto& [host, guest] : venues) {
    if (zv::TeamDistance(*t_, host + 1, guest + 1) == 0) continue;
    bool found = false;
    for (int k = 1; k <= zv::kRounds; ++k)
      for (int l = 1; l <= zv::kSlots; ++l) {
        const zv::GameSlot& c = got[0]->Schedule[l][k];
        if (c.TeamA == 0) continue;
        const int a = zv::ClubA(c), b = c.TeamB;
        if ((a == host + 1 && b == guest + 1) || (a == guest + 1 && b == host + 1)) {
          found = true;
          EXPECT_EQ(zv::VenueOf(c), host + 1) << host + 1 << " x " << guest + 1;
        }
      }
    EXPECT_TRUE(found);
    ++kept;
  }
  EXPECT_GT(kept, 250);  // 325 pairs, 42 of them at distance 0
}

// A trial measures only the rounds its move changed, from each club's kept
// steps; after many kept and undone moves, hot (third away games come and go)
// and cold, the chain's km and NI3 are still those of its table walked anew.
TEST_F(Optimizer, TheChainsMeasuresFollowItsTable) {
  zv::Table table;
  zv::CopyTable(t_->Schedule, table);
  uint64_t repairMoves = 0;
  ASSERT_TRUE(zv::optimize::RepairSurplus(*t_, table, 1, 20000000, &repairMoves));
  auto start = std::make_unique<zv::optimize::ClubRounds>();
  zv::optimize::ToClubRounds(table, zv::kTeams, zv::kRounds, *start);
  auto chain = std::make_unique<zv::optimize::Chain>();
  auto fresh = std::make_unique<zv::optimize::Chain>();
  chain->Init(*t_, nullptr, 7, 0);
  fresh->Init(*t_, nullptr, 7, 0);
  chain->Load(*start);
  const std::atomic<bool> go{false};
  bool sawNi3 = false;
  for (const double f : {0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 1.0}) {
    chain->Anneal(50000, f, f, go);
    sawNi3 = sawNi3 || chain->NI3() > 0;
    fresh->Load(chain->Now());
    EXPECT_EQ(chain->Distance(), fresh->Distance()) << f;
    EXPECT_EQ(chain->NI3(), fresh->NI3()) << f;
    auto t = std::make_unique<zv::Tournament>(*t_);
    zv::optimize::ToTable(chain->Now(), t->Schedule);
    zv::EvaluateSchedule(*t);
    EXPECT_EQ(chain->Distance(), int64_t(t->TotalDistance)) << f;
    EXPECT_EQ(chain->NI3(), t->NI3) << f;
  }
  EXPECT_TRUE(sawNi3);  // the hot slices did cross into third away games
}

TEST_F(Optimizer, ATimeLimitStopsTheSearch) {
  auto t = std::make_unique<zv::Tournament>(*t_);
  zv::OptimizeOptions o;
  o.threads = 1;
  o.seconds = 0.3;
  zv::OptimizeHooks quiet;
  const zv::OptimizeResult r = zv::Optimize(*t, o, quiet);
  EXPECT_GT(r.seconds, 0.1);  // it may stop up to half an epoch early
  EXPECT_LT(r.seconds, 30);
  EXPECT_GT(r.moves, 0u);
  ExpectValidResult(*t, t_->Schedule);
}

// Tables that are not a single round robin are refused before anything changes.
TEST_F(Optimizer, RefusesTablesThatAreNotASingleRoundRobin) {
  struct Case {
    const char* name;
    void (*spoil)(zv::Table&);
  };
  const Case cases[] = {
      {"a game missing", [](zv::Table& s) { s[1][1] = {}; }},
      {"a pair twice", [](zv::Table& s) { s[1][1] = s[2][1]; }},
      {"a club against itself", [](zv::Table& s) { s[1][1].TeamB = std::abs(s[1][1].TeamA); }},
      {"no club on one side", [](zv::Table& s) { s[1][1].TeamB = 0; }},
      {"a club number out of range", [](zv::Table& s) { s[1][1].TeamB = 27; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv::PrepareSolution(*t_, dir_.string());
    c.spoil(t_->Schedule);
    const zv::Tournament before = *t_;
    zv::OptimizeOptions o;
    o.moves = 1000;
    o.threads = 1;
    zv::OptimizeHooks quiet;
    EXPECT_THROW(zv::Optimize(*t_, o, quiet), zv::Error);
    EXPECT_TRUE(SameTable(t_->Schedule, before.Schedule));
    EXPECT_EQ(t_->FO, before.FO);
  }
}

TEST(OptimizerParts, ExpNonPositiveMatchesTheLibrary) {
  for (double x : {0.0, -1e-9, -0.3, -0.5, -1.0, -2.5, -10.0, -23.0, -39.9, -100.0})
    EXPECT_NEAR(zv::optimize::ExpNonPositive(x), std::exp(x), 1e-14 * std::exp(x) + 1e-300) << x;
  EXPECT_EQ(zv::optimize::ExpNonPositive(-800), 0);
}

TEST(OptimizerParts, ClubRoundsKeepTheGamesAndVenues) {
  zv::Table table = {};
  table[1][1] = {3, 4};    // 3 hosts 4
  table[5][1] = {-1, 2};   // 2 hosts 1
  table[13][29] = {-26, 25};
  zv::optimize::ClubRounds rounds;
  zv::optimize::ToClubRounds(table, zv::kTeams, zv::kRounds, rounds);
  EXPECT_EQ(rounds.opponent[4][1], 3);
  EXPECT_EQ(rounds.venue[4][1], 3);
  EXPECT_EQ(rounds.venue[1][1], 2);
  EXPECT_EQ(rounds.venue[26][29], 25);
  EXPECT_EQ(rounds.opponent[7][1], 0);
  zv::Table back;
  zv::optimize::ToTable(rounds, back);
  EXPECT_TRUE(zv::optimize::SameGames(table, back));
  for (int k : {1, 29})
    for (int l = 1; l <= zv::kSlots; ++l) {
      const zv::GameSlot& c = back[l][k];
      if (c.TeamA == 0) continue;
      const int a = std::abs(c.TeamA);
      EXPECT_EQ(zv::HostOf(c), rounds.venue[a][k]);
    }
}

// The optimizer's command-line options: values, defaults and refusals.
TEST(OptimizerArguments, ParseTheBudgetOptions) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    uint64_t seed;
    int threads;
    double seconds;
    uint64_t moves;
  };
  const Case cases[] = {
      {{"optimize"}, true, 1, 0, 30, 0},
      {{"--seed", "42", "--threads", "2", "--seconds", "7.5", "optimize"}, true, 42, 2, 7.5, 0},
      {{"--seed=0", "--moves=1000", "optimize"}, true, 0, 0, 30, 1000},
      {{"--moves", "18446744073709551615"}, true, 1, 0, 30, UINT64_MAX},
      {{"--seed"}, false, 0, 0, 0, 0},
      {{"--threads"}, false, 0, 0, 0, 0},
      {{"--seed", "-1"}, false, 0, 0, 0, 0},
      {{"--seed", "x"}, false, 0, 0, 0, 0},
      {{"--seed", "18446744073709551616"}, false, 0, 0, 0, 0},
      {{"--threads", "0"}, false, 0, 0, 0, 0},
      {{"--threads", "-2"}, false, 0, 0, 0, 0},
      {{"--threads", "1025"}, false, 0, 0, 0, 0},
      {{"--seconds", "0"}, false, 0, 0, 0, 0},
      {{"--seconds", "-5"}, false, 0, 0, 0, 0},
      {{"--seconds", "abc"}, false, 0, 0, 0, 0},
      {{"--seconds", "1e3"}, false, 0, 0, 0, 0},
      {{"--seconds="}, false, 0, 0, 0, 0},
      {{"--moves", "0"}, false, 0, 0, 0, 0},
      {{"--moves", " 5"}, false, 0, 0, 0, 0},
      {{"--moves", "5x"}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    zv::cli::Options o;
    const zv::cli::Parsed p = zv::cli::ParseArgs(c.args, o);
    if (!c.ok) {
      EXPECT_EQ(p.outcome, zv::cli::Outcome::Usage);
      EXPECT_NE(p.problem.find(c.args[0].substr(0, c.args[0].find('='))), std::string::npos);
      continue;
    }
    ASSERT_EQ(p.outcome, zv::cli::Outcome::Run) << p.problem;
    EXPECT_EQ(o.optimize.seed, c.seed);
    EXPECT_EQ(o.optimize.threads, c.threads);
    EXPECT_EQ(o.optimize.seconds, c.seconds);
    EXPECT_EQ(o.optimize.moves, c.moves);
  }
}

}  // namespace
