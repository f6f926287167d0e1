// The command line with a rules file in DIR: NR beside the measures, the rules
// step, a bad file stopping everything, and a run that ignores the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "json_value.h"

namespace {

using namespace zvtest;

class RulesCli : public CliFixture {
 protected:
  void PutShippedRules() { fs::copy_file(fs::path(ZV_DATA_DIR) / "restricoes.txt", dir_ / "restricoes.txt"); }
  static std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // The report's text after its two time lines.
  std::string ReportBody(const std::string& json) {
    const auto line = JsonReader::Parse(json);
    EXPECT_TRUE(line) << json;
    if (!line) return {};
    const std::string report = Slurp(dir_ / (*line)["report"].text);
    fs::remove(dir_ / (*line)["report"].text);
    return report.substr(report.find("FO_temp"));
  }
};

// The specified run does not know the rules: with the shipped file its
// table, measures and report are the same; only NR is added to its lines.
TEST_F(RulesCli, RunIgnoresTheRulesAndOnlyNRIsAdded) {
  const CliResult plain = Run("--json official run");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out.find("NR"), std::string::npos);
  PutShippedRules();
  const CliResult ruled = Run("--json official run");
  ASSERT_EQ(ruled.status, 0) << ruled.err;
  EXPECT_EQ(ruled.err, "");

  const std::vector<std::string> a = Lines(plain.out), b = Lines(ruled.out);
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  const std::regex nr(", \"NR\": [0-9]+");
  const std::regex times("\"StartTime\".*");
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_TRUE(std::regex_search(b[i], nr)) << b[i];
    EXPECT_EQ(std::regex_replace(std::regex_replace(b[i], nr, ""), times, ""), std::regex_replace(a[i], times, ""));
  }
  EXPECT_NE(a[2].find("\"FO\": 333228,"), std::string::npos) << a[2];
  EXPECT_EQ(ReportBody(b[2]), ReportBody(a[2]));
  // The official table breaks some of the shipped rules.
  const auto official = JsonReader::Parse(b[1]);
  ASSERT_TRUE(official);
  EXPECT_GT((*official)["NR"].number, 0);
}

// The rules step lists every rule with whether it is broken; NR counts them,
// and clubs gives each club the broken rules naming it.
TEST_F(RulesCli, RulesAndClubsStepsAgreeWithNR) {
  PutShippedRules();
  const CliResult r = Run("--json official rules clubs");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u);
  const auto measures = JsonReader::Parse(lines[1]);
  const auto rules = JsonReader::Parse(lines[2]);
  const auto clubs = JsonReader::Parse(lines[3]);
  ASSERT_TRUE(measures && rules && clubs) << r.out;
  EXPECT_EQ(rules->order, (std::vector<std::string>{"step", "NR", "rules"}));
  int broken = 0;
  for (const JsonValue& rule : (*rules)["rules"].items) {
    EXPECT_EQ(rule.order, (std::vector<std::string>{"line", "rule", "broken"}));
    broken += rule["broken"].boolean;
  }
  EXPECT_EQ((*rules)["rules"].items.size(), 12u);
  EXPECT_EQ((*rules)["rules"][0]["rule"].text, "nao-juntos; Flamengo; Fluminense");
  EXPECT_EQ((*rules)["NR"].number, broken);
  EXPECT_EQ((*measures)["NR"].number, broken);
  // Each rule names one or two clubs, so the clubs' counts add up to NR to 2 NR.
  int perClub = 0;
  for (const JsonValue& club : (*clubs)["clubs"].items) perClub += int(club["NR"].number);
  EXPECT_GE(perClub, broken);
  EXPECT_LE(perClub, 2 * broken);

  const CliResult text = Run("official rules clubs");
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("NR=" + std::to_string(broken) + "\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find(" line 9: nao-juntos; Flamengo; Fluminense\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("byes    NR\n"), std::string::npos) << text.out;

  // Without a rules file: no NR anywhere, and the step says there is none.
  fs::remove(dir_ / "restricoes.txt");
  const CliResult none = Run("--json rules clubs");
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(Lines(none.out).at(1), "{\"step\": \"rules\", \"NR\": 0, \"rules\": []}");
  EXPECT_EQ(none.out.find("\"NR\": 0,"), none.out.find("\"NR\""));
  EXPECT_NE(Run("rules").out.find("rules    no restricoes.txt\n"), std::string::npos);
}

