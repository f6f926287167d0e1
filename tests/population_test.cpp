// The population search over a team of processes, its members here threads
// of one process (thread_team.h): the same table for the same seed, members,
// threads and moves; the end never worse than any member's first wave; one
// wave the best of as many independent searches; the planner's rules kept;
// progress from rank 0 alone; a cancel and a time budget that end every
// member together. Tables are judged by the walk below, apart from the
// program's measures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "commands/optimize.h"
#include "commands/tables.h"
#include "model/evaluate.h"
#include "model/rules.h"
#include "model/tournament.h"
#include "solver/initial.h"
#include "solver/search/population.h"
#include "temp_dir.h"
#include "thread_team.h"

namespace {

using namespace zv;
using zvtest::RunTeam;
using zvtest::ThreadTeam;

// The table walked apart from the program: each pair of clubs once a turn
// (in two turns once at each ground, a mirrored league's second half the
// first's rounds with the grounds exchanged), no club twice in a round, no run
// of away or home games beyond the league's, no pair in two rounds in a row
// where the league forbids it; the km of every club's walk from home, venue to
// venue, home before a home game, and home at the end where the league counts it.
struct Walked {
  std::string fault;  // empty: valid
  int64_t km = 0;
};

Walked Walk(const Tournament& t) {
  const League& l = t.league;
  Walked w;
  const auto fail = [&](const std::string& why) {
    if (w.fault.empty()) w.fault = why;
  };
  int met[kMaxTeams + 1][kMaxTeams + 1] = {};
  int opp[kMaxTeams + 1][kMaxRounds + 1] = {};  // [club][round]: opponent, 0 for a rest
  bool hosts[kMaxTeams + 1][kMaxRounds + 1] = {};
  for (int k = 1; k <= kMaxRounds; ++k)
    for (int s = 1; s <= kMaxSlots; ++s) {
      const GameSlot& c = t.Schedule[s][k];
      if (IsEmpty(c)) continue;
      const int h = HostOf(c), g = GuestOf(c);
      if (k > l.Rounds || h < 1 || g < 1 || h > l.Clubs || g > l.Clubs || h == g) {
        fail("a game outside the league");
        continue;
      }
      if (opp[h][k] || opp[g][k]) fail("a club twice in round " + std::to_string(k));
      opp[h][k] = g, opp[g][k] = h;
      hosts[h][k] = true;
      ++met[h][g];
    }
  for (int a = 1; a <= l.Clubs; ++a)
    for (int b = a + 1; b <= l.Clubs; ++b) {
      const bool once = l.Turns == 1 ? met[a][b] + met[b][a] == 1 : met[a][b] == 1 && met[b][a] == 1;
      if (!once) fail("pair " + std::to_string(a) + "-" + std::to_string(b));
    }
  if (l.Turns == 2 && l.Mirrored)
    for (int k = 1; k <= l.Rounds / 2; ++k)
      for (int a = 1; a <= l.Clubs; ++a)
        if (opp[a][k] != opp[a][k + l.Rounds / 2] || (opp[a][k] && hosts[a][k] == hosts[a][k + l.Rounds / 2]))
          fail("round " + std::to_string(k) + " not mirrored");
  for (int a = 1; a <= l.Clubs; ++a) {
    int at = a, away = 0, home = 0, last = 0;
    for (int k = 1; k <= l.Rounds; ++k) {
      if (!opp[a][k]) continue;  // a rest: the club stays where it is, its runs go on
      const int venue = hosts[a][k] ? a : opp[a][k];
      w.km += TeamDistance(t, at, venue);
      at = venue;
      if (hosts[a][k]) away = 0, ++home;
      else home = 0, ++away;
      if ((l.MaxAwayRun > 0 && away > l.MaxAwayRun) || (l.MaxHomeRun > 0 && home > l.MaxHomeRun))
        fail("a run too long for club " + std::to_string(a));
      if (l.NoRepeat && opp[a][k] == last) fail("a repeat for club " + std::to_string(a));
      last = opp[a][k];
    }
    if (l.TripHomeAtEnd) w.km += TeamDistance(t, at, a);
  }
  return w;
}

// Whether the table breaks the rule, read from the table alone.
bool Breaks(const Tournament& t, const Rule& r) {
  const auto hostsIn = [&](int club, int k) {
    for (int s = 1; s <= t.Slots(); ++s)
      if (!IsEmpty(t.Schedule[s][k]) && HostOf(t.Schedule[s][k]) == club) return true;
    return false;
  };
  switch (r.Kind) {
    case RuleKind::Game:
      for (int s = 1; s <= t.Slots(); ++s) {
        const GameSlot& c = t.Schedule[s][r.First];
        if (!IsEmpty(c) && HostOf(c) == r.A && GuestOf(c) == r.B) return false;
      }
      return true;
    case RuleKind::NoHome:
      for (int k = r.First; k <= r.Last; ++k)
        if (hostsIn(r.A, k)) return true;
      return false;
    default:
      ADD_FAILURE() << "no check for this rule";
      return true;
  }
}

bool SameTable(const Table& a, const Table& b) { return std::memcmp(&a, &b, sizeof(Table)) == 0; }

// clubs on a line with a kink, so that few tables tie; the circle method's table.
std::unique_ptr<Tournament> Line(int clubs, int turns, int rounds, bool mirrored, int away, int home) {
  auto t = std::make_unique<Tournament>();
  League& l = t->league;
  l.Clubs = clubs;
  l.Turns = turns;
  l.Mirrored = mirrored;
  l.Rounds = rounds;
  l.MaxAwayRun = away;
  l.MaxHomeRun = home;
  l.NoRepeat = turns == 2;
  l.FixturesFile.clear();
  for (int a = 1; a <= clubs; ++a) {
    char name[8];
    std::snprintf(name, sizeof name, "C%d", a);
    t->TeamNames[a] = name;
    for (int b = a + 1; b <= clubs; ++b) t->Distances[a][b] = 100 * (b - a) + 37 * ((a * b) % 5);
  }
  GenerateInitialSolution(*t);
  EvaluateSchedule(*t);
  ComputeObjective(*t, kWeightNI2, kWeightNI3);
  return t;
}

// What each member of a run ended with.
struct TeamRun {
  std::vector<std::unique_ptr<Tournament>> tables;
  std::vector<OptimizeResult> results;
  std::vector<std::vector<Walked>> waveEnd;  // [rank][wave]: its table at the wave's end, walked
  std::vector<std::vector<OptimizeProgress>> progress;  // [rank]
};

class Recorder : public OptimizeHooks {
 public:
  void Progress(const OptimizeProgress& p) override { seen.push_back(p); }
  bool Cancelled() override { return cancel; }
  std::vector<OptimizeProgress> seen;
  bool cancel = false;
};

// A population of `members` from start; cancelling: the ranks whose front end cancels.
TeamRun Population(const Tournament& start, int members, OptimizeOptions o, PopulationOptions p = {},
                   std::set<int> cancelling = {}) {
  TeamRun run;
  run.tables.resize(size_t(members));
  run.results.resize(size_t(members));
  run.waveEnd.resize(size_t(members));
  run.progress.resize(size_t(members));
  p.waveEnd = [&](int, int rank, const Tournament& t) { run.waveEnd[size_t(rank)].push_back(Walk(t)); };
  RunTeam(members, [&](int rank, ThreadTeam& team) {
    auto t = std::make_unique<Tournament>(start);
    OptimizeOptions mine = o;
    mine.team = &team;
    Recorder hooks;
    hooks.cancel = cancelling.count(rank) > 0;
    run.results[size_t(rank)] = OptimizePopulation(*t, mine, hooks, AnnealerFor(t->league), p);
    run.progress[size_t(rank)] = hooks.seen;
    run.tables[size_t(rank)] = std::move(t);
  });
  return run;
}

// Every member ends on the same table, valid by the walk and measured as after a run.
void ExpectOneValidTable(const TeamRun& run) {
  const Tournament& first = *run.tables[0];
  const Walked w = Walk(first);
  EXPECT_EQ(w.fault, "");
  EXPECT_EQ(double(w.km), first.TotalDistance);
  EXPECT_EQ(first.FO, first.TotalDistance);
  EXPECT_EQ(first.SavedDistance, first.TotalDistance);
  EXPECT_TRUE(SameTable(first.Schedule, first.SavedSchedule));
  for (size_t r = 0; r < run.tables.size(); ++r) {
    EXPECT_TRUE(SameTable(run.tables[r]->Schedule, first.Schedule)) << "rank " << r;
    EXPECT_TRUE(run.results[r].feasible) << "rank " << r;
    EXPECT_EQ(run.results[r].moves, run.results[0].moves) << "rank " << r;
  }
}

constexpr uint64_t kMoves = 60000;  // per thread over all waves: a fraction of a second

class PopulationSearch : public zvtest::TempDirTest {
 protected:
  std::unique_ptr<Tournament> League2002() {
    CopyShippedData();
    auto t = std::make_unique<Tournament>();
    PrepareSolution(*t, dir_.string());
    return t;
  }
  struct Case {
    std::string name;
    std::unique_ptr<Tournament> start;
  };
  // The league of 2002 (from its start table, surplus games and all), a
  // league of one turn with rests, two mirrored turns and a season held whole.
  std::vector<Case> Leagues() {
    std::vector<Case> cases;
    cases.push_back({"2002", League2002()});
    cases.push_back({"one turn with rests", Line(9, 1, 11, false, 2, 0)});
    cases.push_back({"two mirrored turns", Line(8, 2, 14, true, 3, 3)});
    cases.push_back({"one season", Line(8, 2, 14, false, 3, 3)});
    return cases;
  }
};

TEST_F(PopulationSearch, TheSameSeedMembersThreadsAndMovesGiveTheSameTable) {
  for (const Case& c : Leagues()) {
    SCOPED_TRACE(c.name);
    for (const int threads : {1, 2}) {
      OptimizeOptions o;
      o.seed = 5;
      o.threads = threads;
      o.moves = kMoves;
      PopulationOptions p;
      p.waves = 3;
      const TeamRun first = Population(*c.start, 3, o, p);
      const TeamRun again = Population(*c.start, 3, o, p);
      ExpectOneValidTable(first);
      EXPECT_TRUE(SameTable(first.tables[0]->Schedule, again.tables[0]->Schedule)) << threads << " threads";
      EXPECT_EQ(first.results[0].moves, again.results[0].moves);
      EXPECT_GE(first.results[0].moves, 3 * kMoves * uint64_t(threads));
      EXPECT_EQ(first.results[0].threads, threads);
      ASSERT_EQ(first.waveEnd[0].size(), 3u);
      if (c.name == "2002") {  // the seed is used
        o.seed = 6;
        const TeamRun other = Population(*c.start, 3, o, p);
        EXPECT_FALSE(SameTable(first.tables[0]->Schedule, other.tables[0]->Schedule));
      }
    }
  }
}

// The best of the population is never worse than any member at the end of
// the first wave, nor than any member at the end of any wave.
TEST_F(PopulationSearch, TheEndIsNeverWorseThanAnyMembersWave) {
  for (const Case& c : Leagues()) {
    SCOPED_TRACE(c.name);
    OptimizeOptions o;
    o.seed = 3;
    o.threads = 1;
    o.moves = kMoves;
    PopulationOptions p;
    p.waves = 3;
    p.elite = 2;
    const TeamRun run = Population(*c.start, 4, o, p);
    ExpectOneValidTable(run);
    const int64_t end = Walk(*run.tables[0]).km;
    for (size_t r = 0; r < run.waveEnd.size(); ++r) {
      ASSERT_EQ(run.waveEnd[r].size(), 3u);
      for (const Walked& w : run.waveEnd[r]) {
        EXPECT_EQ(w.fault, "") << "rank " << r;
        EXPECT_LE(end, w.km) << "rank " << r;
      }
    }
    // After a wave the two best members (ties to the lower rank) go on from
    // their own tables and the other two from the best, which they keep or better.
    for (size_t w = 1; w < 3; ++w) {
      std::vector<std::pair<int64_t, size_t>> ranked;
      for (size_t r = 0; r < 4; ++r) ranked.push_back({run.waveEnd[r][w - 1].km, r});
      std::sort(ranked.begin(), ranked.end());
      for (size_t i = 0; i < 4; ++i) {
        const size_t r = ranked[i].second;
        EXPECT_LE(run.waveEnd[r][w].km, ranked[i < 2 ? i : 0].first) << "wave " << w << ", rank " << r;
      }
    }
  }
}

// One wave is as many independent searches with the members' seeds and the
// whole budget, and the population ends on the best of them (ties to the lower rank).
TEST_F(PopulationSearch, OneWaveIsTheBestOfIndependentSearches) {
  for (const Case& c : Leagues()) {
    SCOPED_TRACE(c.name);
    OptimizeOptions o;
    o.seed = 11;
    o.threads = 1;
    o.moves = kMoves;
    PopulationOptions p;
    p.waves = 1;
    const TeamRun run = Population(*c.start, 3, o, p);
    ExpectOneValidTable(run);
    std::unique_ptr<Tournament> best;
    int64_t bestKm = INT64_MAX;
    for (int r = 0; r < 3; ++r) {
      auto t = std::make_unique<Tournament>(*c.start);
      OptimizeOptions alone = o;
      alone.seed = MemberSeed(o.seed, r);
      OptimizeHooks quiet;
      AnnealerFor(t->league)(*t, alone, quiet);
      const Walked w = Walk(*t);
      ASSERT_EQ(w.fault, "");
      if (w.km < bestKm) bestKm = w.km, best = std::move(t);
    }
    EXPECT_EQ(Walk(*run.tables[0]).km, bestKm);
    EXPECT_TRUE(SameTable(run.tables[0]->Schedule, best->Schedule));
  }
}

// The planner's rules stay hard constraints: a fixed game and rounds without
// a home game, in leagues of one turn and of two.
TEST_F(PopulationSearch, KeepsThePlannersRules) {
  struct RuleCase {
    std::string name;
    std::unique_ptr<Tournament> start;
    std::vector<Rule> rules;
  };
  std::vector<RuleCase> cases;
  cases.push_back({"one turn with rests", Line(9, 1, 11, false, 2, 0),
                   {{RuleKind::Game, 2, 7, 10, 10, 1}, {RuleKind::NoHome, 4, 0, 1, 3, 2}}});
  cases.push_back({"two mirrored turns", Line(8, 2, 14, true, 3, 3),
                   {{RuleKind::Game, 5, 1, 3, 3, 1}, {RuleKind::NoHome, 2, 0, 9, 11, 2}}});
  cases.push_back({"2002", League2002(), {{RuleKind::Game, 3, 17, 29, 29, 1}, {RuleKind::NoHome, 8, 0, 1, 4, 2}}});
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rules rules;
    rules.List = c.rules;
    OptimizeOptions o;
    o.seed = 2;
    o.threads = 1;
    o.moves = 4 * kMoves;
    o.rules = &rules;
    PopulationOptions p;
    p.waves = 3;
    const TeamRun run = Population(*c.start, 3, o, p);
    ExpectOneValidTable(run);
    for (const Rule& r : c.rules) EXPECT_FALSE(Breaks(*run.tables[0], r)) << "line " << r.Line;
    for (const OptimizeResult& r : run.results) {
      EXPECT_TRUE(r.rulesMet);
      EXPECT_EQ(r.rulesBroken, 0);
    }
  }
}

