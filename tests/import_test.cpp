// "import robinx": a travelling tournament instance made into a league folder
// that every step reads, a solution kept as its table as played, and each
// kind of file the import cannot take refused whole, naming why.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "commands/export.h"
#include "commands/import.h"
#include "commands/tables.h"
#include "io/league_file.h"
#include "io/rules_file.h"
#include "model/error.h"
#include "model/evaluate.h"
#include "solver/bound/league_bound.h"
#include "temp_dir.h"

namespace {

using namespace zv;

// Four teams on a line, one apart: the instance's parts, put together per case.
std::string Instance(const std::string& constraints, const std::string& distanceOf01 = "1",
                     const std::string& prolog = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {
  // All ordered pairs are written, a team to itself included, so 4 teams give 16 distance
  // elements.
  std::string d;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      // Ids 0 and 3 come out 3 apart, which the import test finds again as TeamDistance(1, 4),
      // since clubs count from 1.
      std::string dist = std::to_string(a > b ? a - b : b - a);
      // Only the direction from 0 to 1 is replaced. Passing "2" leaves 1 to 0 at 1, so the two
      // directions disagree.
      if (a == 0 && b == 1) dist = distanceOf01;
      d += "<distance dist=\"" + dist + "\" team1=\"" + std::to_string(a) + "\" team2=\"" + std::to_string(b) + "\"/>";
    }
  std::string teams, slots;
  for (int i = 0; i < 4; ++i)
    teams += "<team id=\"" + std::to_string(i) + "\" league=\"0\" name=\"T" + std::to_string(i) + "\" teamGroups=\"0\"/>";
  // Six slots are the 2 * (4 - 1) rounds that 4 teams need to meet twice.
  for (int i = 0; i < 6; ++i) slots += "<slot id=\"" + std::to_string(i) + "\" name=\"Slot" + std::to_string(i) + "\"/>";
  return prolog + "<Instance><MetaData><InstanceName>LINE4</InstanceName></MetaData><Structure><Format leagueIds=\"0\">"
         "<numberRoundRobin>2</numberRoundRobin><compactness>C</compactness></Format></Structure>"
         "<Data><Distances>" + d + "</Distances></Data><Resources><Teams>" + teams + "</Teams><Slots>" + slots +
         "</Slots></Resources><Constraints><CapacityConstraints>"
         "<CA3 intp=\"4\" max=\"3\" min=\"0\" mode1=\"H\" mode2=\"GAMES\" penalty=\"1\" teamGroups1=\"0\" teamGroups2=\"0\" type=\"HARD\"/>"
         "<CA3 intp=\"4\" max=\"3\" min=\"0\" mode1=\"A\" mode2=\"GAMES\" penalty=\"1\" teamGroups1=\"0\" teamGroups2=\"0\" type=\"HARD\"/>"
         "</CapacityConstraints><SeparationConstraints><SE1 max=\"10\" min=\"1\" penalty=\"1\" teamGroups=\"0\" type=\"HARD\"/>"
         "</SeparationConstraints>" + constraints + "</Constraints></Instance>";
}

// s with every from replaced by to.
std::string Replaced(std::string s, const std::string& from, const std::string& to) {
  if (from.empty()) return s;
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

const std::string kAwayLimit =
    "<CA3 intp=\"4\" max=\"3\" min=\"0\" mode1=\"A\" mode2=\"GAMES\" penalty=\"1\" teamGroups1=\"0\" "
    "teamGroups2=\"0\" type=\"HARD\"/>";

class Import : public zvtest::TempDirTest {
 protected:
  std::string Put(const std::string& name, const std::string& bytes) {
    zvtest::PutFile(dir_ / name, bytes);
    return (dir_ / name).string();
  }
  // Gives the path only and creates nothing, so the first import into it finds no folder there.
  std::string Folder() const { return (dir_ / "liga").string(); }
};

TEST_F(Import, AnInstanceBecomesALeagueFolder) {
  const ImportResult r = ImportRobinX(Put("line4.xml", Instance("")), Folder());
  EXPECT_EQ(r.clubs, 4);
  EXPECT_EQ(r.rounds, 6);
  const League l = LoadLeagueIfPresent(Folder());
  EXPECT_EQ(l.Name, "LINE4");
  EXPECT_EQ(l.Turns, 2);
  EXPECT_FALSE(l.Mirrored);
  EXPECT_EQ(l.MaxAwayRun, 3);
  EXPECT_EQ(l.MaxHomeRun, 3);
  EXPECT_TRUE(l.NoRepeat);
  EXPECT_TRUE(l.TripHomeAtEnd);
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, Folder());
  EXPECT_EQ(t->TeamNames[1], "T0");
  EXPECT_EQ(TeamDistance(*t, 1, 4), 3);
  // The sum has to be zero straight after PrepareSolution, with no search run in between.
  EXPECT_EQ(t->NI2 + t->NI3 + t->LeagueBreaks(), 0);
  // Nothing of a folder is replaced.
  try {
    // Even the same instance is refused the second time; the failure below is reached only when
    // nothing was thrown.
    ImportRobinX(Put("line4.xml", Instance("")), Folder());
    ADD_FAILURE() << "imported twice";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "the folder already holds this file; import into a new folder");
  }
}

