// Tests of the per-club measures, the 2002 facts and the export writers: small
// hand-made tables with known answers, the shipped data, and text edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "cli_fixture.h"
#include "commands/run.h"
#include "commands/tables.h"
#include "export/club_measures.h"
#include "export/facts_2002.h"
#include "export/game_legs.h"
#include "export/text_formats.h"
#include "export/writers.h"
#include "io/encoding.h"
#include "io/readers.h"
#include "model/error.h"
#include "solver/run2002/anneal.h"
#include "model/evaluate.h"
#include "solver/run2002/moves.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

void SetDistance(Tournament& t, int x, int y, int km) {
  if (x > y) std::swap(x, y);
  t.Distances[x][y] = km;
}

// A game of club 5 in round k at slot l: (TeamA, TeamB) as stored.
struct Cell {
  int round, slot, a, b;
};

struct MeasureCase {
  const char* name;
  std::vector<Cell> cells;
  ClubMeasures expected;  // of club 5
};

// The distances of the worked example of the walk rules, and a few more.
std::unique_ptr<Tournament> ExampleTable(const std::vector<Cell>& cells) {
  auto t = std::make_unique<Tournament>();
  SetDistance(*t, 5, 12, 430);
  SetDistance(*t, 12, 3, 280);
  SetDistance(*t, 3, 7, 150);
  SetDistance(*t, 7, 5, 610);
  SetDistance(*t, 5, 14, 90);
  SetDistance(*t, 5, 9, 1000);
  for (const Cell& c : cells) t->Schedule[c.slot][c.round] = {c.a, c.b};
  return t;
}

const std::vector<Cell> kWorkedExample = {{1, 1, 5, 9},  {2, 1, -5, 12}, {3, 1, 3, 5},
                                          {5, 1, 7, 5},  {6, 1, -20, 5}, {7, 1, -5, 14}};

TEST(ClubMeasures, HandMadeTablesGiveKnownAnswers) {
  std::vector<Cell> twoHomeInRound8 = kWorkedExample;
  twoHomeInRound8.push_back({8, 2, 5, 9});
  twoHomeInRound8.push_back({8, 9, -9, 5});
  const MeasureCase cases[] = {
      // km home away trips longestAwayRun NI3 byes
      {"worked example", kWorkedExample, {1560, 2, 4, 2, 3, 1, 23}},
      {"two home games in one round count one round played", twoHomeInRound8, {1650, 4, 4, 2, 3, 1, 22}},
      {"no games at all", {}, {0, 0, 0, 0, 0, 0, 29}},
      {"only home games", {{1, 1, 5, 9}, {2, 3, -9, 5}}, {0, 2, 0, 0, 0, 0, 27}},
      {"five away games in a row", {{1, 1, 9, 5}, {2, 1, 12, 5}, {3, 1, 14, 5}, {4, 1, 9, 5}, {5, 1, 12, 5}},
       {1000, 0, 5, 1, 5, 3, 24}},
      // A host that is no club (a misspelt name): an away game whose trips cost
      // nothing and that leaves the club "at" no club until its next game.
      {"host that is no club", {{1, 1, -5, 12}, {2, 1, 0, 5}, {3, 1, 3, 5}, {4, 1, 5, 9}},
       {430, 1, 3, 1, 3, 1, 25}},
      {"guest that is no club", {{1, 1, 5, 0}, {2, 1, -5, 12}}, {430, 1, 1, 1, 1, 0, 27}},
  };
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = ExampleTable(c.cells);
    ClubMeasures m[kMaxTeams + 1];
    MeasureClubs(*t, m);
    const ClubMeasures& e = c.expected;
    EXPECT_EQ(m[5].km, e.km);
    EXPECT_EQ(m[5].home, e.home);
    EXPECT_EQ(m[5].away, e.away);
    EXPECT_EQ(m[5].trips, e.trips);
    EXPECT_EQ(m[5].longestAwayRun, e.longestAwayRun);
    EXPECT_EQ(m[5].NI3, e.NI3);
    EXPECT_EQ(m[5].byes, e.byes);
    EXPECT_EQ(m[5].km, WalkClub(*t, 5).travel);
  }
}

