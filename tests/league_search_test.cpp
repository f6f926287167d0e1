// The league search (every league but 2002): the progress it reports, the
// rounds it may use, the planner's rules it keeps and names, its start, and
// its measures against a full evaluation after every move. Tables are
// judged by the model's own measures and rule checks, never by the search's.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "commands/tables.h"
#include "io/rules_file.h"
#include "model/evaluate.h"
#include "model/rules.h"
#include "model/tournament.h"
#include "solver/initial.h"
#include "solver/search/league_search.h"

namespace {

using namespace zv;

// N clubs at places along a line, in the league given; the circle method's table.
std::unique_ptr<Tournament> Line(int clubs, int turns, int rounds, bool mirrored) {
  auto t = std::make_unique<Tournament>();
  League& l = t->league;
  l.Clubs = clubs;
  l.Turns = turns;
  l.Mirrored = mirrored;
  l.Rounds = rounds;
  l.MaxAwayRun = 2;
  l.MaxHomeRun = 2;
  l.NoRepeat = true;
  l.FixturesFile.clear();
  for (int a = 1; a <= clubs; ++a) {
    t->TeamNames[a] = std::string(1, char('A' + a - 1));
    for (int b = a + 1; b <= clubs; ++b) t->Distances[a][b] = 100 * (b - a) + (a * b) % 7;
  }
  GenerateInitialSolution(*t);
  EvaluateSchedule(*t);
  ComputeObjective(*t, kWeightNI2, kWeightNI3);
  return t;
}

Rule Game(int host, int guest, int round, int line) { return {RuleKind::Game, host, guest, round, round, line}; }
Rule Venue(int host, int guest, int line) { return {RuleKind::Venue, host, guest, 0, 0, line}; }
Rule NoHome(int club, int first, int last, int line) { return {RuleKind::NoHome, club, 0, first, last, line}; }
Rule Apart(int a, int b, int line) { return {RuleKind::NotTogether, a, b, 0, 0, line}; }

// A valid table of the league: each pair once a turn (at each ground once in
// two), no club twice in a round, no run too long, no repeat, the mirror kept.
void ExpectValid(const Tournament& t) {
  int met[kMaxTeams + 1][kMaxTeams + 1] = {};
  for (int k = 1; k <= t.Rounds(); ++k)
    for (int l = 1; l <= t.Slots(); ++l)
      if (!IsEmpty(t.Schedule[l][k])) ++met[HostOf(t.Schedule[l][k])][GuestOf(t.Schedule[l][k])];
  for (int a = 1; a <= t.Teams(); ++a)
    for (int b = a + 1; b <= t.Teams(); ++b) {
      if (t.league.Turns == 1) EXPECT_EQ(met[a][b] + met[b][a], 1) << a << "-" << b;
      else EXPECT_TRUE(met[a][b] == 1 && met[b][a] == 1) << a << "-" << b;
    }
  EXPECT_EQ(t.NI2 + t.NI3 + t.LeagueBreaks(), 0);
}

class Recorder : public OptimizeHooks {
 public:
  void Progress(const OptimizeProgress& p) override { seen.push_back(p); }
  std::vector<OptimizeProgress> seen;
};

// The progress carries the best km as the 2002 search's does: never rising
// (no planner's rules here), the last one the km of the table returned.
// Leagues of one turn, two mirrored turns and a season held whole.
TEST(LeagueSearchProgress, CarriesTheBestKm) {
  struct Case {
    int clubs, turns, rounds;
    bool mirrored;
  };
  for (const Case& c : {Case{8, 1, 7, false}, Case{6, 2, 10, true}, Case{6, 2, 10, false}}) {
    SCOPED_TRACE(std::to_string(c.clubs) + " clubs, " + std::to_string(c.turns) + " turns");
    auto t = Line(c.clubs, c.turns, c.rounds, c.mirrored);
    OptimizeOptions o;
    o.threads = 2;
    o.moves = 200000;
    Recorder hooks;
    const OptimizeResult r = OptimizeLeague(*t, o, hooks);
    ASSERT_TRUE(r.feasible);
    ASSERT_FALSE(hooks.seen.empty());
    double last = HUGE_VAL;
    for (const OptimizeProgress& p : hooks.seen) {
      EXPECT_LE(p.bestDistance, last);
      last = p.bestDistance;
    }
    EXPECT_EQ(hooks.seen.back().bestDistance, t->TotalDistance);
    EXPECT_EQ(hooks.seen.back().bestFO, t->FO);
    EXPECT_EQ(hooks.seen.back().moves, r.moves);
  }
}

// With a time budget the chains reheat from the best table any of them has
// posted: four clubs cool many times over in half a second. The table stays
// valid and the progress ends on it.
TEST(LeagueSearchProgress, ATimeBudgetSharesTheBestTable) {
  auto t = Line(4, 2, 6, false);
  t->league.MaxAwayRun = t->league.MaxHomeRun = 3;
  t->league.TripHomeAtEnd = true;
  OptimizeOptions o;
  o.threads = 2;
  o.seconds = 0.5;
  Recorder hooks;
  const OptimizeResult r = OptimizeLeague(*t, o, hooks);
  EXPECT_TRUE(r.feasible);
  ExpectValid(*t);
  ASSERT_FALSE(hooks.seen.empty());
  EXPECT_EQ(hooks.seen.back().bestDistance, t->TotalDistance);
}

// A league of one turn with more rounds than it needs has rests to place:
// fixed games in the last rounds, beyond the N - 1 a round robin needs, are
// kept, as are the fixed grounds, which a search that never counted them
// gave away. Small leagues of 6 and 7 clubs, and 26 clubs in 29 rounds.
TEST(LeagueSearchRules, KeptInEveryRoundOfOneTurn) {
  struct Case {
    int clubs, rounds;
    std::vector<Rule> rules;
  };
  const Case cases[] = {
      {6, 7, {Game(1, 2, 7, 1), Game(4, 3, 6, 2), Venue(5, 6, 3), Venue(2, 6, 4), Venue(3, 5, 5)}},
      {7, 9, {Game(7, 1, 9, 1), Game(2, 3, 8, 2), Venue(1, 2, 3), Venue(4, 6, 4), Venue(6, 5, 5), NoHome(7, 1, 3, 6)}},
      {26, 29, {Game(1, 2, 29, 1), Game(3, 4, 28, 2), Game(5, 6, 27, 3), Venue(7, 8, 4), Venue(9, 10, 5),
                Venue(12, 11, 6), Apart(13, 14, 7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clubs) + " clubs in " + std::to_string(c.rounds) + " rounds");
    for (const uint64_t seed : {1, 2}) {
      SCOPED_TRACE(seed);
      auto t = Line(c.clubs, 1, c.rounds, false);
      t->league.MaxAwayRun = 3;
      t->league.MaxHomeRun = 3;
      Rules rules;
      rules.Present = true;
      rules.List = c.rules;
      OptimizeOptions o;
      o.seed = seed;
      o.threads = 1;
      o.moves = c.clubs > 10 ? 1000000 : 200000;
      o.rules = &rules;
      OptimizeHooks quiet;
      const OptimizeResult r = OptimizeLeague(*t, o, quiet);
      EXPECT_TRUE(r.feasible);
      ExpectValid(*t);
      EXPECT_EQ(CountBroken(t->Schedule, rules), 0);
      EXPECT_EQ(r.rulesBroken, 0);
      EXPECT_TRUE(r.rulesConflict.empty()) << r.rulesConflict.English();
    }
  }
}

// A search from a table that keeps every fixed ground ends on one that does.
TEST(LeagueSearchRules, AValidStartKeepsItsGrounds) {
  auto t = Line(8, 1, 7, false);
  Rules rules;
  rules.Present = true;
  for (int k = 1, line = 1; k <= t->Rounds(); ++k)  // every game of club 1 at its ground as it stands
    for (int l = 1; l <= t->Slots(); ++l)
      if (Concerns(t->Schedule[l][k], 1))
        rules.List.push_back(Venue(HostOf(t->Schedule[l][k]), GuestOf(t->Schedule[l][k]), line++));
  ASSERT_EQ(CountBroken(t->Schedule, rules), 0);
  OptimizeOptions o;
  o.threads = 1;
  o.moves = 100000;
  o.rules = &rules;
  OptimizeHooks quiet;
  EXPECT_EQ(OptimizeLeague(*t, o, quiet).rulesBroken, 0);
  EXPECT_EQ(CountBroken(t->Schedule, rules), 0);
}

// The 2002 league written as a league of its own (a key changed that binds
// nothing in one turn) with its shipped rules: a game fixed in round 29,
// two fixed grounds, rounds without home games; all kept.
TEST(LeagueSearchRules, The2002LeagueAsAnyLeague) {
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, ZV_DATA_DIR);
  t->league.NoRepeat = true;  // no pair meets twice in one turn
  ASSERT_FALSE(Is2002(t->league));
  const Rules rules = LoadRules(*t, ZV_DATA_DIR "/restricoes.txt");
  OptimizeOptions o;
  o.threads = 2;
  o.moves = 1000000;
  o.rules = &rules;
  OptimizeHooks quiet;
  const OptimizeResult r = OptimizeLeague(*t, o, quiet);
  EXPECT_TRUE(r.feasible);
  ExpectValid(*t);
  EXPECT_EQ(CountBroken(t->Schedule, rules), 0) << ::testing::PrintToString(r.brokenLines);
}

// The 2024 Série A from its start table (the circle method's, whose every two
// rounds link all twenty clubs), with its shipped rules and a fixed classic:
// a short search ends on a valid table keeping every rule, for every seed.
TEST(LeagueSearchRules, Serie2024FromItsStartTable) {
  const std::string dir = ZV_DATA_DIR "/../serie-a-2024";
  for (const uint64_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    auto t = std::make_unique<Tournament>();
    PrepareSolution(*t, dir);
    Rules rules = LoadRules(*t, dir + "/restricoes.txt");
    ASSERT_GT(CountBroken(t->Schedule, rules), 0);  // the start breaks some
    int flamengo = 0, vasco = 0;
    for (int a = 1; a <= t->Teams(); ++a) {
      if (t->TeamNames[a] == "Flamengo") flamengo = a;
      if (t->TeamNames[a] == "Vasco") vasco = a;
    }
    ASSERT_TRUE(flamengo && vasco);
    rules.List.push_back(Game(flamengo, vasco, 3, 99));
    OptimizeOptions o;
    o.seed = seed;
    o.threads = 1;
    o.moves = 1000000;
    o.rules = &rules;
    OptimizeHooks quiet;
    const OptimizeResult r = OptimizeLeague(*t, o, quiet);
    EXPECT_TRUE(r.feasible);
    ExpectValid(*t);
    EXPECT_EQ(CountBroken(t->Schedule, rules), 0);
  }
}

// Rules no table of a league of one turn can keep together are named, the
// latest line of each reason set aside, and the others kept.
TEST(LeagueSearchRules, NamesRulesThatCannotAllBeKept) {
  struct Case {
    std::vector<Rule> rules;
    std::string why;
    std::vector<int32_t> broken;  // lines broken in the table returned
  };
  const Case cases[] = {
      {{Game(2, 1, 1, 1), Game(3, 1, 2, 2), Game(4, 1, 3, 3)}, "lines 1, 2 and 3 leave A three away games in a row (rounds 1, 2 and 3)", {3}},
      {{Game(1, 2, 4, 1), Venue(2, 1, 2)}, "lines 1 and 2 put the game B x A at both grounds", {2}},
      {{Game(1, 2, 4, 1), NoHome(1, 4, 5, 2)}, "lines 1 and 2 fix a home game of A in round 4 and forbid it", {2}},
      {{Game(1, 2, 1, 1), Game(3, 1, 2, 2), Game(1, 4, 3, 3), Game(5, 1, 4, 4), Game(1, 6, 5, 5), Game(7, 1, 6, 6),
        Game(8, 2, 7, 7)},
       "lines 1, 2, 3, 4, 5, 6 and 7 leave A too few rounds to meet H", {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto t = Line(8, 1, 7, false);
    Rules rules;
    rules.Present = true;
    rules.List = c.rules;
    OptimizeOptions o;
    o.threads = 1;
    o.moves = 100000;
    o.rules = &rules;
    OptimizeHooks quiet;
    const OptimizeResult r = OptimizeLeague(*t, o, quiet);
    EXPECT_EQ(r.rulesConflict.English(), c.why);
    EXPECT_EQ(r.brokenLines, c.broken);
  }
}

// After every move, taken or refused, the search's km and broken counts
// equal a full evaluation of its table: one turn with rests, two mirrored
// turns with rounds of rest, two turns in halves, a season held whole; with
// a rule of every kind the league allows.
TEST(LeagueSearchCheck, EveryMoveMeasuresAsTheFullEvaluation) {
  struct Case {
    int clubs, turns, rounds;
    bool mirrored, tripHome;
    std::vector<Rule> rules;
  };
  const Case cases[] = {
      {7, 1, 9, false, false, {Game(1, 2, 9, 1), Venue(3, 4, 2), NoHome(5, 2, 4, 3), Apart(6, 7, 4)}},
      {8, 1, 7, false, true, {Game(1, 2, 3, 1), Venue(3, 4, 2), Apart(5, 6, 3)}},
      {6, 2, 12, true, true, {Game(1, 2, 12, 1), NoHome(3, 1, 2, 2), Apart(4, 5, 3)}},
      {6, 2, 11, false, false, {Game(2, 1, 1, 1), Apart(1, 3, 2)}},
      {6, 2, 10, false, true, {Game(1, 2, 4, 1), NoHome(6, 9, 10, 2), Apart(3, 4, 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clubs) + " clubs, " + std::to_string(c.turns) + " turns, " +
                 std::to_string(c.rounds) + " rounds");
    auto t = Line(c.clubs, c.turns, c.rounds, c.mirrored);
    t->league.TripHomeAtEnd = c.tripHome;
    Rules rules;
    rules.Present = true;
    rules.List = c.rules;
    OptimizeOptions o;
    o.threads = 1;
    o.moves = 20000;
    o.rules = &rules;
    OptimizeHooks quiet;
    EXPECT_NO_THROW(OptimizeLeague(*t, o, quiet, true));
    EvaluateSchedule(*t);
    EXPECT_EQ(t->NI2 + t->SameVenuePairs + t->UnmirroredRounds, 0);
  }
}

}  // namespace

#include "solver/search/league_season.h"

namespace {

// The circle method's table for 8 and 20 clubs (7 and 19 prime) links all
// clubs through every two rounds, so no round chain moves; regrouped, it
// keeps every game at its ground, each club once a round, and chains move.
// Six clubs have one such table up to their names: never called rigid.
TEST(LeagueSeason, RegroupingFreesARigidStart) {
  for (const int clubs : {6, 8, 20}) {
    SCOPED_TRACE(clubs);
    auto t = Line(clubs, 2, 2 * (clubs - 1), true);
    const league::Shape s = league::ShapeOf(*t);
    const std::unique_ptr<league::Turn> start = league::StartOf(*t, s);
    EXPECT_EQ(league::Rigid(*start, s), clubs > 6);
    if (clubs == 6) continue;
    auto x = std::make_unique<league::Turn>(*start);
    optimize::Rng rng;
    rng.Seed(3);
    league::Regroup(*x, s, rng, 4 * s.turnRounds);
    EXPECT_FALSE(league::Rigid(*x, s));
    int hosts[kMaxTeams + 1][kMaxTeams + 1] = {};  // +1 for each game of the start, -1 for each regrouped
    for (int r = 1; r <= s.turnRounds; ++r)
      for (int a = 1; a <= clubs; ++a) {
        if (const int b = start->opp[a][r]; b && start->home[a][r]) ++hosts[a][b];
        if (const int b = x->opp[a][r]; b && x->home[a][r]) {
          --hosts[a][b];
          EXPECT_EQ(x->opp[b][r], a);
          EXPECT_FALSE(x->home[b][r]);
        }
      }
    for (int a = 1; a <= clubs; ++a)
      for (int b = 1; b <= clubs; ++b) EXPECT_EQ(hosts[a][b], 0) << a << "-" << b;
    // As a table it has the league's form.
    league::ToTable(*x, s, *t);
    auto back = std::make_unique<league::Turn>();
    EXPECT_TRUE(league::FromTable(*t, s, *back));
  }
}

}  // namespace