// A table written as RobinX comes back through --solution as the folder's
// table as played, with the same km, even where a pair meets twice in the
// first half, as the search's tables do.
TEST_F(Import, ASolutionComesBackAsTheTableAsPlayed) {
  ImportRobinX(Put("line4.xml", Instance("")), Folder());
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, Folder());
  // With 4 teams each half has 3 rounds, so this exchanges the last round of the first half with
  // the first round of the second, in every slot.
  for (int l = 1; l <= t->Slots(); ++l) std::swap(t->Schedule[l][3], t->Schedule[l][4]);
  // The swap writes to Schedule alone, so the totals read below have to be computed again first.
  EvaluateSchedule(*t);
  ASSERT_EQ(t->SameVenuePairs, 0);
  const double km = t->TotalDistance;
  Put("solution.xml", ExportText(*t, ExportFormat::RobinX, Folder()));
  // A second folder is needed because Folder() already holds the first import and would be
  // refused. The 12 games expected are 6 rounds of 2.
  const std::string again = (dir_ / "again").string();
  EXPECT_EQ(ImportRobinX(Put("line4.xml", Instance("")), again, (dir_ / "solution.xml").string()).games, 12);
  auto u = std::make_unique<Tournament>();
  PrepareSolution(*u, again);
  // EvaluateSchedule is not called after this, so the test also relies on the load leaving
  // TotalDistance computed for the table it read.
  LoadOfficialTable(*u, again);
  EXPECT_EQ(u->TotalDistance, km);
}

TEST_F(Import, FilesItCannotTakeAreRefusedWhole) {
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {Instance("<GameConstraints><GA1 max=\"0\" meetings=\"0,1;\" min=\"0\" penalty=\"1\" slots=\"0\" type=\"HARD\"/>"
                "</GameConstraints>"),
       "constraints this program cannot keep: <GA1 max=\"0\" meetings=\"0,1;\" min=\"0\" penalty=\"1\" slots=\"0\" "
       "type=\"HARD\"/>"},
      {Instance("", "2"), "the distance between teams 0 and 1 differs by direction"},
      {Instance("", "x"), "line 1: 'dist' is not a whole number from 0 to 1000000000000"},
      {Instance("", "1", "<?xml version=\"1.0\"?><!DOCTYPE Instance [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"),
       "line 1: a document type declaration is not accepted"},
      {"<Instance><MetaData>", "line 1: no element found"},
  };
  for (const auto& c : cases) {
    const std::string folder = (dir_ / "refused").string();
    try {
      ImportRobinX(Put("bad.xml", c.bytes), folder);
      ADD_FAILURE() << "imported: " << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_FALSE(zvtest::fs::exists(folder)) << c.message;
    }
  }
}