TEST(ClubMeasures, ClubGamesListsVenuesInPlayingOrder) {
  auto t = ExampleTable({{2, 7, 0, 5}, {2, 3, -5, 12}, {1, 1, 5, 9}});
  const std::vector<Visit> v = ClubGames(*t, 5);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].round, 1);
  EXPECT_FALSE(v[0].away);
  EXPECT_EQ(v[0].venue, 5);
  EXPECT_EQ(v[1].slot, 3);  // slot order within a round
  EXPECT_EQ(v[1].venue, 12);
  EXPECT_TRUE(v[1].away);
  EXPECT_EQ(v[2].venue, 0);  // hosted by no club
  EXPECT_TRUE(v[2].away);
  EXPECT_TRUE(ClubGames(*t, 0).empty());
  EXPECT_TRUE(ClubGames(*t, 27).empty());
}

// The per-game legs the exports show add up to each club's walk.
void ExpectLegsAddUpToWalks(const Tournament& t) {
  auto legs = std::make_unique<CellLegs>();
  ComputeLegs(t, *legs);
  ClubMeasures m[kMaxTeams + 1];
  MeasureClubs(t, m);
  double total = 0;
  for (int club = 1; club <= kTeams; ++club) {
    int32_t sum = 0;
    for (int k = 1; k <= kRounds; ++k)
      for (int l = 1; l <= kSlots; ++l) sum += legs->km[l][k][club];
    EXPECT_EQ(sum, WalkClub(t, club).travel) << "club " << club;
    EXPECT_EQ(m[club].km, WalkClub(t, club).travel);
    EXPECT_EQ(m[club].home + m[club].away, int32_t(ClubGames(t, club).size()));
    total += m[club].km;
  }
  EXPECT_EQ(total, t.TotalDistance);
}

class ExportsOnShippedData : public zvtest::TempDirTest {};

TEST_F(ExportsOnShippedData, ClubKmSumToTotalDistanceForEveryKindOfTable) {
  CopyShippedData();
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, dir_.string());
  ExpectLegsAddUpToWalks(*t);
  FlipVenue(*t, 3, 7);
  SwapGames(*t, 1, 1, 13, 29);
  ExpectLegsAddUpToWalks(*t);

  LoadOfficialTable(*t, dir_.string());
  ASSERT_EQ(t->TotalDistance, 475297);
  ExpectLegsAddUpToWalks(*t);

  // After a run the table is the last accepted one and TotalDistance its km,
  // while the per-club measures of the shared data belong to the last trial.
  RunHooks quiet;
  RunAnnealing(*t, kRunSAmax, kRunAlfa, kRunT0, dir_.string(), quiet);
  ExpectLegsAddUpToWalks(*t);
  ClubMeasures m[kMaxTeams + 1];
  MeasureClubs(*t, m);
  int ni3 = 0;
  for (int c = 1; c <= kTeams; ++c) ni3 += m[c].NI3;
  auto fresh = std::make_unique<Tournament>(*t);
  EvaluateSchedule(*fresh);
  EXPECT_EQ(ni3, fresh->NI3);
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::string cell;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) f.push_back(std::exchange(cell, {}));
      else cell += c;
    }
    f.push_back(cell);
    rows.push_back(f);
  }
  return rows;
}

TEST_F(ExportsOnShippedData, FactsMatchTheSourceFiles) {
  const std::string sources = std::string(ZV_DATA_DIR) + "/sources/";
  std::map<int, std::string> first;
  for (const auto& r : ReadCsv(sources + "schedule_2002.csv")) {
    const int round = std::stoi(r.at(0));
    if (!first.count(round) || r.at(1) < first[round]) first[round] = r.at(1);
  }
  ASSERT_EQ(first.size(), size_t(kRounds));
  for (const auto& [round, date] : first) EXPECT_EQ(RoundDate(round), date) << "round " << round;
  EXPECT_EQ(RoundDate(0), "");
  EXPECT_EQ(RoundDate(kRounds + 1), "");

  std::map<std::string, std::vector<std::string>> capitals;
  for (const auto& r : ReadCsv(sources + "capitals.csv")) capitals[r.at(0)] = r;
  auto t = std::make_unique<Tournament>();
  LoadTeams(*t, std::string(ZV_DATA_DIR) + "/times.txt");
  int found = 0;
  for (const auto& r : ReadCsv(sources + "clubs.csv")) {
    SCOPED_TRACE(r.at(0));
    for (int c = 1; c <= kTeams; ++c) {
      if (Cp1252ToUtf8(t->TeamNames[c]) != r.at(0)) continue;
      ++found;
      const std::optional<Place> p = ClubPlace(t->TeamNames[c]);  // Windows-1252 bytes
      ASSERT_TRUE(p.has_value());
      const auto& cap = capitals.at(r.at(1));
      EXPECT_EQ(p->state, r.at(1));
      EXPECT_EQ(p->city, cap.at(1));
      EXPECT_DOUBLE_EQ(p->latitude, std::stod(cap.at(2)));
      EXPECT_DOUBLE_EQ(p->longitude, std::stod(cap.at(3)));
    }
  }
  EXPECT_EQ(found, kTeams);
  EXPECT_FALSE(ClubPlace("Goi\xC3\xA1s").has_value());  // UTF-8 is not how times.txt spells it
  EXPECT_FALSE(ClubPlace("").has_value());
}

