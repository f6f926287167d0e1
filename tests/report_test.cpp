// Tests of the run report: its file name, its exact bytes, and writing it
// next to the stadium list, replacing an earlier day's report only when complete.
#include "io/report.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/error.h"
#include "file_size_limit.h"
#include "temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

std::tm Clock(int h, int m, int s) {
  // The braces set the fields not given below, the date among them, to zero.
  std::tm c{};
  c.tm_hour = h;
  c.tm_min = m;
  c.tm_sec = s;
  return c;
}

TEST(ReportFileName, SixDigitsFromTheEndTimeOrTheClock) {
  // The end time is used when hour, minute and second have two digits each; otherwise the name
  // comes from the clock. "02:31:05 PM" stays 023105, with no change to 24 hours, but "2:31:05 PM"
  // has a one-digit hour and gives the clock's 143105. In the first two cases the clock differs
  // from the end time, which shows that it is not used there.
  const struct {
    const char* endTime;
    std::tm clock;
    const char* name;
  } cases[] = {
      {"14:09:58", Clock(1, 2, 3), "tabela140958.txt"},
      {"14.09.58", Clock(1, 2, 3), "tabela140958.txt"},
      {"02:31:05 PM", Clock(14, 31, 5), "tabela023105.txt"},
      {"9:05:07", Clock(9, 5, 7), "tabela090507.txt"},
      {"2:31:05 PM", Clock(14, 31, 5), "tabela143105.txt"},
      {"14:09", Clock(14, 9, 0), "tabela140900.txt"},
      {"", Clock(0, 0, 0), "tabela000000.txt"},
      {"ab:cd:ef", Clock(23, 59, 59), "tabela235959.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportFileName(c.endTime, c.clock), c.name) << c.endTime;
}

// Sets up a small finished run of four clubs with two games in round 1. Expected() builds the
// matching report text, so a test that changes a measure of the header has to look for its own
// lines instead.
class ReportTest : public zvtest::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const char* clubs[] = {"Azul", "Verde", "Ouro", "Prata"};
    const char* stadiums[] = {"Arena Azul", "Estadio Verde", "Arena Ouro", "Estadio Prata"};
    for (int i = 1; i <= 4; ++i) {
      t_->TeamNames[i] = clubs[i - 1];
      t_->StadiumNames[i] = stadiums[i - 1];
      // The same names as in t_, so reading this file as Estadios.txt changes no stadium.
      stadiumFile_ += std::string(stadiums[i - 1]) + "\r\n";
    }
    t_->StartTime = "14:02:31";
    t_->EndTime = "14:09:58";
    t_->NI2 = 0;
    t_->NI3 = 2;
    t_->SavedDistance = 386412;
    t_->FO = 20386412;
    t_->Schedule[1][1] = {1, 2};
    // A negative TeamA means that the game is at the other club's venue: club 4 is the host and
    // the line reads "Prata   X   Ouro".
    t_->Schedule[2][1] = {-3, 4};
  }
  void TearDown() override {
    // The locale belongs to the whole process. Left at pt_BR, it would put a comma into the
    // numbers of later tests.
    std::setlocale(LC_NUMERIC, "C");
    TempDirTest::TearDown();
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Put(const std::string& name, const std::string& bytes) const { zvtest::PutFile(Path(name), bytes); }
  std::string Get(const std::string& name) const { return zvtest::Slurp(Path(name)); }
  // The four lines of a round, with no game lines.
  static std::string RoundHeader(int round) {
    return "\r\n" + std::string(39, '-') + "\r\nRodada " + std::to_string(round) + "\r\n\r\n";
  }
  static std::string EmptyRounds(int from) {
    std::string out;
    // A round without games still has its header in the report, so the headers run on to the last
    // round.
    for (int k = from; k <= kRounds; ++k) out += RoundHeader(k);
    return out;
  }
  // The part of every report before the first round with the example's measures.
  static std::string ExampleHeader(const std::string& alfa) {
    // alfa is a parameter because its decimal separator follows the locale. The \xE2 is one byte,
    // not a UTF-8 sequence.
    return "Inicio:  14:02:31\r\n"
           "Termino: 14:09:58\r\n"
           "FO_temp: 20386412\r\n"
           "Dist\xE2ncia total percorrida: 386412  km\r\n"
           "NI2: 0\r\n"
           "NI3: 2\r\n"
           "Alfa: " + alfa + "\r\n"
           "T0: 1600\r\n"
           "SAmax: 3300\r\n"
           "===============================\r\n"
           "TABELA DO ZIDIZUZADE DEVIRUZERA\r\n"
           "\r\n";
  }
  // The report text with the example's header and the given game lines in round 1.
  static std::string Expected(const std::string& round1Games, const std::string& alfa = "0.95") {
    return ExampleHeader(alfa) + RoundHeader(1) + round1Games + EmptyRounds(2);
  }

  std::string stadiumFile_;
  std::unique_ptr<Tournament> t_ = std::make_unique<Tournament>();
};

TEST_F(ReportTest, ExampleBytesWithTheLocaleSeparator) {
  std::string alfa = "0,95";
  // setlocale returns null and changes nothing when the system lacks this locale; the test then
  // checks the text with a point.
  if (!std::setlocale(LC_NUMERIC, "pt_BR.UTF-8")) alfa = "0.95";  // no comma locale here
  EXPECT_EQ(ReportText(*t_), Expected("Azul   X   Verde           Arena Azul\r\n"
                                      "Prata   X   Ouro           Estadio Prata\r\n",
                                      alfa));
}

TEST_F(ReportTest, GameLinesPutTheHostFirst) {
  ClearSchedule(*t_);
  t_->TeamNames[5] = "Cinco";
  t_->TeamNames[9] = "Nove";
  // The literal is split because a hex escape takes in as many hex digits as follow, and the d of
  // "dio" is one.
  t_->StadiumNames[9] = "Est\xE1" "dio Nove";
  // Host 9, guest 5, stadium of club 9. Lines come in slot order and the empty slots between 1, 4
  // and 13 give none.
  t_->Schedule[1][1] = {-5, 9};
  t_->Schedule[4][1] = {0, 3};  // TeamA 0: a game of club 3 at no club's venue
  t_->Schedule[13][1] = {2, 1};
  EXPECT_EQ(ReportText(*t_), Expected("Nove   X   Cinco           Est\xE1" "dio Nove\r\n"
                                      "(sem time)   X   Ouro           \r\n"
                                      "Verde   X   Azul           Estadio Verde\r\n"));
}

TEST_F(ReportTest, SidesThatAreNoClubStillGetALine) {
  ClearSchedule(*t_);
  // A side that is 0, above 26 or otherwise no club prints "(sem time)", and a host that is no
  // club has no stadium. The sign of TeamA still decides the sides: {3, 0} has club 3 as host,
  // {-3, 0} has it as guest.
  t_->Schedule[1][1] = {3, 0};
  t_->Schedule[2][1] = {-3, 0};
  t_->Schedule[3][1] = {27, -1};
  // The one negative value whose opposite does not fit in 32 bits. It still counts as negative, so
  // club 2 is the host.
  t_->Schedule[4][1] = {INT32_MIN, 2};
  EXPECT_EQ(ReportText(*t_), Expected("Ouro   X   (sem time)           Arena Ouro\r\n"
                                      "(sem time)   X   Ouro           \r\n"
                                      "(sem time)   X   (sem time)           \r\n"
                                      "Verde   X   (sem time)           Estadio Verde\r\n"));
}

TEST_F(ReportTest, MeasuresAndLastRound) {
  ClearSchedule(*t_);
  t_->NI2 = -3;
  // Expected as "1.5E-6": a capital E and no padding of the exponent, where printf's %g would give
  // "1.5e-06".
  t_->FO = 1.5e-6;
  t_->SavedDistance = 0;
  t_->Schedule[13][kRounds] = {4, 1};
  std::string text = ReportText(*t_);
  EXPECT_NE(text.find("\r\nFO_temp: 1.5E-6\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nDist\xE2ncia total percorrida: 0  km\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nNI2: -3\r\n"), std::string::npos);
  const std::string tail = "Rodada 29\r\n\r\nPrata   X   Azul           Estadio Prata\r\n";
  // Must be an ASSERT: with a shorter text the subtraction below would wrap around and substr
  // would throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// Another league's own counts follow NI3, each where the league has that rule
// and in the order the measure lines give them; 2002 has none of them.
TEST_F(ReportTest, ALeaguesOwnCountsFollowNI3WhereItHasThem) {
  // The counts are nonzero in all three cases, so it is the league that decides which lines
  // appear, not the values.
  t_->HomeRunExcess = 1;
  t_->Repeats = 2;
  t_->SameVenuePairs = 3;
  t_->UnmirroredRounds = 4;
  League every = League2002(), pairsOnly = League2002();
  every.Clubs = pairsOnly.Clubs = 4;
  every.Turns = pairsOnly.Turns = 2;
  // Four clubs meeting twice play 2 * 3 = 6 rounds. pairsOnly differs from 2002 in these three
  // numbers alone, which is enough for SameVenuePairs; the other counts need the rules set on
  // every below.
  every.Rounds = pairsOnly.Rounds = 6;
  every.Mirrored = true;
  every.MaxHomeRun = 2;
  every.NoRepeat = true;
  const struct {
    League league;
    const char* lines;
  } cases[] = {
      {League2002(), "NI3: 2\r\nAlfa: "},
      {every, "NI3: 2\r\nHomeRunExcess: 1\r\nRepeats: 2\r\nSameVenuePairs: 3\r\nUnmirroredRounds: 4\r\nAlfa: "},
      {pairsOnly, "NI3: 2\r\nSameVenuePairs: 3\r\nAlfa: "},
  };
  for (const auto& c : cases) {
    t_->league = c.league;
    // Each text runs from NI3 to "Alfa: ", so an extra, missing or misplaced line between them
    // breaks the match.
    EXPECT_NE(ReportText(*t_).find(c.lines), std::string::npos) << c.lines;
  }
}

TEST_F(ReportTest, WriteReadsStadiumsAndReplacesAnOlderReport) {
  Put("tabela140958.txt", "an older report of the same time of day");
  // Written two days ago: a report of an earlier day is replaced.
  fs::last_write_time(Path("tabela140958.txt"),
                      fs::last_write_time(Path("tabela140958.txt")) - std::chrono::hours(48));
  Put("Estadios.txt", "Arena Nova\r\n");  // only club 1; the rest keep theirs
  // The file has no line for club 2, so this empty name survives the reading and the line of the
  // game {2, 3} ends after the blanks.
  t_->StadiumNames[2] = "";
  t_->Schedule[3][1] = {2, 3};
  // The result is the bare file name, without the directory. The end time 14:09:58 decides it and
  // the clock given here plays no part.
  EXPECT_EQ(WriteReport(*t_, dir_.string(), Clock(1, 2, 3)), "tabela140958.txt");
  EXPECT_EQ(t_->StadiumNames[1], "Arena Nova");
  EXPECT_EQ(Get("tabela140958.txt"), Expected("Azul   X   Verde           Arena Nova\r\n"
                                              "Prata   X   Ouro           Estadio Prata\r\n"
                                              "Verde   X   Ouro           \r\n"));

  // A change shows in the next report; ending in the same second, it keeps
  // the first one and takes the next free name.
  Put("Estadios.txt", "Arena Azul 2\r\n");
  EXPECT_EQ(WriteReport(*t_, dir_.string(), Clock(1, 2, 3)), "tabela140958-2.txt");
  EXPECT_NE(Get("tabela140958-2.txt").find("Azul   X   Verde           Arena Azul 2\r\n"),
            std::string::npos);
  EXPECT_NE(Get("tabela140958.txt").find("Azul   X   Verde           Arena Nova\r\n"),
            std::string::npos);
  // The exact list also shows that writing leaves no helper file behind.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Estadios.txt", "tabela140958-2.txt",
                                                 "tabela140958.txt"}));
  EXPECT_FALSE(ReportRenamed("tabela140958.txt"));
  EXPECT_TRUE(ReportRenamed("tabela140958-2.txt"));
}

