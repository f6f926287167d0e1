// The table saved in the fixtures format and opened again, the official
// table read all or nothing, the commands that need clubs, and the manual
// moves' numbers checked one box at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <functional>
#include <string>
#include <vector>

#include "commands/export.h"
#include "commands/moves.h"
#include "commands/optimize.h"
#include "commands/run.h"
#include "commands/tables.h"
#include "io/report.h"
#include "io/text_reader.h"
#include "model/error.h"
#include "solver/run2002/moves.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using namespace zv;

namespace {

bool SameTable(const Table& a, const Table& b) {
  for (int l = 0; l <= kSlots; ++l)
    for (int k = 0; k <= kRounds; ++k)
      if (!(a[l][k] == b[l][k])) return false;
  return true;
}

// The games of a round as (host, guest), whatever their slots.
std::multiset<std::pair<int, int>> RoundGames(const Tournament& t, int k) {
  std::multiset<std::pair<int, int>> games;
  for (int l = 1; l <= kSlots; ++l)
    if (!IsEmpty(t.Schedule[l][k])) games.insert({HostOf(t.Schedule[l][k]), GuestOf(t.Schedule[l][k])});
  return games;
}

std::unique_ptr<Tournament> StartUp() {
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, ZV_DATA_DIR);
  return t;
}

class TableFile : public zvtest::TempDirTest {};

}  // namespace

TEST(TableFixtures, TheOfficialTableSavedIsTheOfficialFile) {
  auto t = StartUp();
  LoadOfficialTable(*t, ZV_DATA_DIR);
  EXPECT_EQ(FixturesText(*t), zvtest::Slurp(fs::path(ZV_DATA_DIR) / "Campeonato_2002.txt"));
}

TEST_F(TableFile, ASavedTableOpensWithTheSameGamesAndMeasures) {
  auto t = StartUp();
  // A hand-moved table: a venue flipped and an empty slot moved into the middle of round 9.
  FlipVenueByHand(*t, 3, 5);
  SwapGamesByHand(*t, 2, 9, 13, 9);
  ASSERT_TRUE(IsEmpty(t->Schedule[2][9]));
  const std::string path = (dir_ / "tabela.txt").string();
  SaveTable(*t, path);

  auto opened = StartUp();
  OpenTable(*opened, path);
  for (int k = 1; k <= kRounds; ++k) EXPECT_EQ(RoundGames(*opened, k), RoundGames(*t, k)) << "round " << k;
  EXPECT_EQ(opened->TotalDistance, t->TotalDistance);
  EXPECT_EQ(opened->NI2, t->NI2);
  EXPECT_EQ(opened->NI3, t->NI3);
  EXPECT_EQ(opened->FO, t->FO);
}

TEST_F(TableFile, ATableThatCannotBeReadLeavesTheCurrentOne) {
  std::ofstream(dir_ / "Campeonato_2002.txt", std::ios::binary)
      << "Vasco\r\n" << std::string(TextReader::kMaxLineLength + 1, 'x') << "\r\n";
  for (const std::string& from : {dir_.string(), (dir_ / "nowhere").string()}) {
    auto t = StartUp();
    const auto before = std::make_unique<Tournament>(*t);
    EXPECT_THROW(LoadOfficialTable(*t, from), Error) << from;
    EXPECT_TRUE(SameTable(t->Schedule, before->Schedule)) << from;
    EXPECT_EQ(t->FO, before->FO) << from;
    EXPECT_EQ(t->TotalDistance, before->TotalDistance) << from;
  }
}

TEST_F(TableFile, ATableWithoutClubsIsNotRunSearchedOrExported) {
  auto t = std::make_unique<Tournament>();  // times.txt never read
  EXPECT_FALSE(HasClubs(*t));
  RunHooks hooks;
  const auto refused = [](const std::function<void()>& command) {
    try {
      command();
      ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "the table holds no club (times.txt was not read)");
    }
  };
  refused([&] { RunStandard(*t, dir_.string(), hooks); });
  EXPECT_TRUE(t->StartTime.empty());
  refused([&] { ExportText(*t, ExportFormat::Csv, ZV_DATA_DIR); });
  refused([&] { ExportTable(*t, ExportFormat::RobinX, (dir_ / "x.xml").string(), ZV_DATA_DIR); });
  OptimizeRun run = StartOptimize({});
  OptimizeHooks none;
  refused([&] { Search(*t, run, none); });
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_TRUE(HasClubs(*StartUp()));
}