// Whatever a file holds, the reader stays in its ranges and every element
// inside <Constraints> is kept or named; what the import would make a folder
// the program then refuses is refused before anything is written.
TEST_F(Import, HostileInstancesAreRefusedBeforeAnythingIsWritten) {
  const std::string base = Instance("");
  const auto limit = [&](const std::string& max, const std::string& intp) {
    return Replaced(base, "intp=\"4\" max=\"3\" min=\"0\" mode1=\"A\"",
                    "intp=\"" + intp + "\" max=\"" + max + "\" min=\"0\" mode1=\"A\"");
  };
  const std::string shownLimit = "<CA3 intp=\"%I\" max=\"%M\" min=\"0\" mode1=\"A\" mode2=\"GAMES\" penalty=\"1\" "
                                 "teamGroups1=\"0\" teamGroups2=\"0\" type=\"HARD\"/>";
  const auto shown = [&](const std::string& max, const std::string& intp) {
    return "constraints this program cannot keep: " + Replaced(Replaced(shownLimit, "%I", intp), "%M", max);
  };
  const struct {
    std::string bytes;
    std::string message;
  } cases[] = {
      // Limits beyond what a number or a league file holds are no run limit.
      {limit("2147483647", "-2147483648"), shown("2147483647", "-2147483648")},
      {limit("2147483647", "2147483648"), shown("2147483647", "2147483648")},
      {limit("1001", "1002"), shown("1001", "1002")},
      {limit("99999999999999999999", "1"), shown("99999999999999999999", "1")},
      // Both runs limited to one: no league of four teams keeps them.
      {Replaced(base, "intp=\"4\" max=\"3\"", "intp=\"2\" max=\"1\""),
       "line 8: with no two home and no two away games in a row only two clubs can play a round robin"},
      // Element names that are not exactly a kept constraint's are named.
      {Instance("<CA10 type=\"HARD\"/>"), "constraints this program cannot keep: <CA10 type=\"HARD\"/>"},
      {Instance("<GameConstraints><ca1 type=\"HARD\"/></GameConstraints>"),
       "constraints this program cannot keep: <ca1 type=\"HARD\"/>"},
      {Instance("<x:CA1 xmlns:x=\"u\"/>"), "constraints this program cannot keep: <x:CA1 xmlns:x=\"u\"/>"},
      // Group 0 that is not every team is no rule over every team.
      {Replaced(base, "name=\"T3\" teamGroups=\"0\"", "name=\"T3\" teamGroups=\"1\""),
       "constraints this program cannot keep: " + Replaced(Replaced(Replaced(shownLimit, "%I", "4"), "%M", "3"), "\"A\"", "\"H\"") +
           "; " + Replaced(Replaced(shownLimit, "%I", "4"), "%M", "3") +
           "; <SE1 max=\"10\" min=\"1\" penalty=\"1\" teamGroups=\"0\" type=\"HARD\"/>"},
      // Distances: none either way, negative, beyond what a club's travel holds.
      {Replaced(Replaced(base, "<distance dist=\"1\" team1=\"0\" team2=\"1\"/>", ""),
                "<distance dist=\"1\" team1=\"1\" team2=\"0\"/>", ""),
       "no distance between teams 0 and 1"},
      {Instance("", "-1"), "line 1: 'dist' is not a whole number from 0 to 1000000000000"},
      {Replaced(Replaced(base, "dist=\"1\" team1=\"0\" team2=\"1\"", "dist=\"50000000\" team1=\"0\" team2=\"1\""),
                "dist=\"1\" team1=\"1\" team2=\"0\"", "dist=\"50000000\" team1=\"1\" team2=\"0\""),
       "a distance beyond 42949672 km either way: a club's travel could overflow"},
      // Compactness that contradicts the slots.
      {Replaced(base, "<slot id=\"5\" name=\"Slot5\"/>", "<slot id=\"5\" name=\"Slot5\"/><slot id=\"6\" name=\"x\"/>"),
       "compactness 'C' does not fit 7 slots of 4 teams"},
      {Replaced(base, "<compactness>C</compactness>", "<compactness>R</compactness>"),
       "compactness 'R' does not fit 6 slots of 4 teams"},
      // A name the exports could not write back.
      {Replaced(base, "name=\"T2\"", "name=\"T\x7F" "2\""), "the team name 'T\xE2\x90\xA1" "2' cannot be a club's name here"},
      {Replaced(base, "name=\"T2\"", "name=\"T&#9;2\""), "the team name 'T\xE2\x90\x89" "2' cannot be a club's name here"},
      {Replaced(base, "<numberRoundRobin>2</numberRoundRobin>", "<numberRoundRobin>4294967298</numberRoundRobin>"),
       "line 1: numberRoundRobin '4294967298' is not a number of round robins"},
  };
  for (const auto& c : cases) {
    // Parents made for the folder go too.
    const std::string folder = (dir_ / "new" / "refused").string();
    try {
      ImportRobinX(Put("bad.xml", c.bytes), folder);
      ADD_FAILURE() << "imported: " << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_FALSE(zvtest::fs::exists(dir_ / "new")) << c.message;
    }
  }
  for (const auto& e : zvtest::fs::directory_iterator(dir_)) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

// A constraint of a hundred thousand attributes is quoted by its start only.
TEST_F(Import, AHugeConstraintIsQuotedShort) {
  std::string attrs;
  for (int i = 0; i < 100000; ++i) attrs += " a" + std::to_string(i) + "=\"1\"";
  try {
    ImportRobinX(Put("huge.xml", Instance("<CA9" + attrs + "/>")), Folder());
    ADD_FAILURE() << "imported";
  } catch (const Error& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.rfind("constraints this program cannot keep: <CA9 a0=\"1\" a1=\"1\"", 0), 0u) << m.substr(0, 100);
    EXPECT_LT(m.size(), 300u);
    EXPECT_EQ(m.substr(m.size() - 6), " .../>");
  }
}

