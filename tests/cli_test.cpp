// Tests of the command line's contract: arguments, output lines, exit status
// and messages, run against a copy of the shipped data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>

#include "cli_fixture.h"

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

TEST_F(Cli, ManualMovesAreTheirOwnInverseAndKeepFO) {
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
  // FO is not recomputed by a manual move.
  auto fo = [](const std::string& l) { return l.substr(l.find("\"FO\""), l.find(", \"TotalDistance\"") - l.find("\"FO\"")); };
  EXPECT_EQ(fo(swap1), fo(start));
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
