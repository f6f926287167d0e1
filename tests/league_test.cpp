// Leagues other than 2002: the circle method's initial table for every size,
// and each league rule counted once where a table breaks it once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/league.h"
#include "model/tournament.h"
#include "model/evaluate.h"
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
      if (clubs > 2) {
        EXPECT_EQ(t->Repeats, 0);  // two clubs meet in both rounds
      }
      EXPECT_EQ(t->SameVenuePairs, 0);
      EXPECT_EQ(t->UnmirroredRounds, 0);
    }
}

}  // namespace

namespace {

// A league of four clubs with only the rules given switched on.
League Small(int turns, int rounds) {
  League l;
  l.Clubs = 4;
  l.Turns = turns;
  l.Rounds = rounds;
  l.MaxAwayRun = 0;
  l.FixturesFile.clear();
  return l;
}

std::unique_ptr<Tournament> WithGames(const League& l, std::initializer_list<std::tuple<int, int, int>> games) {
  auto t = std::make_unique<Tournament>();
  t->league = l;
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 4; ++b) t->Distances[a][b] = 100 * a + b;
  int slot[kMaxRounds + 1] = {};
  for (const auto& [round, host, guest] : games) t->Schedule[++slot[round]][round] = GameSlot{host, guest};
  EvaluateSchedule(*t);
  ComputeObjective(*t, kWeightNI2, kWeightNI3);
  return t;
}

// Each rule broken once is counted once, and weighs in FO as NI3 does.
TEST(LeagueRules, EachBrokenOnceCountsOnce) {
  {  // a fourth away game in a row where three are allowed
    League l = Small(1, 4);
    l.MaxAwayRun = 3;
    const auto t = WithGames(l, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 2, 1}});
    EXPECT_EQ(t->NI3, 1);
    l.MaxAwayRun = 0;  // no limit: nothing counted
    EXPECT_EQ(WithGames(l, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 2, 1}})->NI3, 0);
  }
  {  // a third home game in a row
    League l = Small(1, 3);
    l.MaxHomeRun = 2;
    const auto t = WithGames(l, {{1, 1, 2}, {2, 1, 3}, {3, 1, 4}});
    EXPECT_EQ(t->HomeRunExcess, 1);
    EXPECT_EQ(t->FO, 1e7 + t->TotalDistance);
  }
  {  // a pair again in the next round
    League l = Small(2, 6);
    l.NoRepeat = true;
    EXPECT_EQ(WithGames(l, {{1, 1, 2}, {2, 2, 1}})->Repeats, 1);
    EXPECT_EQ(WithGames(l, {{1, 1, 2}, {3, 2, 1}})->Repeats, 0);
  }
  {  // both games of a pair at one ground
    const League l = Small(2, 6);
    EXPECT_EQ(WithGames(l, {{1, 1, 2}, {4, 1, 2}, {2, 3, 4}, {5, 4, 3}})->SameVenuePairs, 1);
  }
  {  // a second-turn round that is not its first-turn round mirrored
    League l = Small(2, 6);
    l.Mirrored = true;
    EXPECT_EQ(WithGames(l, {{1, 1, 2}, {1, 3, 4}, {4, 2, 1}, {4, 4, 3}})->UnmirroredRounds, 0);
    EXPECT_EQ(WithGames(l, {{1, 1, 2}, {1, 3, 4}, {4, 2, 1}, {4, 3, 4}})->UnmirroredRounds, 1);  // 3-4 not exchanged
    EXPECT_EQ(WithGames(l, {{1, 1, 2}, {4, 2, 1}, {4, 3, 4}})->UnmirroredRounds, 1);  // one game too many
  }
}

// Where the league counts it, a club that ends away travels home.
TEST(LeagueRules, TheTripHomeAtTheEnd) {
  League l = Small(1, 3);
  const auto open = WithGames(l, {{1, 2, 1}});
  EXPECT_EQ(open->TeamTravel[1], 102);
  l.TripHomeAtEnd = true;
  const auto closed = WithGames(l, {{1, 2, 1}});
  EXPECT_EQ(closed->TeamTravel[1], 204);
  EXPECT_EQ(closed->TeamTravel[2], 0);  // ends at home
}

}  // namespace