// A blank instance name is no name; a limit given as every team's id is one.
TEST_F(Import, WhatTheFormatAllowsIsTaken) {
  const std::string ids = Replaced(Replaced(Instance(""), "teamGroups1=\"0\" teamGroups2=\"0\"",
                                            "teams1=\"0;1;2;3\" teams2=\"0;1;2;3;\""),
                                   "<InstanceName>LINE4</InstanceName>", "<InstanceName>  </InstanceName>");
  ImportRobinX(Put("ids.xml", ids), Folder());
  const League l = LoadLeagueIfPresent(Folder());
  EXPECT_EQ(l.Name, "");
  EXPECT_EQ(l.MaxAwayRun, 3);
  EXPECT_EQ(l.MaxHomeRun, 3);
}

// A solution is checked as the table as played will be, at its first bad game.
TEST_F(Import, BadSolutionsAreRefusedAtTheirFirstBadGame) {
  const std::string instance = Put("line4.xml", Instance(""));
  const auto games = [](const std::string& matches, const std::string& head = "") {
    return "<Solution><MetaData>" + head + "</MetaData><Games>\n" + matches + "</Games></Solution>";
  };
  const auto match = [](int home, int away, int slot) {
    return "<ScheduledMatch home=\"" + std::to_string(home) + "\" away=\"" + std::to_string(away) + "\" slot=\"" +
           std::to_string(slot) + "\"/>\n";
  };
  std::string many;
  for (int i = 0; i < 100000; ++i) many += match(0, 1, i % 6);
  const struct {
    std::string bytes;
    std::string message;
  } cases[] = {
      {games(match(0, 1, 0) + match(2, 2, 1)), "line 3: T2 cannot play itself"},
      {games(match(0, 1, 0) + match(2, 1, 0)), "line 3: T1 plays twice in slot 0"},
      {games(match(0, 1, 0) + match(1, 0, 1) + match(0, 1, 2)), "line 4: T0 and T1 meet more often than twice"},
      {games(many), "line 4: T0 and T1 meet more often than twice"},
      {games(match(0, 4, 0)), "line 2: a game names a team or slot beyond the instance's"},
      {games(match(0, 1, 6)), "line 2: a game names a team or slot beyond the instance's"},
      {games("", "<InstanceName>OTHER</InstanceName>"), "the solution is of instance 'OTHER', not 'LINE4'"},
      {"<Instance><Resources><Teams><team id=\"0\" name=\"T0\"/><team id=\"1\" name=\"X\"/></Teams></Resources>"
       "</Instance>",
       "the solution's teams are not the instance's"},
  };
  for (const auto& c : cases) {
    const std::string folder = (dir_ / "refused").string();
    try {
      ImportRobinX(instance, folder, Put("s.xml", c.bytes));
      ADD_FAILURE() << "imported: " << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.file(), (dir_ / "s.xml").string());
      EXPECT_FALSE(zvtest::fs::exists(folder)) << c.message;
    }
  }
}

