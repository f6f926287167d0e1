// Tests of the command line's contract: arguments, output lines, exit status
// and messages, run against a copy of the shipped data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "json_value.h"

namespace {

using namespace zvtest;
using Cli = CliFixture;

TEST_F(Cli, HelpAndBadArguments) {
  const CliResult help = RunArgs("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: zuvodevezi-cli"), std::string::npos);

  for (const char* bad : {"frobnicate", "swap 1 2 3", "flip 1", "--dir", "--verbose run"}) {
    const CliResult r = Run(bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_NE(r.err.find("usage: zuvodevezi-cli"), std::string::npos) << bad;
  }
}

TEST_F(Cli, JsonLinesForStartAndTheOfficialTable) {
  const CliResult r = Run("--json official");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"step\": \"start\", \"FO\": 17730408857, \"TotalDistance\": 408857, \"NI2\": 170, \"NI3\": 73}\n"
            "{\"step\": \"official\", \"FO\": 80475297, \"TotalDistance\": 475297, \"NI2\": 0, \"NI3\": 8}\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(Cli, ManualMovesAreTheirOwnInverseAndRecomputeFO) {
  // A swap names round then game, twice; naming the cells the other way round
  // swaps them back.
  const CliResult r = Run("--json swap 1 2 3 4 swap 3 4 1 2 flip 5 7 flip 5 7");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string start, swap1, swap2, flip1, flip2;
  std::getline(lines, start);
  std::getline(lines, swap1);
  std::getline(lines, swap2);
  std::getline(lines, flip1);
  std::getline(lines, flip2);
  auto body = [](const std::string& l) { return l.substr(l.find("\"FO\"")); };
  EXPECT_EQ(body(swap2), body(start));
  EXPECT_EQ(body(flip2), body(start));
  EXPECT_NE(body(swap1), body(start));
  // A manual move recomputes FO: it is that of the table the move leaves.
  const auto v = JsonReader::Parse(swap1);
  ASSERT_TRUE(v) << swap1;
  EXPECT_EQ((*v)["FO"].number, 1e8 * (*v)["NI2"].number + 1e7 * (*v)["NI3"].number +
                                   (*v)["TotalDistance"].number);
}

// Manual moves that make clubs play twice in a round, then a run: the run's
// line, and its report, carry the measures of the table it leaves (which the
// clubs' km add up to), never those of an earlier table.
TEST_F(Cli, ARunAfterManualMovesReportsTheTableItLeaves) {
  const CliResult r = Run("--json official swap 1 1 3 4 swap 2 2 5 5 run clubs");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<JsonValue> steps;
  for (std::string line; std::getline(lines, line);) {
    const auto v = JsonReader::Parse(line);
    ASSERT_TRUE(v) << line;
    steps.push_back(*v);
  }
  ASSERT_EQ(steps.size(), 6u) << r.out;
  for (size_t i : {2u, 3u, 4u}) {
    const JsonValue& s = steps[i];
    SCOPED_TRACE(s["step"].text);
    EXPECT_EQ(s["FO"].number, 1e8 * s["NI2"].number + 1e7 * s["NI3"].number + s["TotalDistance"].number);
  }
  EXPECT_GT(steps[3]["NI2"].number, 0);  // the two swaps left surplus games
  const JsonValue& run = steps[4];
  double km = 0;
  for (const JsonValue& club : steps[5]["clubs"].items) km += club["km"].number;
  EXPECT_EQ(run["TotalDistance"].number, km);
  EXPECT_GT(km, 200000);
  const std::string report = Slurp(dir_ / run["report"].text);
  EXPECT_NE(report.find("FO_temp: " + std::to_string(int64_t(run["FO"].number)) + "\r\n"),
            std::string::npos);
  EXPECT_NE(report.find(": " + std::to_string(int64_t(km)) + "  km\r\n"), std::string::npos);
}

TEST_F(Cli, ErrorsStopLaterStepsWithExitOne) {
  struct Case {
    std::string args, message;
  } cases[] = {
      {"swap 1 x 2 3 flip 1 1", "zuvodevezi-cli: 'x' is not a valid integer value\n"},
      {"flip '' 1 flip 1 1", "zuvodevezi-cli: '' is not a valid integer value\n"},
      {"flip 30 1 flip 1 1", "zuvodevezi-cli: Rodada 30 fora da tabela (use 1 a 29)\n"},
      {"swap 1 14 2 1 flip 1 1", "zuvodevezi-cli: Jogo 14 fora da tabela (use 1 a 13)\n"},
  };
  for (const Case& c : cases) {
    const CliResult r = Run("--json " + c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.err, c.message) << c.args;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args;  // start only
  }

  fs::remove(dir_ / "Campeonato_2002.txt");
  CliResult r = Run("official flip 1 1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zuvodevezi-cli: " + (dir_ / "Campeonato_2002.txt").string() + ": File not found\n");

  fs::remove(dir_ / "times.txt");
  r = Run("");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zuvodevezi-cli: " + (dir_ / "times.txt").string() + ": File not found\n");
}

TEST_F(Cli, TablePrintsEveryGameHostFirstInUtf8) {
  const CliResult r = Run("official table");
  ASSERT_EQ(r.status, 0) << r.err;
  int rounds = 0, games = 0;
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);) {
    rounds += l.rfind("Rodada ", 0) == 0;
    games += l.rfind("  Jogo ", 0) == 0;
  }
  EXPECT_EQ(rounds, 29);
  EXPECT_EQ(games, 325);
  // The first game of 2002: Vasco hosted Figueirense; names are shown in UTF-8.
  EXPECT_NE(r.out.find("Rodada 1\n  Jogo  1: Vasco X Figueirense\n"), std::string::npos);
  EXPECT_NE(r.out.find("Grêmio"), std::string::npos);
}

TEST_F(Cli, RunWritesItsReportAndPrintsItsName) {
  const CliResult r = Run("--json run");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string key = "\"report\": \"";
  const size_t at = r.out.rfind(key);
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string name = r.out.substr(at + key.size(), r.out.find('"', at + key.size()) - at - key.size());
  ASSERT_EQ(name.size(), std::string("tabelaHHMMSS.txt").size()) << name;
  EXPECT_EQ(name.substr(0, 6), "tabela");
  EXPECT_TRUE(std::all_of(name.begin() + 6, name.begin() + 12, ::isdigit)) << name;
  EXPECT_EQ(name.substr(12), ".txt");
  const std::string report = Slurp(dir_ / name);
  EXPECT_EQ(report.rfind("Inicio:  ", 0), 0u);
  EXPECT_NE(report.find("\r\nRodada 29\r\n"), std::string::npos);
}

}  // namespace