#include "commands/export.h"
#include "commands/tables.h"
#include "io/league_file.h"
#include "io/rules_file.h"
#include "model/error.h"
#include "temp_dir.h"

namespace {

// The 2024 Série A as played: 380 games in 38 rounds of 10, the second turn
// the first mirrored, no run of three, no repeat; its km with the trip home.
TEST(Serie2024, AsPlayedReadsWholeAndMirrors) {
  const std::string dir = ZV_DATA_DIR "/../serie-a-2024";
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, dir);
  EXPECT_EQ(t->NI2, 0);  // the circle method's start keeps every rule too
  EXPECT_EQ(t->NI3 + t->LeagueBreaks(), 0);
  LoadOfficialTable(*t, dir);
  int games = 0;
  for (int k = 1; k <= kMaxRounds; ++k) {
    int inRound = 0;
    for (int s = 1; s <= kMaxSlots; ++s) inRound += !IsEmpty(t->Schedule[s][k]);
    EXPECT_EQ(inRound, k <= 38 ? 10 : 0) << "round " << k;
    games += inRound;
  }
  EXPECT_EQ(games, 380);
  EXPECT_EQ(t->NI2, 0);
  EXPECT_EQ(t->NI3, 0);
  EXPECT_EQ(t->HomeRunExcess, 0);
  EXPECT_EQ(t->Repeats, 0);
  EXPECT_EQ(t->SameVenuePairs, 0);
  EXPECT_EQ(t->UnmirroredRounds, 0);
  EXPECT_EQ(t->TotalDistance, 717445);
  ASSERT_EQ(t->league.RoundDates.size(), 38u);
  EXPECT_EQ(t->league.RoundDates.front(), "2024-04-13");
}

// Its RobinX: two round robins in compact slots, runs of two either way and
// no repeat as hard constraints, every game, the km with the trip home.
TEST(Serie2024, RobinXCarriesTheLeaguesRules) {
  const std::string dir = ZV_DATA_DIR "/../serie-a-2024";
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, dir);
  LoadOfficialTable(*t, dir);
  const std::string x = ExportText(*t, ExportFormat::RobinX, dir);
  const auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = x.find(what); at != std::string::npos; at = x.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<ScheduledMatch"), 380u);
  EXPECT_EQ(count("<numberRoundRobin>2</numberRoundRobin>"), 1u);
  EXPECT_EQ(count("<compactness>C</compactness>"), 1u);
  EXPECT_EQ(count("<CA3 intp=\"3\" max=\"2\""), 2u);  // away and home
  EXPECT_EQ(count("<SE1 "), 1u);
  EXPECT_EQ(count("objective=\"717445\""), 1u);
  EXPECT_EQ(count("<slot id="), 38u);
}

class PlayedTable : public zvtest::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    PutLeague("");
    zvtest::PutFile(dir_ / "times.txt", "A\r\nB\r\nC\r\nD\r\n\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    zvtest::PutFile(dir_ / "datas.txt", "2025-01-04\r\n2025-01-11\r\n");
  }
  // Four clubs in two turns, not mirrored unless more says so.
  void PutLeague(const std::string& more) {
    zvtest::PutFile(dir_ / kLeagueFile, "clubes; 4\r\nturnos; 2\r\ntabela; jogos.txt\r\ndatas; datas.txt\r\n" + more);
  }
  // The message the table as played is refused with, or "" when it is read;
  // a refused table leaves the current one as it was.
  std::string Refusal(const std::string& games, const std::string& league = "") {
    PutLeague(league);
    zvtest::PutFile(dir_ / "jogos.txt", games);
    auto t = std::make_unique<Tournament>();
    PrepareSolution(*t, dir_.string());
    const auto before = std::make_unique<Tournament>(*t);
    try {
      LoadOfficialTable(*t, dir_.string());
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), (dir_ / "jogos.txt").string());
      EXPECT_TRUE(SameGames(*t, *before));
      return e.what();
    }
    return "";
  }
  static bool SameGames(const Tournament& a, const Tournament& b) {
    for (int k = 1; k <= kMaxRounds; ++k)
      for (int s = 1; s <= kMaxSlots; ++s)
        if (!(a.Schedule[s][k] == b.Schedule[s][k])) return false;
    return true;
  }
};