// The program's own export comes back as the same league with the same km:
// the 2002 championship, a two-turn league with spare rounds and a table of
// the planner's that puts a pair's two games in one half.
TEST_F(Import, AnExportComesBackWithTheSameKm) {
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, ZV_DATA_DIR);
  LoadOfficialTable(*t, ZV_DATA_DIR);
  // With the planner's rules, which come back as the folder's rules file.
  const Rules rules = LoadRulesIfPresent(*t, ZV_DATA_DIR);
  ASSERT_FALSE(rules.List.empty());
  Put("y2002.xml", ExportText(*t, ExportFormat::RobinX, ZV_DATA_DIR, nullptr, &rules));
  const std::string y2002 = (dir_ / "y2002").string();
  ImportRobinX((dir_ / "y2002.xml").string(), y2002, (dir_ / "y2002.xml").string());
  auto u = std::make_unique<Tournament>();
  PrepareSolution(*u, y2002);
  LoadOfficialTable(*u, y2002);
  EXPECT_EQ(u->league.Clubs, 26);
  EXPECT_EQ(u->league.Rounds, 29);
  EXPECT_EQ(u->league.MaxAwayRun, 2);
  EXPECT_EQ(u->NI2, t->NI2);
  const auto texts = [](const Tournament& x, const Rules& r) {
    std::vector<std::string> lines;
    for (const Rule& rule : r.List) lines.push_back(RuleText(x, rule));
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  EXPECT_EQ(texts(*u, LoadRulesIfPresent(*u, y2002)), texts(*t, rules));

  const std::string spare = (dir_ / "spare").string();
  zvtest::fs::create_directories(spare);
  zvtest::PutFile(zvtest::fs::path(spare) / "liga.txt", "clubes; 4\r\nturnos; 2\r\nrodadas; 10\r\n");
  zvtest::PutFile(zvtest::fs::path(spare) / "times.txt", "A\r\nB\r\nC\r\nD\r\n\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  auto v = std::make_unique<Tournament>();
  PrepareSolution(*v, spare);
  // A pair's return game moved into the first half: round 4's games in round 2.
  for (int l = 1; l <= v->Slots(); ++l) std::swap(v->Schedule[l][2], v->Schedule[l][4]);
  EvaluateSchedule(*v);
  Put("spare.xml", ExportText(*v, ExportFormat::RobinX, spare));
  const std::string again = (dir_ / "spare-again").string();
  EXPECT_EQ(ImportRobinX((dir_ / "spare.xml").string(), again, (dir_ / "spare.xml").string()).games, 12);
  auto w = std::make_unique<Tournament>();
  PrepareSolution(*w, again);
  LoadOfficialTable(*w, again);
  EXPECT_EQ(w->league.Rounds, 10);
  EXPECT_EQ(w->NI2, 0);
}

}  // namespace