TEST_F(ReportTest, MissingStadiumFileWritesNoReport) {
  try {
    WriteReport(*t_, dir_.string(), Clock(1, 2, 3));
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "File not found");
    EXPECT_EQ(e.file(), Path("Estadios.txt"));
  }
  // The stadium list is read before anything is written, so a failure there leaves the directory
  // as it was.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(ReportTest, DirectoryAtTheReportNameTakesTheNextName) {
  Put("Estadios.txt", "Arena Nova\r\n");
  // A directory cannot be replaced by a report, so the name counts as taken and the number 2 is
  // added.
  fs::create_directory(Path("tabela140958.txt"));
  EXPECT_EQ(WriteReport(*t_, dir_.string(), Clock(1, 2, 3)), "tabela140958-2.txt");
  EXPECT_TRUE(fs::is_directory(Path("tabela140958.txt")));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Estadios.txt", "tabela140958-2.txt", "tabela140958.txt"}));
}

TEST_F(ReportTest, FailedWriteKeepsTheOlderReport) {
  // A file-size limit makes the write fail part-way, even for root.
  Put("Estadios.txt", stadiumFile_);
  Put("tabela140958.txt", "old");
  {
    // The inner block lifts the limit before the checks that follow. The 29 round headers, 55 or
    // 56 bytes each, alone come to more than 1,500 bytes, so the write is sure to hit it.
    zvtest::FileSizeLimit limit(512);  // far below any report
    // Without a working limit the write would succeed and the test would prove nothing.
    ASSERT_TRUE(limit.active());
    EXPECT_THROW(WriteReport(*t_, dir_.string(), Clock(1, 2, 3)), Error);
  }
  EXPECT_EQ(Get("tabela140958.txt"), "old");
  // Neither a cut-off report nor a second name may remain after the failure.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Estadios.txt", "tabela140958.txt"}));
}

TEST_F(ReportTest, ReadOnlyDirectoryKeepsTheOlderReport) {
  Put("Estadios.txt", stadiumFile_);
  Put("tabela140958.txt", "old");
  // Reading and listing still work, so Estadios.txt loads and the error comes from creating the
  // report.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  if (access(dir_.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not deny writes here (root)";
  try {
    WriteReport(*t_, dir_.string(), Clock(1, 2, 3));
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Access denied");
    EXPECT_EQ(e.file(), Path("tabela140958.txt"));
  }
  EXPECT_EQ(Get("tabela140958.txt"), "old");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Estadios.txt", "tabela140958.txt"}));
}

}  // namespace
}  // namespace zv
