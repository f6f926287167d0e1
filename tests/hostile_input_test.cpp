// Bad and odd input files through the command line: each error names its file,
// each mend of the input is told, and whole runs from odd tables complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using namespace zvtest;

constexpr int kClubs = 26;

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// The names of the shipped club list, in club order.
std::vector<std::string> ShippedClubs() {
  std::vector<std::string> names;
  std::istringstream in(Slurp(fs::path(ZV_DATA_DIR) / "times.txt"));
  for (std::string l; std::getline(in, l, '\n') && l != "\r";) names.push_back(l.substr(0, l.size() - 1));
  return names;
}

using HostileInput = CliFixture;

// A club list of n names and the right count of distances.
std::string TeamsFile(int n, const std::string& firstValue = "100") {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("Clube " + std::to_string(i));
  lines.push_back("");
  lines.push_back(firstValue);
  for (int i = 1; i < n * (n - 1) / 2; ++i) lines.push_back(std::to_string(100 + i));
  return Crlf(lines);
}

TEST_F(HostileInput, EachErrorNamesItsFileAndStopsWithExitOne) {
  const std::string prog = "zuvodevezi-cli: ";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> prepare;
    std::string steps, file, message;
  } cases[] = {
      {"27 names", [](const fs::path& d) { PutFile(d / "times.txt", TeamsFile(kClubs + 1)); }, "",
       "times.txt", "more than 26 club names (the limit is 26)"},
      {"a unit glued to a distance", [](const fs::path& d) { PutFile(d / "times.txt", TeamsFile(4, "350km")); },
       "", "times.txt", "Invalid numeric input"},
      {"a distance with a fraction", [](const fs::path& d) { PutFile(d / "times.txt", TeamsFile(4, "12.5")); },
       "", "times.txt", "Invalid numeric input"},
      {"a distance beyond 32 bits",
       [](const fs::path& d) { PutFile(d / "times.txt", TeamsFile(4, "99999999999")); }, "", "times.txt",
       "Invalid numeric input"},
      {"no club list", [](const fs::path& d) { fs::remove(d / "times.txt"); }, "", "times.txt",
       "File not found"},
      {"a directory as club list",
       [](const fs::path& d) {
         fs::remove(d / "times.txt");
         fs::create_directory(d / "times.txt");
       },
       "", "times.txt", "Access denied"},
      {"no official table", [](const fs::path& d) { fs::remove(d / "Campeonato_2002.txt"); },
       "official", "Campeonato_2002.txt", "File not found"},
      {"a directory as official table",
       [](const fs::path& d) {
         fs::remove(d / "Campeonato_2002.txt");
         fs::create_directory(d / "Campeonato_2002.txt");
       },
       "official", "Campeonato_2002.txt", "Access denied"},
      // What the message quotes from a file reaches the terminal drawn, never
      // as bytes it would act on or cut at.
      {"an escape sequence in a rule",
       [](const fs::path& d) { PutFile(d / "restricoes.txt", "mando; \x1B[2J; Vasco\r\n"); }, "",
       "restricoes.txt", "line 1: no club named '\u241B[2J' in times.txt"},
      {"a NUL in a rule",
       [](const fs::path& d) { PutFile(d / "restricoes.txt", std::string("mando; A\0B; Vasco\r\n", 19)); },
       "", "restricoes.txt", "line 1: no club named 'A\u2400B' in times.txt"},
      {"a rules file in UTF-16",
       [](const fs::path& d) { PutFile(d / "restricoes.txt", std::string("\xFF\xFEm\0a\0", 6)); }, "",
       "restricoes.txt", "the file is UTF-16 text; save it as Windows-1252 (ANSI) text"},
      {"a huge club list of zeros after the names",
       [](const fs::path& d) {
         const std::string names = Slurp(fs::path(ZV_DATA_DIR) / "times.txt");
         PutFile(d / "times.txt", names.substr(0, names.find("\r\n\r\n") + 4) + std::string(2 << 20, '\0'));
       },
       "", "times.txt", "File too large: more than 1437696 bytes before its last value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.prepare(dir_);
    const CliResult r = Run(c.steps + " table");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, prog + P(c.file) + ": " + c.message + "\n");
    EXPECT_EQ(r.out.find("Rodada"), std::string::npos);  // later steps never ran
  }
}