// Each answer is converted and checked when its box closes; Cancel stops
// the move with nothing changed and no error.
TEST(ManualMoveBoxes, EachNumberIsCheckedAtItsOwnBox) {
  struct Case {
    bool swap;
    std::vector<std::optional<std::string>> answers;
    size_t asked;
    const char* error;  // nullptr: no error
    bool moved;
  } cases[] = {
      {true, {"0"}, 1, "Rodada 0 fora da tabela (use 1 a 29)", false},
      {true, {"1", "14"}, 2, "Jogo 14 fora da tabela (use 1 a 13)", false},
      {true, {"1", "2", "30"}, 3, "Rodada 30 fora da tabela (use 1 a 29)", false},
      {true, {"1", "2", std::nullopt}, 3, nullptr, false},
      {true, {"1", "2", "3", "4"}, 4, nullptr, true},
      {false, {std::nullopt}, 1, nullptr, false},
      {false, {"5", "0"}, 2, "Jogo 0 fora da tabela (use 1 a 13)", false},
      {false, {"5", "7"}, 2, nullptr, true},
  };
  for (const Case& c : cases) {
    auto t = StartUp();
    const auto before = std::make_unique<Tournament>(*t);
    std::vector<MovePrompt> prompts;
    const AskMoveNumber ask = [&](MovePrompt p) {
      prompts.push_back(p);
      return c.answers.at(prompts.size() - 1);
    };
    bool moved = false;
    try {
      moved = c.swap ? SwapGamesAsked(*t, ask) : FlipVenueAsked(*t, ask);
      EXPECT_EQ(c.error, nullptr);
    } catch (const Error& e) {
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_STREQ(e.what(), c.error);
    }
    EXPECT_EQ(prompts.size(), c.asked);
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(!SameTable(t->Schedule, before->Schedule), c.moved);
  }
}

// The line of a number that is no number, and of a bad rule, travels with
// the error so that the desktop can name it.
TEST(ErrorLines, NumbersNameTheirLine) {
  TextReader in("12\r\n\r\n  34\r\n5x\r\n", "times.txt");
  EXPECT_EQ(in.ReadInteger(), 12);
  EXPECT_EQ(in.ReadInteger(), 34);
  try {
    in.ReadInteger();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Invalid numeric input");
    EXPECT_EQ(e.file(), "times.txt");
    EXPECT_EQ(e.line(), 4);
  }
}

// "Solução Inicial" over a club list that turned into a table (a table saved
// over it): refused, and the league, names, distances and table stay.
TEST_F(TableFile, PreparationIsAllOrNothing) {
  CopyShippedData();
  auto t = StartUp();
  FlipVenueByHand(*t, 3, 5);
  const auto before = std::make_unique<Tournament>(*t);
  zvtest::PutFile(dir_ / "times.txt", FixturesText(*t));
  EXPECT_THROW(PrepareSolution(*t, dir_.string()), Error);
  EXPECT_TRUE(SameTable(t->Schedule, before->Schedule));
  for (int i = 1; i <= kTeams; ++i) {
    EXPECT_EQ(t->TeamNames[i], before->TeamNames[i]) << i;
    for (int j = i + 1; j <= kTeams; ++j) EXPECT_EQ(t->Distances[i][j], before->Distances[i][j]) << i << " " << j;
  }
  EXPECT_EQ(t->TotalDistance, before->TotalDistance);
  EXPECT_EQ(t->FO, before->FO);
}

// A planner's table names a club on every line, in 2002 too; the 2002 table
// as played keeps its reading (an unknown name is an empty side, noticed).
TEST_F(TableFile, APlannersTableNamingNoClubIsRefusedAtTheLine) {
  auto t = StartUp();
  CopyShippedData();
  const std::string shipped = zvtest::Slurp(fs::path(ZV_DATA_DIR) / "Campeonato_2002.txt");
  const std::string gremio = "Gr\xEAmio";
  ASSERT_NE(shipped.find("\r\n" + gremio + "\r\n"), std::string::npos);
  const size_t at = shipped.find("\r\n" + gremio + "\r\n") + 2;
  const int line = int(std::count(shipped.begin(), shipped.begin() + long(at), '\n')) + 1;
  const struct {
    const char* what;
    std::string name;
    std::string message;
  } cases[] = {
      {"an unknown name", "Gremio", "no club of times.txt is named 'Gremio'"},
      {"one line in UTF-8 in a Windows-1252 file", "Gr\xC3\xAAmio",
       "no club of times.txt is named 'Gr\xC3\x83\xC2\xAAmio', which is 'Gr\xC3\xAAmio' read as UTF-8: the file "
       "mixes UTF-8 and Windows-1252; save it whole in one of them"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = shipped;
    text.replace(at, gremio.size(), c.name);
    const std::string path = (dir_ / "tabela.txt").string();
    zvtest::PutFile(path, text);
    const auto before = std::make_unique<Tournament>(*t);
    try {
      OpenTable(*t, path);
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "line " + std::to_string(line) + ": " + c.message);
      EXPECT_EQ(e.line(), line);
      EXPECT_EQ(e.file(), path);
    }
    EXPECT_TRUE(SameTable(t->Schedule, before->Schedule));

    zvtest::PutFile(dir_ / "Campeonato_2002.txt", text);
    ReadNotices notices;
    LoadOfficialTable(*t, dir_.string(), &notices);
    EXPECT_EQ(notices.unmatchedLines, std::vector<int>{line});
  }
}