TEST_F(PlayedTable, BadTablesAsPlayedAreRefusedAtTheirLine) {
  const char* const mirrored = "espelhado; sim\r\n";
  const struct {
    const char* games;
    const char* league;
    const char* message;
  } cases[] = {
      {"A\r\nB\r\nC\r\nD\r\n", "", ""},
      {"A\r\nB\r\nC\r\nE\r\n", "", "line 4: no club of times.txt is named 'E'"},
      {"A\r\nB\r\nC\r\nA\r\n", "", "line 3: A plays twice in round 1"},
      {"A\r\nB\r\n\r\nB\r\nA\r\n", mirrored, "line 4: B and A meet again in one turn (round 1 and round 2)"},
      {"A\r\nB\r\nC\r\nD\r\n\r\n\r\n\r\nB\r\nA\r\n", mirrored, ""},  // round 4 opens the second turn
      // Not mirrored in six rounds, the season is one: a pair meets twice
      // anywhere, a third time never.
      {"A\r\nB\r\n\r\nB\r\nA\r\n", "", ""},
      {"A\r\nB\r\n\r\nB\r\nA\r\n\r\nA\r\nB\r\n", "", "line 7: A and B meet a third time (rounds 1, 2 and 3)"},
      {"A\r\nB\r\nC\r\nD\r\nA\r\nC\r\n", "", "more games than the league's 6 rounds of 2 games hold"},
      {"A\r\nA\r\n", "", "line 1: A cannot play itself"},
      // Spare rounds leave the season one: no half of it is a turn.
      {"A\r\nB\r\n\r\n\r\n\r\nB\r\nA\r\n", "rodadas; 10\r\n", ""},
      {"A\r\nB\r\n\r\nB\r\nA\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nA\r\nB\r\n", "rodadas; 10\r\n",
       "line 14: A and B meet a third time (rounds 1, 2 and 10)"},
      {"A\r\nB\r\n\r\n\r\n\r\nB\r\nA\r\n", "rodadas; 10\r\nespelhado; sim\r\n",
       "line 6: B and A meet again in one turn (round 1 and round 4)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.games, c.league), c.message) << c.games << c.league;
}

// The start table of two turns with spare rounds, saved, opens again as the
// table as played.
TEST_F(PlayedTable, AStartTableWithSpareRoundsOpensAgain) {
  for (const char* more : {"rodadas; 10\r\n", "rodadas; 7\r\n", "rodadas; 10\r\nespelhado; sim\r\n"}) {
    PutLeague(more);
    auto t = std::make_unique<Tournament>();
    PrepareSolution(*t, dir_.string());
    SaveTable(*t, (dir_ / "jogos.txt").string());
    auto u = std::make_unique<Tournament>(*t);
    EXPECT_NO_THROW(LoadOfficialTable(*u, dir_.string())) << more;
    EXPECT_TRUE(SameGames(*t, *u)) << more;
  }
}

TEST_F(PlayedTable, BadRoundDatesStopTheStart) {
  const struct {
    std::string dates;
    std::string message;
  } cases[] = {
      {"2025-01-04\r\n2025-13-01\r\n", "line 2: '2025-13-01' is not a date AAAA-MM-DD"},
      {"4/1/2025\r\n", "line 1: '4/1/2025' is not a date AAAA-MM-DD"},
      // Days a month does not have; 29 February only in a leap year.
      {"2024-02-30\r\n", "line 1: '2024-02-30' is not a date AAAA-MM-DD"},
      {"2025-02-29\r\n", "line 1: '2025-02-29' is not a date AAAA-MM-DD"},
      {"1900-02-29\r\n", "line 1: '1900-02-29' is not a date AAAA-MM-DD"},
      {"2024-04-31\r\n", "line 1: '2024-04-31' is not a date AAAA-MM-DD"},
      {"2000-02-29\r\n2024-02-31\r\n", "line 2: '2024-02-31' is not a date AAAA-MM-DD"},
      // A whole file as one line: the message quotes its start only.
      {std::string(20000, 'x'), "line 1: '" + std::string(80, 'x') + "...' is not a date AAAA-MM-DD"},
      {"2025-01-11\r\n2025-01-04\r\n", "line 2: 2025-01-04 comes before the round before it (2025-01-11)"},
      {"2025-01-01\r\n2025-01-02\r\n2025-01-03\r\n2025-01-04\r\n2025-01-05\r\n2025-01-06\r\n2025-01-07\r\n",
       "line 7: more dates than the league's 6 rounds"},
  };
  for (const auto& c : cases) {
    zvtest::PutFile(dir_ / "datas.txt", c.dates);
    auto t = std::make_unique<Tournament>();
    try {
      PrepareSolution(*t, dir_.string());
      ADD_FAILURE() << "read: " << c.dates;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_TRUE(Is2002(t->league));  // nothing taken
    }
  }
}

// A league's folder gives every club's name and every distance; a missing
// one is refused naming the file (the 2002 reading keeps it as 0).
TEST_F(PlayedTable, MissingNamesAndDistancesAreRefused) {
  const struct {
    const char* teams;
    const char* message;
  } cases[] = {
      {"A\r\nB\r\nC\r\nD\r\n\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", "only 5 of the 6 distances between its 4 clubs are given; "
                                                           "the league needs them all"},
      {"A\r\nB\r\nC\r\nD\r\n", "only 0 of the 6 distances between its 4 clubs are given; the league needs them all"},
      {"A\r\nB\r\nC\r\n\r\n1\r\n2\r\n3\r\n", "only 3 of the league's 4 club names are given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.teams);
    zvtest::PutFile(dir_ / "times.txt", c.teams);
    auto t = std::make_unique<Tournament>();
    try {
      PrepareSolution(*t, dir_.string());
      ADD_FAILURE() << "read";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.file(), (dir_ / "times.txt").string());
    }
  }
}

// Rules that the league's form makes impossible are refused when the rules
// are read, at the later line with the earlier one named: a fixed game and
// its return in a mirrored league, rounds a club may not host that force a
// run of away games beyond the limit when every club plays every round.
TEST_F(PlayedTable, RulesThatContradictTheLeaguesForm) {
  const std::string mirrored = "espelhado; sim\r\n", runs = "fora-seguidos; 2\r\n";
  const struct {
    std::string league, rules, message;
  } cases[] = {
      {mirrored, "jogo; A; B; 1\r\njogo; B; A; 4\r\n", ""},
      {mirrored, "jogo; A; B; 1\r\njogo; B; A; 5\r\n",
       "line 2: in a mirrored league this game is the return of A x B on line 1 (round 1) and must be in round 4"},
      {mirrored, "jogo; A; B; 5\r\n# c\r\njogo; B; A; 1\r\n",
       "line 3: in a mirrored league this game is the return of A x B on line 1 (round 5) and must be in round 2"},
      {mirrored, "sem-casa; B; 4\r\njogo; A; B; 1\r\n",
       "line 2: B hosts the mirror of this game in round 4, which line 1 forbids"},
      {mirrored, "jogo; A; B; 1\r\nsem-casa; B; 3-4\r\n",
       "line 2: B cannot host in round 4, but the mirror of line 1's game is a home game there"},
      {mirrored, "sem-casa; C; 2\r\nsem-casa; C; 5\r\n",
       "line 2: C may host in neither round 5 nor round 2 (line 1), its mirror: playing every round, "
       "a club hosts in one of the two"},
      {runs, "sem-casa; A; 2-4\r\n",
       "line 1: A may host in none of rounds 2-4; as every club plays every round, that is 3 away games in a "
       "row where the league allows 2"},
      {runs, "sem-casa; A; 2-3\r\n# c\r\nsem-casa; A; 4\r\n",
       "line 3: A may host in none of rounds 2-4 (with line 1); as every club plays every round, that is 3 away "
       "games in a row where the league allows 2"},
      {runs, "sem-casa; A; 2-3\r\nsem-casa; A; 5\r\nsem-casa; B; 1-2\r\n", ""},
      {"", "sem-casa; A; 2-4\r\n", ""},  // no limit on runs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.league + c.rules);
    PutLeague(c.league);
    auto t = std::make_unique<Tournament>();
    PrepareSolution(*t, dir_.string());
    TextReader in(c.rules, kRulesFile);
    std::string message;
    try {
      ReadRules(*t, in);
    } catch (const Error& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message);
  }
}

// The rules file in a league of two turns: each of a pair's two games may be
// fixed, a venue rule means nothing, rounds run to the league's last.
TEST_F(PlayedTable, RulesOfALeagueOfTwoTurns) {
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, dir_.string());
  const auto refusal = [&](const std::string& bytes) -> std::string {
    TextReader in(bytes, kRulesFile);
    try {
      ReadRules(*t, in);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(refusal("jogo; A; B; 1\r\njogo; B; A; 6\r\nnao-juntos; C; D\r\n"), "");
  EXPECT_EQ(refusal("jogo; A; B; 1\r\njogo; A; B; 5\r\n"), "line 2: the game A x B is already fixed on line 1");
  EXPECT_EQ(refusal("jogo; A; B; 7\r\n"), "line 1: round '7' is not a whole number from 1 to 6");
  EXPECT_EQ(refusal("mando; A; B\r\n"),
            "line 1: in a league of two turns each pair plays once at each ground: 'mando' fixes nothing");
}

}  // namespace

#include "solver/search/league_search.h"
#include "solver/run2002/moves.h"

namespace {

// Six clubs in two mirrored turns, at places along a line.
std::unique_ptr<Tournament> SixClubs() {
  auto t = std::make_unique<Tournament>();
  t->league = Make(6, 2, true);
  t->league.TripHomeAtEnd = true;
  for (int a = 1; a <= 6; ++a) {
    t->TeamNames[a] = std::string(1, char('A' + a - 1));
    for (int b = a + 1; b <= 6; ++b) t->Distances[a][b] = 100 * (b - a) + (a * b) % 7;
  }
  GenerateInitialSolution(*t);
  EvaluateSchedule(*t);
  ComputeObjective(*t, kWeightNI2, kWeightNI3);
  return t;
}

// A table's games as text, to compare two tables at a glance.
std::string Games(const Tournament& t, const Table& table) {
  std::string s;
  for (int k = 1; k <= t.Rounds(); ++k)
    for (int l = 1; l <= t.Slots(); ++l)
      s += std::to_string(table[l][k].TeamA) + "," + std::to_string(table[l][k].TeamB) + ";";
  return s;
}
std::string Games(const Tournament& t) { return Games(t, t.Schedule); }

// A move budget gives the same table for the same seed and threads; the
// table keeps the league's form and runs and travels less than the start.
TEST(LeagueSearch, SameBudgetSameValidTable) {
  OptimizeOptions o;
  o.seed = 7;
  o.threads = 2;
  o.moves = 20000;
  OptimizeHooks quiet;
  const auto start = SixClubs();
  auto a = std::make_unique<Tournament>(*start), b = std::make_unique<Tournament>(*start);
  const OptimizeResult ra = OptimizeLeague(*a, o, quiet);
  OptimizeLeague(*b, o, quiet);
  EXPECT_EQ(Games(*a), Games(*b));
  EXPECT_TRUE(ra.feasible);
  EXPECT_EQ(ra.moves, 40000u);
  EXPECT_EQ(a->NI2 + a->NI3 + a->LeagueBreaks(), 0);
  EXPECT_LT(a->TotalDistance, start->TotalDistance);
  EXPECT_EQ(a->FO, a->TotalDistance);
}

// A table not of the league's form (a swap broke its mirror) restarts from
// the circle method; a league no table can keep is never a success.
TEST(LeagueSearch, StartsOverAndNeverCallsABrokenTableFeasible) {
  OptimizeOptions o;
  o.threads = 1;
  o.moves = 5000;
  OptimizeHooks quiet;
  auto t = SixClubs();
  std::swap(t->Schedule[1][1], t->Schedule[1][2]);  // by hand: the moves keep the mirror
  EvaluateSchedule(*t);
  ASSERT_GT(t->UnmirroredRounds, 0);
  EXPECT_TRUE(OptimizeLeague(*t, o, quiet).feasible);
  EXPECT_EQ(t->LeagueBreaks(), 0);

  auto four = std::make_unique<Tournament>();
  four->league = Make(4, 2, true);  // runs of two: no mirrored table keeps them
  GenerateInitialSolution(*four);
  const OptimizeResult r = OptimizeLeague(*four, o, quiet);
  EXPECT_FALSE(r.feasible);
  EXPECT_GT(four->NI3 + four->HomeRunExcess, 0);
}

}  // namespace

#include "solver/bound/league_bound.h"

namespace {

// Three clubs on a line (A-B 100, B-C 200, A-C 300) in two turns: each
// club's cheapest trips, worked by hand.
TEST(TripBound, EachClubsCheapestTripsByHand) {
  auto t = std::make_unique<Tournament>();
  t->league = Make(3, 2, true);
  t->league.MaxHomeRun = 0;
  t->Distances[1][2] = 100;
  t->Distances[2][3] = 200;
  t->Distances[1][3] = 300;
  t->league.TripHomeAtEnd = true;
  EXPECT_EQ(TripBound(*t), 1800);  // every club one trip over both grounds: 600 each
  t->league.MaxAwayRun = 1;
  EXPECT_EQ(TripBound(*t), 2400);  // each ground a trip of its own: 800 + 600 + 1000
  t->league.MaxAwayRun = 2;
  t->league.TripHomeAtEnd = false;
  EXPECT_EQ(TripBound(*t), 1000);  // the last trip open: 300 + 400 + 300
  t->league.Turns = 1;
  EXPECT_EQ(TripBound(*t), std::nullopt);  // one turn: the grounds are the table's
}

// Each league the bound leaves out is told why, in the words the bound step
// prints; a 40-club league was once told its runs were too long.
TEST(TripBound, SaysWhyItGivesNone) {
  struct Case {
    int clubs, turns, run;
    std::string why;
  };
  const Case cases[] = {
      {22, 2, 3, ""},
      {23, 2, 3, "a league of more than 22 clubs"},
      {40, 2, 3, "a league of more than 22 clubs"},
      {6, 1, 3, "a league of one turn"},
      {6, 2, 4, "runs of away games longer than three or free"},
      {6, 2, 0, "runs of away games longer than three or free"},
  };
  for (const Case& c : cases) {
    auto t = std::make_unique<Tournament>();
    t->league = Make(c.clubs, c.turns, false);
    t->league.MaxAwayRun = c.run;
    EXPECT_EQ(WhyNoTripBound(t->league).English(), c.why) << c.clubs << " clubs, " << c.turns << " turns, run " << c.run;
    if (c.clubs <= 8) {
      EXPECT_EQ(TripBound(*t).has_value(), c.why.empty()) << c.clubs << " clubs, run " << c.run;
    }
  }
}

// Never above a table the search finds, and reached where the league
// lets every club make its cheapest trips.
TEST(TripBound, NeverAboveASearchedTable) {
  OptimizeOptions o;
  o.threads = 1;
  o.moves = 20000;
  OptimizeHooks quiet;
  auto t = SixClubs();
  const double bound = *TripBound(*t);
  OptimizeLeague(*t, o, quiet);
  EXPECT_LE(bound, t->TotalDistance);
  auto three = std::make_unique<Tournament>();
  three->league = Make(3, 2, true);
  three->league.MaxHomeRun = 0;
  three->league.TripHomeAtEnd = true;
  three->Distances[1][2] = 100;
  three->Distances[2][3] = 200;
  three->Distances[1][3] = 300;
  GenerateInitialSolution(*three);
  OptimizeLeague(*three, o, quiet);
  EXPECT_EQ(three->TotalDistance, *TripBound(*three));
}

}  // namespace

namespace {

// The run on another league: a table of the league's form and runs, less
// travel than the start, the same from the same generator state, which
// moves on so that the next run differs.
TEST(LeagueRun, KeepsTheFormFromTheGeneratorState) {
  AnnealHooks quiet;
  const auto start = SixClubs();
  auto a = std::make_unique<Tournament>(*start), b = std::make_unique<Tournament>(*start);
  AnnealLeague(*a, 200, 0.9, 1600, quiet);
  AnnealLeague(*b, 200, 0.9, 1600, quiet);
  EXPECT_EQ(Games(*a), Games(*b));
  EXPECT_EQ(a->NI2 + a->NI3 + a->LeagueBreaks(), 0);
  EXPECT_LT(a->TotalDistance, start->TotalDistance);
  EXPECT_EQ(Games(*a), Games(*a, a->SavedSchedule));
  EXPECT_NE(a->RandomState, start->RandomState);
}

}  // namespace

namespace {

// Manual moves in a mirrored league keep its form: a flip changes the
// pair's ground in both turns, a swap moves the returns the same way.
TEST(LeagueMoves, KeepTheMirrorAndThePairsGrounds) {
  auto t = SixClubs();
  const GameSlot first = t->Schedule[1][1];
  FlipVenueByHand(*t, 1, 1);
  EXPECT_EQ(t->Schedule[1][1], Flipped(first));
  EXPECT_EQ(t->SameVenuePairs + t->UnmirroredRounds, 0);
  SwapGamesByHand(*t, 2, 1, 3, 4);
  EXPECT_EQ(t->SameVenuePairs + t->UnmirroredRounds, 0);
  EXPECT_GT(t->NI2, 0);  // clubs twice in a round: shown, as in 2002
  SwapGamesByHand(*t, 2, 1, 3, 4);  // and back
  EXPECT_EQ(t->NI2, 0);
}

}  // namespace

namespace {

// A league of two turns that is not mirrored is searched whole, each pair's
// two games free to fall anywhere: tables at least as short as the mirrored
// ones, still each pair once at each ground and no pair in two rounds in a row.
TEST(LeagueSearch, ALeagueNotMirroredIsSearchedWhole) {
  auto t = SixClubs();
  t->league.Mirrored = false;
  GenerateInitialSolution(*t);
  EvaluateSchedule(*t);
  ASSERT_EQ(t->LeagueBreaks(), 0);
  OptimizeOptions o;
  o.threads = 1;
  o.moves = 20000;
  OptimizeHooks quiet;
  auto mirrored = SixClubs();
  OptimizeLeague(*mirrored, o, quiet);
  const OptimizeResult r = OptimizeLeague(*t, o, quiet);
  EXPECT_TRUE(r.feasible);
  EXPECT_EQ(t->Repeats + t->SameVenuePairs + t->NI3 + t->HomeRunExcess, 0);
  EXPECT_LE(t->TotalDistance, mirrored->TotalDistance);  // a larger space: never worse here
}

}  // namespace

namespace {

// Four clubs on a line in the travelling tournament's form (two turns not
// mirrored, runs of three, no repeat, the trip home): a budget of several
// coolings reheats from the best table each time and ends, for every seed,
// on a valid table as short as the trips bound, the least there is.
TEST(LeagueSearch, SeveralCoolingsKeepTheBestTable) {
  OptimizeOptions o;
  o.threads = 1;
  o.moves = 3000000;  // 10,000 × 4³ moves a cooling: four coolings and a half
  OptimizeHooks quiet;
  for (const uint64_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    auto t = std::make_unique<Tournament>();
    t->league = Make(4, 2, false);
    t->league.MaxAwayRun = t->league.MaxHomeRun = 3;
    t->league.TripHomeAtEnd = true;
    for (int a = 1; a <= 4; ++a)
      for (int b = a + 1; b <= 4; ++b) t->Distances[a][b] = 100 * (b - a);
    GenerateInitialSolution(*t);
    o.seed = seed;
    EXPECT_TRUE(OptimizeLeague(*t, o, quiet).feasible);
    EXPECT_EQ(t->NI2 + t->NI3 + t->LeagueBreaks(), 0);
    EXPECT_EQ(t->TotalDistance, *TripBound(*t));  // every club one trip over the three grounds: 4 × 600
  }
}

}  // namespace

namespace {

// A short search from a good valid table (the 2024 season as played) ends
// on a shorter valid one for every seed, rather than wandering among broken
// tables until its budget runs out and handing the start back.
TEST(LeagueSearch, AShortSearchImprovesAGoodStart) {
  const std::string dir = ZV_DATA_DIR "/../serie-a-2024";
  OptimizeOptions o;
  o.threads = 1;
  o.moves = 300000;
  OptimizeHooks quiet;
  for (const uint64_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    auto t = std::make_unique<Tournament>();
    PrepareSolution(*t, dir);
    LoadOfficialTable(*t, dir);
    const double played = t->TotalDistance;
    o.seed = seed;
    EXPECT_TRUE(OptimizeLeague(*t, o, quiet).feasible);
    EXPECT_EQ(t->NI2 + t->NI3 + t->LeagueBreaks(), 0);
    EXPECT_LT(t->TotalDistance, played);
  }
}

}  // namespace