TEST(TextFormats, CsvFieldsQuoteOnlyWhatNeedsIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"Vasco", "Vasco"},
      {"S\xC3\xA3o Paulo", "S\xC3\xA3o Paulo"},
      {"A, B", "\"A, B\""},
      {"O \"Tricolor\"", "\"O \"\"Tricolor\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {" padded", "\" padded\""},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CsvField(in), out) << in;
}

TEST(TextFormats, IcsTextAndXmlEscapeEveryReservedCharacter) {
  const std::pair<const char*, const char*> ics[] = {
      {"A; B, C\\D", "A\\; B\\, C\\\\D"},
      {"line\nbreak", "line\\nbreak"},
      {"bell\x07", "bell\xEF\xBF\xBD"},
      {"Gr\xC3\xAAmio", "Gr\xC3\xAAmio"},
  };
  for (const auto& [in, out] : ics) EXPECT_EQ(IcsText(in), out) << in;
  const std::pair<const char*, const char*> xml[] = {
      {"Tom & Jerry <FC> \"a\" 'b'", "Tom &amp; Jerry &lt;FC&gt; &quot;a&quot; &apos;b&apos;"},
      {"tab\tlf\n", "tab&#9;lf&#10;"},
      {"nul\x01", "nul\xEF\xBF\xBD"},
  };
  for (const auto& [in, out] : xml) EXPECT_EQ(XmlEscape(in), out) << in;
}

// Unfolds per RFC 5545 and checks every physical line's length and start.
void ExpectFoldedProperly(const std::string& content, const std::string& folded) {
  std::string unfolded;
  size_t pos = 0;
  bool firstLine = true;
  while (pos < folded.size()) {
    const size_t end = folded.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    std::string physical = folded.substr(pos, end - pos);
    EXPECT_LE(physical.size(), 75u);
    if (!firstLine) {
      ASSERT_EQ(physical[0], ' ');
      physical.erase(0, 1);
      EXPECT_NE(static_cast<unsigned char>(physical[0]) & 0xC0, 0x80) << "split inside a UTF-8 sequence";
    }
    unfolded += physical;
    firstLine = false;
    pos = end + 2;
  }
  EXPECT_EQ(unfolded, content);
}

TEST(TextFormats, IcsLinesFoldAt75OctetsNeverInsideACharacter) {
  const std::string e = "\xC3\xA9";             // 2 octets
  const std::string euro = "\xE2\x82\xAC";      // 3 octets
  const std::string cases[] = {
      std::string(75, 'a'),                     // exactly fits
      std::string(76, 'a'),                     // one over
      std::string(300, 'x'),
      std::string(74, 'a') + e + "z",           // é straddles octet 75
      "SUMMARY:" + [&] { std::string s; for (int i = 0; i < 60; ++i) s += euro; return s; }(),
      "",
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c.size());
    ExpectFoldedProperly(c, IcsFold(c));
  }
  EXPECT_EQ(IcsFold(std::string(75, 'a')), std::string(75, 'a') + "\r\n");
}

TEST(TextFormats, SlugsAreAsciiAndKeepTheLetters) {
  const std::pair<const char*, const char*> cases[] = {
      {"Atl\xC3\xA9tico-MG", "atletico-mg"},
      {"S\xC3\xA3o Caetano", "sao-caetano"},
      {"Gr\xC3\xAAmio", "gremio"},
      {"  A & B \"FC\" ", "a-b-fc"},
      {"\xC3\x86 \xC3\x9F \xC3\x97", "a-s"},  // Æ ß and a sign with no letter
      {"\xE2\x82\xAC", "clube"},
      {"", "clube"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(AsciiSlug(in), out) << in;
}

class Writers : public zvtest::TempDirTest {};

TEST_F(Writers, FailuresNameTheFileAndLeaveNothingBehind) {
  CopyShippedData();
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, dir_.string());
  const std::string missing = (dir_ / "no-such-dir" / "t.csv").string();
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"csv", [&] { ExportCsv(*t, missing); }},
      {"robinx", [&] { ExportRobinX(*t, missing); }},
      {"csv onto a directory", [&] { ExportCsv(*t, dir_.string()); }},
  };
  for (const auto& [name, write] : cases) {
    SCOPED_TRACE(name);
    try {
      write();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_FALSE(e.file().empty());
      EXPECT_NE(std::string(e.what()), "");
    }
  }
  zvtest::PutFile(dir_ / "plain", "x");
  try {
    ExportIcs(*t, (dir_ / "plain").string());
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.file(), (dir_ / "plain").string());
    EXPECT_STREQ(e.what(), "a file has this name, and the calendars need a folder: give the name of a new one");
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Campeonato_2002.txt", "Estadios.txt", "plain", "times.txt"}));
}