// A table or an export is never written over the league's own files: the
// same name in the folder (present or not) or the same file by another path.
TEST_F(TableFile, TheLeaguesOwnFilesAreNeverWrittenOver) {
  const fs::path league = dir_ / "liga";
  fs::create_directory(league);
  for (const auto& e : fs::directory_iterator(fs::path(ZV_DATA_DIR) / "../serie-a-2024"))
    if (e.is_regular_file()) fs::copy_file(e.path(), league / e.path().filename());
  fs::create_directory(dir_ / "other");
  fs::create_hard_link(league / "times.txt", dir_ / "other" / "linked.txt");
  fs::create_symlink(league / "Estadios.txt", dir_ / "other" / "pointing.txt");
  fs::remove(league / "restricoes.txt");
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, league.string());
  const struct {
    fs::path target;
    const char* what;  // nullptr: allowed
  } cases[] = {
      {league / "times.txt", "club and distance file"},
      {league / "Estadios.txt", "stadium list"},
      {league / "liga.txt", "league file"},
      {league / "restricoes.txt", "rules file"},  // missing, still the league's
      {league / "Campeonato_2024.txt", "table as played"},
      {league / "rodadas.txt", "round dates"},
      {league / "cidades.txt", "city list"},
      {league / "." / "times.txt", "club and distance file"},
      {dir_ / "other" / "linked.txt", "club and distance file"},
      {dir_ / "other" / "pointing.txt", "stadium list"},
      {league / "tabela.txt", nullptr},
      {dir_ / "other" / "times.txt", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    if (!c.what) {
      EXPECT_NO_THROW(RefuseLeagueFile(t->league, league.string(), c.target.string()));
      continue;
    }
    try {
      RefuseLeagueFile(t->league, league.string(), c.target.string());
      ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), std::string("this is the league's ") + c.what +
                              ", which the program reads: save under another name");
      EXPECT_EQ(e.file(), c.target.string());
    }
  }
}

// A report a run or a search wrote opens as the table it holds: the same
// games and measures; a name in it that matches no club is refused at the
// report's own line.
TEST_F(TableFile, AReportOpensAsItsTable) {
  auto t = StartUp();
  FlipVenueByHand(*t, 3, 5);
  SwapGamesByHand(*t, 2, 9, 13, 9);
  const std::string report = ReportText(*t);
  const std::string path = (dir_ / "tabela120000.txt").string();
  zvtest::PutFile(path, report);
  auto opened = StartUp();
  OpenTable(*opened, path);
  for (int k = 1; k <= kRounds; ++k) EXPECT_EQ(RoundGames(*opened, k), RoundGames(*t, k)) << "round " << k;
  EXPECT_EQ(opened->TotalDistance, t->TotalDistance);
  EXPECT_EQ(opened->FO, t->FO);

  // The optimizer's best table, shipped beside the data.
  OpenTable(*opened, (fs::path(ZV_DATA_DIR) / "melhores" / "melhor-2002.txt").string());
  EXPECT_EQ(opened->TotalDistance, 265329);
  EXPECT_EQ(opened->NI2, 0);
  EXPECT_EQ(opened->NI3, 0);

  std::string spoilt = report;
  const size_t at = spoilt.find("Rodada 4\r\n\r\n") + 12;
  spoilt.insert(at, "Gremio   X   Vasco           Olimpico\r\n");
  const int line = int(std::count(spoilt.begin(), spoilt.begin() + long(at), '\n')) + 1;
  zvtest::PutFile(path, spoilt);
  try {
    OpenTable(*opened, path);
    ADD_FAILURE() << "opened";
  } catch (const Error& e) {
    EXPECT_EQ(e.line(), line);
    EXPECT_STREQ(e.what(), ("line " + std::to_string(line) + ": no club of times.txt is named 'Gremio'").c_str());
  }
  // A round the league does not have.
  std::string beyond = report;
  beyond.replace(beyond.find("Rodada 29\r\n"), 9, "Rodada 30");
  zvtest::PutFile(path, beyond);
  try {
    OpenTable(*opened, path);
    ADD_FAILURE() << "opened";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(": 'Rodada 30' is no round of the league's 29"), std::string::npos) << e.what();
  }
}