// Only rank 0 tells the front end, with the population's best: never
// rising, the last the table returned and every member's moves.
TEST_F(PopulationSearch, OnlyRankZeroTellsTheProgress) {
  auto start = Line(9, 1, 11, false, 2, 0);
  OptimizeOptions o;
  o.threads = 1;
  o.moves = kMoves;
  PopulationOptions p;
  p.waves = 4;
  const TeamRun run = Population(*start, 3, o, p);
  ExpectOneValidTable(run);
  EXPECT_TRUE(run.progress[1].empty());
  EXPECT_TRUE(run.progress[2].empty());
  const auto& seen = run.progress[0];
  ASSERT_FALSE(seen.empty());
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_LE(seen[i].bestDistance, seen[i - 1].bestDistance) << i;
    EXPECT_GE(seen[i].moves, seen[i - 1].moves) << i;
  }
  EXPECT_EQ(seen.back().bestDistance, double(Walk(*run.tables[0]).km));
  EXPECT_EQ(seen.back().moves, run.results[0].moves);
}

// A cancel on any member ends the run for all at the end of that wave, on
// the best table so far; a time budget ends every member on one table.
TEST_F(PopulationSearch, ACancelOrTheClockEndsEveryMemberTogether) {
  for (Case& c : Leagues()) {
    SCOPED_TRACE(c.name);
    OptimizeOptions o;
    o.threads = 1;
    o.moves = 4 * kMoves;
    PopulationOptions p;
    p.waves = 4;
    const TeamRun cancelled = Population(*c.start, 3, o, p, {1});
    ExpectOneValidTable(cancelled);
    for (const OptimizeResult& r : cancelled.results) EXPECT_TRUE(r.cancelled);
    for (const auto& m : cancelled.waveEnd) EXPECT_EQ(m.size(), 1u);

    // However far the clock lets them get, every member ends on one table.
    o.moves = 0;
    o.seconds = 0.4;
    const TeamRun timed = Population(*c.start, 3, o, p);
    for (size_t r = 0; r < timed.tables.size(); ++r) {
      EXPECT_TRUE(SameTable(timed.tables[r]->Schedule, timed.tables[0]->Schedule)) << "rank " << r;
      EXPECT_EQ(timed.results[r].moves, timed.results[0].moves) << "rank " << r;
      EXPECT_FALSE(timed.results[r].cancelled);
    }
    if (timed.results[0].feasible) ExpectOneValidTable(timed);
  }
}