TEST_F(HostileInput, MendedInputIsReadAsTheRulesSayAndTold) {
  const std::string warn = "zuvodevezi-cli: warning: ";
  const std::vector<std::string> clubs = ShippedClubs();
  ASSERT_EQ(clubs.size(), size_t(kClubs));

  // LF-only club list: one name holding the whole file, no distances.
  std::string lf = Slurp(dir_ / "times.txt");
  for (size_t i; (i = lf.find("\r\n")) != std::string::npos;) lf.erase(i, 1);
  Put("times.txt", lf);
  CliResult r = Run("--json");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, warn + P("times.txt") + ": lines end in LF, not CR LF; read as the platform does\n" +
                       warn + P("times.txt") + ": 25 club name(s) short of 26; those clubs stay nameless\n");
  EXPECT_NE(r.out.find("\"TotalDistance\": 0,"), std::string::npos) << r.out;
  fs::copy_file(fs::path(ZV_DATA_DIR) / "times.txt", dir_ / "times.txt", fs::copy_options::overwrite_existing);

  // Misspelt names are stored as no club and listed by line.
  Put("Campeonato_2002.txt", Crlf({clubs[0], clubs[1] + " ", "", "nobody", clubs[2], clubs[3], "x"}));
  r = Run("official");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, warn + P("Campeonato_2002.txt") +
                       ": no club of times.txt has the name on line(s) 2, 4, 7; stored as no club\n" +
                       warn + P("Campeonato_2002.txt") +
                       ": the file ends after 3 of the 325 games; the other slots stay empty\n");

  // Lines past game slot 13 and past round 29 are never stored, only counted.
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back(clubs[size_t(i % kClubs)]);  // 4 past slot 13
  for (int k = 0; k < 29; ++k) lines.push_back("");                        // to round 30
  lines.push_back(clubs[0]);
  lines.push_back(clubs[1]);
  Put("Campeonato_2002.txt", Crlf(lines));
  r = Run("official");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, warn + P("Campeonato_2002.txt") + ": 6 line(s) beyond the table were dropped\n" +
                       warn + P("Campeonato_2002.txt") +
                       ": the file ends after 13 of the 325 games; the other slots stay empty\n");

  // A 27th stadium line is ignored, and said so.
  Put("Estadios.txt", Slurp(fs::path(ZV_DATA_DIR) / "Estadios.txt") + "Arena Extra\r\n");
  r = Run("run");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, warn + P("Estadios.txt") + ": 1 line(s) past the 26th (one per club) were ignored\n");
}

// A file that ends early is read as it always was (missing distances are 0,
// missing games empty slots), and the user is told how much was there.
TEST_F(HostileInput, TruncatedInputsAreReadAsBeforeAndTold) {
  const std::string warn = "zuvodevezi-cli: warning: ";
  const std::string teams = Slurp(fs::path(ZV_DATA_DIR) / "times.txt");
  const size_t names = teams.find("\r\n\r\n") + 4;
  size_t hundred = names;
  for (int i = 0; i < 100; ++i) hundred = teams.find("\r\n", hundred) + 2;
  const std::string official = Slurp(fs::path(ZV_DATA_DIR) / "Campeonato_2002.txt");
  size_t fifty = 0;  // the first 50 name lines: the first 25 games
  for (int lines = 0; lines < 50;) {
    const size_t end = official.find("\r\n", fifty);
    lines += end > fifty;
    fifty = end + 2;
  }
  const struct {
    const char* what;
    std::string file, bytes, steps, told;
    bool noKm;  // every distance read as 0
  } cases[] = {
      {"club list cut after the names", "times.txt", teams.substr(0, names), "",
       "the file ends after 0 of the 325 distances; the missing ones are read as 0", true},
      {"club list cut after 100 distances", "times.txt", teams.substr(0, hundred), "",
       "the file ends after 100 of the 325 distances; the missing ones are read as 0", false},
      {"official table cut after 25 games", "Campeonato_2002.txt", official.substr(0, fifty), "official",
       "the file ends after 25 of the 325 games; the other slots stay empty", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Put(c.file, c.bytes);
    const CliResult r = Run("--json " + c.steps);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, warn + P(c.file) + ": " + c.told + "\n");
    EXPECT_EQ(r.out.find("\"TotalDistance\": 0,") != std::string::npos, c.noKm) << r.out;
  }
}

TEST_F(HostileInput, StadiumListMissingAtTheEndOfARun) {
  fs::remove(dir_ / "Estadios.txt");
  const CliResult r = Run("run table");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zuvodevezi-cli: " + P("Estadios.txt") + ": File not found\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Campeonato_2002.txt", "times.txt"}));
}

// Runs from tables the reader can produce but no championship has: sides that
// are no club, clubs twice in a round, empty rounds, lines past the table.
TEST_F(HostileInput, WholeRunsFromOddOfficialTablesComplete) {
  const std::vector<std::string> c = ShippedClubs();
  const std::vector<std::string> tables[] = {
      // No club as host, as guest, on both sides; a club against itself.
      {"nobody", c[0], c[1], "nobody", "", "", c[2], c[2], "x", "y", "", c[3], c[4]},
      // One club in every game of a round, then an odd block shifting the sides.
      {c[0], c[1], c[0], c[2], c[0], c[3], c[0], c[4], c[5], "", c[6], c[0], c[7]},
      // Empty rounds only, then one game in the last round and lines past it.
      std::vector<std::string>(28, ""),
  };
  std::vector<std::string> third = tables[2];
  for (int i = 0; i < 40; ++i) third.push_back(c[size_t(i % kClubs)]);
  third.push_back("");
  third.push_back(c[0]);

  for (const auto& lines : {tables[0], tables[1], third}) {
    Put("Campeonato_2002.txt", Crlf(lines));
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("tabela", 0) == 0) fs::remove(e.path());
    const CliResult r = Run("--json official run table");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"step\": \"run\""), std::string::npos);
    EXPECT_EQ(Entries().size(), 4u);  // the three inputs and one report
  }
}

}  // namespace