TEST_F(Writers, ReplaceAnEarlierFileAndWriteTheSameBytesTwice) {
  CopyShippedData();
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, dir_.string());
  LoadOfficialTable(*t, dir_.string());
  LoadStadiums(*t, (dir_ / "Estadios.txt").string());
  const std::string csv = (dir_ / "t.csv").string(), xml = (dir_ / "t.xml").string();
  zvtest::PutFile(csv, "old");
  ExportCsv(*t, csv);
  ExportRobinX(*t, xml);
  // The calendars' DTSTAMP is the time of writing: the same time, the same bytes.
  const std::time_t written = 1754000000;
  const std::vector<std::string> ics = ExportIcs(*t, (dir_ / "cal").string(), written);
  ASSERT_EQ(ics.size(), size_t(kTeams));
  const std::string csvBytes = zvtest::Slurp(csv), xmlBytes = zvtest::Slurp(xml), icsBytes = zvtest::Slurp(ics[0]);
  EXPECT_EQ(csvBytes.substr(0, 8), "round,sl");
  EXPECT_EQ(std::count(csvBytes.begin(), csvBytes.end(), '\n'), 326);  // header + 325 games
  EXPECT_EQ(csvBytes.find("\n"), csvBytes.find("\r\n") + 1);
  ExportCsv(*t, csv);
  ExportRobinX(*t, xml);
  ExportIcs(*t, (dir_ / "cal").string(), written);
  EXPECT_EQ(zvtest::Slurp(csv), csvBytes);
  EXPECT_EQ(zvtest::Slurp(xml), xmlBytes);
  EXPECT_EQ(zvtest::Slurp(ics[0]), icsBytes);
  EXPECT_NE(xmlBytes.find("objective=\"475297\""), std::string::npos);
}

using CliExports = zvtest::CliFixture;

TEST_F(CliExports, ClubsSumToTheTableKmAndExportTargetsFollowTheWorkingDirectory) {
  const zvtest::CliResult r = Run("--json official clubs");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string clubs = r.out.substr(r.out.find("{\"step\": \"clubs\""));
  long long sum = 0;
  for (size_t p = clubs.find("\"km\": "); p != std::string::npos; p = clubs.find("\"km\": ", p + 1))
    sum += std::stoll(clubs.substr(p + 6));
  EXPECT_EQ(sum, 475297);
  EXPECT_NE(clubs.find("{\"club\": \"Atl\xC3\xA9tico-MG\", \"km\": "), std::string::npos);

  fs::create_directory(dir_ / "work");
  const zvtest::CliResult e =
      Run("--json official export csv t.csv export ics cal export robinx t.xml", "cd '" + P("work") + "' && ");
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_TRUE(fs::exists(dir_ / "work" / "t.csv"));
  EXPECT_TRUE(fs::exists(dir_ / "work" / "t.xml"));
  EXPECT_TRUE(fs::exists(dir_ / "work" / "cal" / "01-atletico-mg.ics"));
  EXPECT_FALSE(fs::exists(dir_ / "t.csv"));
  EXPECT_NE(e.out.find("{\"step\": \"export\", \"format\": \"csv\", \"files\": [\"t.csv\"]}"), std::string::npos);
  EXPECT_NE(e.out.find("\"files\": [\"cal/01-atletico-mg.ics\", "), std::string::npos);
}

TEST_F(CliExports, BadExportArgumentsAndUnwritableTargets) {
  const struct {
    const char* args;
    int status;
    const char* err;
  } cases[] = {
      {"export", 2, "export needs a format and a target"},
      {"export csv", 2, "export needs a format and a target"},
      {"export pdf x.pdf", 2, "unknown export format 'pdf'"},
      {"official export csv /no/such/dir/t.csv table", 1, "zuvodevezi-cli: /no/such/dir/t.csv: File not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const zvtest::CliResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Rodada"), std::string::npos);  // no later step ran
  }
}

}  // namespace
}  // namespace zv