// The command's search runs the population for a team of more than one
// process, and today's search for a team of one.
TEST_F(PopulationSearch, TheCommandsSearchChoosesByTheTeam) {
  auto start = Line(8, 2, 14, true, 3, 3);
  OptimizeOptions o;
  o.seed = 4;
  o.threads = 1;
  o.moves = kMoves;
  const TeamRun direct = Population(*start, 3, o);
  std::vector<std::unique_ptr<Tournament>> searched(3);
  std::vector<OptimizeResult> results(3);
  RunTeam(3, [&](int rank, ThreadTeam& team) {
    auto t = std::make_unique<Tournament>(*start);
    OptimizeOptions mine = o;
    mine.team = &team;
    OptimizeRun run = StartOptimize(mine);
    run.search = SearchKind::Anneal;
    OptimizeHooks quiet;
    Search(*t, run, quiet);
    results[size_t(rank)] = run.result;
    searched[size_t(rank)] = std::move(t);
  });
  for (int r = 0; r < 3; ++r) {
    EXPECT_TRUE(SameTable(searched[size_t(r)]->Schedule, direct.tables[0]->Schedule)) << "rank " << r;
    EXPECT_EQ(results[size_t(r)].moves, direct.results[0].moves) << "rank " << r;  // every member's
  }

  Team alone;
  auto withTeam = std::make_unique<Tournament>(*start);
  auto without = std::make_unique<Tournament>(*start);
  uint64_t moves[2] = {};
  for (Tournament* t : {withTeam.get(), without.get()}) {
    OptimizeOptions one = o;
    one.team = t == withTeam.get() ? &alone : nullptr;
    OptimizeRun run = StartOptimize(one);
    run.search = SearchKind::Anneal;
    OptimizeHooks quiet;
    Search(*t, run, quiet);
    moves[t == without.get()] = run.result.moves;
  }
  EXPECT_TRUE(SameTable(withTeam->Schedule, without->Schedule));
  EXPECT_EQ(moves[0], moves[1]);
  EXPECT_LT(moves[0], 2 * kMoves);  // one process's moves, not a population's
  EXPECT_GE(direct.results[0].moves, 3 * kMoves);
}

}  // namespace