// The optimizer keeps the rules when its budget allows; when it does not, the
// line still shows NR and the status says the aim was missed.
TEST_F(RulesCli, OptimizeKeepsTheRulesOrSaysItDidNot) {
  PutShippedRules();
  const CliResult kept = Run("--json --threads 2 --moves 400000 optimize rules");
  ASSERT_EQ(kept.status, 0) << kept.err;
  const std::vector<std::string> lines = Lines(kept.out);
  ASSERT_EQ(lines.size(), 3u);
  const auto optimize = JsonReader::Parse(lines[1]);
  const auto rules = JsonReader::Parse(lines[2]);
  ASSERT_TRUE(optimize && rules) << kept.out;
  EXPECT_EQ((*optimize)["NR"].number, 0);
  EXPECT_EQ((*rules)["NR"].number, 0);
  EXPECT_EQ((*optimize)["NI3"].number, 0);

  const CliResult missed = Run("--json --threads 1 --moves 100 optimize");
  EXPECT_EQ(missed.status, 1);
  const auto line = JsonReader::Parse(Lines(missed.out).at(1));
  ASSERT_TRUE(line) << missed.out;
  ASSERT_GT((*line)["NR"].number, 0) << "100 moves now meet every rule: give the test a harder budget";
  // The broken rules are named by their lines, as many as NR.
  const std::string prefix = "zuvodevezi-cli: " + P("restricoes.txt") +
                             ": no table keeping every rule was found in the moves given (NR " +
                             std::to_string(int((*line)["NR"].number)) + ": line";
  ASSERT_EQ(missed.err.substr(0, prefix.size()), prefix) << missed.err;
  const std::string named = missed.err.substr(prefix.size());
  EXPECT_TRUE(std::regex_match(named, std::regex("s? [0-9]+(, [0-9]+)*\\)\n"))) << named;
  EXPECT_EQ(std::count(named.begin(), named.end(), ',') + 1, int((*line)["NR"].number)) << named;
}

// Every game of the kept best table fixed by a rule: the fixed games are
// placed first, exactly, so a small budget returns that very table.
TEST_F(RulesCli, EveryGameFixedGivesThatTable) {
  std::istringstream best(Slurp(fs::path(ZV_DATA_DIR) / "melhores" / "melhor-2002.txt"));
  std::string rules;
  int round = 0, games = 0;
  for (std::string line; std::getline(best, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Rodada ", 0) == 0) round = std::stoi(line.substr(7));
    const size_t x = line.find("   X   ");
    if (round == 0 || x == std::string::npos) continue;
    const std::string guestAndStadium = line.substr(x + 7);
    rules += "jogo; " + line.substr(0, x) + "; " + guestAndStadium.substr(0, guestAndStadium.find("   ")) +
             "; " + std::to_string(round) + "\r\n";
    ++games;
  }
  ASSERT_EQ(games, 325);
  Put("restricoes.txt", rules);
  const CliResult r = Run("--json --threads 2 --moves 20000 optimize");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto line = JsonReader::Parse(Lines(r.out).at(1));
  ASSERT_TRUE(line) << r.out;
  EXPECT_EQ((*line)["NR"].number, 0);
  EXPECT_EQ((*line)["TotalDistance"].number, 265329);  // the file's own figure
}

// Rules the reader takes but no table can keep together are named by their
// lines, not blamed on the budget; the rules that can be kept are kept.
TEST_F(RulesCli, OptimizeNamesTheRulesThatCannotAllBeKept) {
  const struct {
    std::string bytes, message;
  } cases[] = {
      {"jogo; Vasco; Bahia; 1\r\njogo; Gama; Bahia; 2\r\n# away\r\njogo; Santos; Bahia; 3\r\n",
       "lines 1, 2 and 4 leave Bahia three away games in a row (rounds 1, 2 and 3)"},
      {"sem-casa; Bahia; 2\r\njogo; Vasco; Bahia; 1\r\njogo; Gama; Bahia; 3\r\njogo; Santos; Bahia; 4\r\n",
       "lines 1, 2, 3 and 4 leave Bahia three away games in a row (rounds 1, 3 and 4)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Put("restricoes.txt", c.bytes);
    const CliResult r = Run("--json --threads 1 --moves 100000 optimize");
    EXPECT_EQ(r.status, 1);
    const auto line = JsonReader::Parse(Lines(r.out).at(1));
    ASSERT_TRUE(line) << r.out;
    EXPECT_EQ((*line)["NR"].number, 1);
    EXPECT_EQ(r.err, "zuvodevezi-cli: " + P("restricoes.txt") + ": the rules cannot all be kept: " +
                         c.message + " (NR 1)\n");
  }
}

// A bad or contradictory file stops the program before its first line.
TEST_F(RulesCli, BadFileStopsBeforeAnyStep) {
  const struct {
    std::string bytes, message;
  } cases[] = {
      {"mando; Vasco; Bahia\r\njogo; Bahia; Vasco; 3\r\n",
       "line 2: Bahia hosts Vasco here, but line 1 puts that game at Vasco's ground"},
      {"sem-casa; Vasco; 5-4\r\n", "line 1: rounds 5-4 run backwards"},
  };
  for (const auto& c : cases) {
    Put("restricoes.txt", c.bytes);
    const CliResult r = Run("--json optimize");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zuvodevezi-cli: " + P("restricoes.txt") + ": " + c.message + "\n");
  }
}

}  // namespace
