// Tests of the three readers: club names and distances, the official table
// and the stadium list, each against files written into a scratch directory.
#include "io/readers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/error.h"
#include "temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// "C" and 7 give "C7". (Built by appending: GCC 12 warns falsely on
// literal + std::string temporaries.)
std::string Numbered(const char* prefix, int n) {
  std::string s = prefix;
  s += std::to_string(n);
  return s;
}

class ReaderTest : public zvtest::TempDirTest {
 protected:
  std::string Write(const std::string& bytes, const std::string& name = "in.txt") {
    std::string path = (dir_ / name).string();
    zvtest::PutFile(path, bytes);
    return path;
  }
  // Lines joined with CR LF, each line ended.
  static std::string Crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
  }
  template <class F>
  static void ExpectError(F&& f, const std::string& message, const std::string& file) {
    try {
      f();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), message);
      EXPECT_EQ(e.file(), file);
    }
  }

  std::unique_ptr<Tournament> t_ = std::make_unique<Tournament>();
};

// ---- club names and distances ----

class LoadTeamsTest : public ReaderTest {
 protected:
  // Leaves something in every name and distance so that clearing shows.
  void Dirty() {
    for (int i = 1; i <= kTeams; ++i) {
      t_->TeamNames[i] = "old";
      for (int j = i + 1; j <= kTeams; ++j) t_->Distances[i][j] = 999;
    }
  }
  // Every name and distance beyond the expected ones is empty or 0.
  void ExpectOnly(const std::vector<std::string>& names,
                  const std::vector<std::vector<int32_t>>& upper) {
    for (int i = 1; i <= kTeams; ++i) {
      SCOPED_TRACE(Numbered("club ", i));
      size_t idx = static_cast<size_t>(i - 1);
      EXPECT_EQ(t_->TeamNames[i], idx < names.size() ? names[idx] : "");
      for (int j = 1; j <= kTeams; ++j) {
        int32_t want = 0;
        if (j > i && idx < upper.size() && static_cast<size_t>(j - i - 1) < upper[idx].size())
          want = upper[idx][static_cast<size_t>(j - i - 1)];
        EXPECT_EQ(t_->Distances[i][j], want) << "column " << j;
      }
    }
  }
};

TEST_F(LoadTeamsTest, FourClubExample) {
  Dirty();
  ReadNotices notices;
  std::string path = Write(Crlf({"Alfa", "Beta", "Gama", "Delta", "", "120", "300", "450 km",
                                 "210", "380", "95", "ignored 1", "ignored 2"}));
  LoadTeams(*t_, path, &notices);
  ExpectOnly({"Alfa", "Beta", "Gama", "Delta"}, {{120, 300, 450}, {210, 380}, {95}});
  EXPECT_EQ(notices.file, path);
  EXPECT_FALSE(notices.bareLineFeeds);
}

TEST_F(LoadTeamsTest, ValuesSkipBlanksAndEmptyLines) {
  LoadTeams(*t_, Write(Crlf({"A", "B", "C", "", "", "\t 5", "", "  6 7", "8"})));
  ExpectOnly({"A", "B", "C"}, {{5, 6}, {8}});
}

TEST_F(LoadTeamsTest, ShortFilesGiveEmptyNamesAndZeroDistances) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> names;
  } cases[] = {
      {"first line empty: no names, values never read", Crlf({"", "120", "300"}), {}},
      {"empty file", "", {}},
      {"names then end of file", "Alfa\r\nBeta\r\nGama\r\nDelta", {"Alfa", "Beta", "Gama", "Delta"}},
      {"byte 26 ends the names", std::string("Alfa\r\nBeta\r\n\x1A\r\n5\r\n"), {"Alfa", "Beta"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Dirty();
    LoadTeams(*t_, Write(c.bytes));
    ExpectOnly(c.names, {});
  }
}

TEST_F(LoadTeamsTest, BadValueKeepsWhatWasReadBefore) {
  std::string path = Write(Crlf({"Alfa", "Beta", "Gama", "", "10", "12.5", "30"}));
  ExpectError([&] { LoadTeams(*t_, path); }, "Invalid numeric input", path);
  ExpectOnly({"Alfa", "Beta", "Gama"}, {{10}});
}

TEST_F(LoadTeamsTest, MissingFileLeavesEverythingCleared) {
  Dirty();
  std::string path = (dir_ / "times.txt").string();
  ReadNotices notices;
  ExpectError([&] { LoadTeams(*t_, path, &notices); }, "File not found", path);
  ExpectOnly({}, {});
  EXPECT_EQ(notices.file, path);
}

// Three names of the 2002 league's 26: the notice says how many are short of how many.
TEST_F(LoadTeamsTest, ShortNameListIsNoticedWithTheLeaguesCount) {
  ReadNotices notices;
  LoadTeams(*t_, Write(Crlf({"Alfa", "Beta", "Gama", "", "1", "2", "3"})), &notices);
  EXPECT_EQ(notices.missingNames, 23);
  EXPECT_EQ(notices.namesExpected, 26);
}

TEST_F(LoadTeamsTest, NamesAreKeptByteForByte) {
  LoadTeams(*t_, Write(Crlf({"Alfa ", "   ", "S\xE3o Paulo", "", "1", "2", "3"})));
  ExpectOnly({"Alfa ", "   ", "S\xE3o Paulo"}, {{1, 2}, {3}});
}

// The names are kept when a later number is bad, so the notice of an LF in
// one of them must be given too.
TEST_F(LoadTeamsTest, BadValueStillNoticesLineFeedsInNamesKept) {
  std::string path = Write("Al\nfa\r\nBeta\r\nGama\r\n\r\n10\r\n12.5\r\n");
  ReadNotices notices;
  ExpectError([&] { LoadTeams(*t_, path, &notices); }, "Invalid numeric input", path);
  ExpectOnly({"Al\nfa", "Beta", "Gama"}, {{10}});
  EXPECT_TRUE(notices.bareLineFeeds);
}

TEST_F(LoadTeamsTest, LineFeedOnlyFileIsOneName) {
  ReadNotices notices;
  LoadTeams(*t_, Write("Alfa\nBeta\n\n120\n"), &notices);
  ExpectOnly({"Alfa\nBeta\n\n120\n"}, {});
  EXPECT_TRUE(notices.bareLineFeeds);
}

TEST_F(LoadTeamsTest, FullFileAndLoadingTwiceGiveTheSameTables) {
  std::vector<std::string> lines, names;
  std::vector<std::vector<int32_t>> upper(kTeams);
  for (int i = 1; i <= kTeams; ++i) names.push_back(Numbered("Clube ", i));
  lines = names;
  lines.push_back("");
  for (int i = 1; i <= kTeams; ++i)
    for (int j = i + 1; j <= kTeams; ++j) {
      upper[static_cast<size_t>(i - 1)].push_back(i * 100 + j);
      lines.push_back(std::to_string(i * 100 + j));
    }
  std::string path = Write(Crlf(lines));
  LoadTeams(*t_, path);
  ExpectOnly(names, upper);
  LoadTeams(*t_, path);
  ExpectOnly(names, upper);
}

TEST_F(LoadTeamsTest, MoreThanTwentySixNamesAreRefused) {
  Dirty();
  std::vector<std::string> lines;
  for (int i = 1; i <= kTeams + 1; ++i) lines.push_back(Numbered("Clube ", i));
  lines.push_back("");
  lines.push_back("5");
  std::string path = Write(Crlf(lines));
  ExpectError([&] { LoadTeams(*t_, path); }, "more than 26 club names (the limit is 26)", path);
  ExpectOnly({}, {});
}

// ---- the official table ----

class ReferenceTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    for (int i = 1; i <= kTeams; ++i) t_->TeamNames[i] = Numbered("C", i);
  }
  // Names of clubs first..last, one line each.
  static std::vector<std::string> Clubs(int first, int last) {
    std::vector<std::string> v;
    for (int i = first; i <= last; ++i) v.push_back(Numbered("C", i));
    return v;
  }
  static std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  GameSlot At(int slot, int round) const { return t_->Schedule[slot][round]; }
  void ExpectEmptyExcept(const std::vector<std::pair<int, int>>& filled) const {
    for (int l = 1; l <= kSlots; ++l)
      for (int k = 1; k <= kRounds; ++k) {
        bool isFilled = false;
        for (auto [fl, fk] : filled) isFilled = isFilled || (fl == l && fk == k);
        if (!isFilled) {
          EXPECT_EQ(At(l, k), GameSlot{}) << "slot " << l << " round " << k;
        }
      }
  }
};

TEST_F(ReferenceTest, FourClubExample) {
  t_->TeamNames[1] = "Alfa";
  t_->TeamNames[2] = "Beta";
  t_->TeamNames[3] = "Gama";
  t_->TeamNames[4] = "Delta";
  ReadNotices notices;
  std::string path = Write(Crlf({"Alfa", "Beta", "Gama", "Delta", "", "Delta", "Alfa", "Beta", "Gama"}));
  LoadReferenceTable(*t_, path, &notices);
  EXPECT_EQ(At(1, 1), (GameSlot{1, 2}));
  EXPECT_EQ(At(2, 1), (GameSlot{3, 4}));
  EXPECT_EQ(At(1, 2), (GameSlot{4, 1}));
  EXPECT_EQ(At(2, 2), (GameSlot{2, 3}));
  ExpectEmptyExcept({{1, 1}, {2, 1}, {1, 2}, {2, 2}});
  EXPECT_EQ(notices.file, path);
  EXPECT_TRUE(notices.unmatchedLines.empty());
  EXPECT_EQ(notices.droppedLines, 0);

  LoadReferenceTable(*t_, path);  // a second load gives the same table
  EXPECT_EQ(At(1, 2), (GameSlot{4, 1}));
  ExpectEmptyExcept({{1, 1}, {2, 1}, {1, 2}, {2, 2}});
}

TEST_F(ReferenceTest, FullAndShortBlocks) {
  LoadReferenceTable(*t_, Write(Crlf(Join(Join(Clubs(1, 26), {""}), Clubs(1, 20)))));
  for (int l = 1; l <= kSlots; ++l) EXPECT_EQ(At(l, 1), (GameSlot{2 * l - 1, 2 * l})) << l;
  for (int l = 1; l <= 10; ++l) EXPECT_EQ(At(l, 2), (GameSlot{2 * l - 1, 2 * l})) << l;
  for (int l = 11; l <= kSlots; ++l) EXPECT_EQ(At(l, 2), GameSlot{}) << l;
}

TEST_F(ReferenceTest, CellsNotReachedAreUntouched) {
  // The reader writes only what the file reaches; it does not clear.
  t_->Schedule[3][1] = {7, 8};
  t_->Schedule[1][2] = {9, 10};
  t_->SavedSchedule[1][1] = {5, 6};
  LoadReferenceTable(*t_, Write(Crlf({"C1", "C2", "C3"})));
  EXPECT_EQ(At(1, 1), (GameSlot{1, 2}));
  EXPECT_EQ(At(2, 1), (GameSlot{3, 0}));
  EXPECT_EQ(At(3, 1), (GameSlot{7, 8}));
  EXPECT_EQ(At(1, 2), (GameSlot{9, 10}));
  EXPECT_EQ(t_->SavedSchedule[1][1], (GameSlot{5, 6}));
}

TEST_F(ReferenceTest, UnmatchedNamesAreStoredAsZeroAndListed) {
  t_->TeamNames[1] = "Alfa";
  ReadNotices notices;
  LoadReferenceTable(*t_, Write(Crlf({"alfa", "Alfa ", "", "Alfa", "ALFA", "C2", " C3"})), &notices);
  EXPECT_EQ(At(1, 1), (GameSlot{0, 0}));
  EXPECT_EQ(At(1, 2), (GameSlot{1, 0}));
  EXPECT_EQ(At(2, 2), (GameSlot{2, 0}));
  EXPECT_EQ(notices.unmatchedLines, (std::vector<int>{1, 2, 5, 7}));
}

TEST_F(ReferenceTest, DuplicateNamesGiveTheLowerNumber) {
  t_->TeamNames[5] = "Dup";
  t_->TeamNames[9] = "Dup";
  EXPECT_EQ(FindTeam(*t_, "Dup"), 5);
  LoadReferenceTable(*t_, Write(Crlf({"C1", "Dup"})));
  EXPECT_EQ(At(1, 1), (GameSlot{1, 5}));
}

TEST_F(ReferenceTest, EmptyLinesAdvanceTheRound) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> filled;  // {slot, round} holding C1 x C2
  } cases[] = {
      {"two empty lines leave a round empty", {"C1", "C2", "", "", "C1", "C2"}, {{1, 1}, {1, 3}}},
      {"empty first line starts in round 2", {"", "C1", "C2"}, {{1, 2}}},
      {"empty line at the end has no effect", {"C1", "C2", ""}, {{1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearSchedule(*t_);
    LoadReferenceTable(*t_, Write(Crlf(c.lines)));
    for (auto [l, k] : c.filled) EXPECT_EQ(At(l, k), (GameSlot{1, 2}));
    ExpectEmptyExcept(c.filled);
  }
}

TEST_F(ReferenceTest, OddBlockShiftsTheSidesOfTheNextOne) {
  // 25 lines, then 24: the alternation of host and guest runs on.
  LoadReferenceTable(*t_, Write(Crlf(Join(Join(Clubs(1, 25), {""}), Clubs(1, 24)))));
  EXPECT_EQ(At(12, 1), (GameSlot{23, 24}));
  EXPECT_EQ(At(13, 1), (GameSlot{25, 0}));
  EXPECT_EQ(At(1, 2), (GameSlot{0, 1}));
  for (int l = 2; l <= 12; ++l) EXPECT_EQ(At(l, 2), (GameSlot{2 * l - 2, 2 * l - 1})) << l;
  EXPECT_EQ(At(13, 2), (GameSlot{24, 0}));
}

TEST_F(ReferenceTest, LinesBeyondTheTableAreDroppedAndCounted) {
  std::vector<std::string> pastLastRound = {"C1", "C2"};
  for (int k = 1; k < kRounds; ++k) pastLastRound.push_back("");
  pastLastRound = Join(pastLastRound, {"C3", "C4", "", "C5", "C6", "", "", "C7"});
  const struct {
    const char* what;
    std::vector<std::string> lines;
    int dropped;
  } cases[] = {
      {"block of 28 lines", Join(Clubs(1, 26), {"C1", "C2"}), 2},
      {"26 lines after an odd block", Join(Join(Clubs(1, 3), {""}), Clubs(1, 26)), 1},
      {"names after the 29th empty line", pastLastRound, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearSchedule(*t_);
    ReadNotices notices;
    LoadReferenceTable(*t_, Write(Crlf(c.lines)), &notices);
    EXPECT_EQ(notices.droppedLines, c.dropped);
  }
  // The last file: round 29 is filled and nothing spilled into another cell.
  EXPECT_EQ(At(1, 1), (GameSlot{1, 2}));
  EXPECT_EQ(At(1, kRounds), (GameSlot{3, 4}));
  ExpectEmptyExcept({{1, 1}, {1, kRounds}});
}

TEST_F(ReferenceTest, FullBlockAfterAnOddOneEndsAtTheLastSlot) {
  LoadReferenceTable(*t_, Write(Crlf(Join(Join(Clubs(1, 3), {""}), Clubs(1, 26)))));
  EXPECT_EQ(At(1, 2), (GameSlot{0, 1}));
  EXPECT_EQ(At(13, 2), (GameSlot{24, 25}));
}

TEST_F(ReferenceTest, LastLineWithoutLineEndAndMissingFile) {
  LoadReferenceTable(*t_, Write("C1\r\nC2"));
  EXPECT_EQ(At(1, 1), (GameSlot{1, 2}));
  std::string path = (dir_ / "Campeonato_2002.txt").string();
  ExpectError([&] { LoadReferenceTable(*t_, path); }, "File not found", path);
}

// ---- stadiums ----

class StadiumTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    SetOldNames();
  }
  void SetOldNames() {
    for (int i = 1; i <= kTeams; ++i) t_->StadiumNames[i] = Numbered("old ", i);
  }
};

TEST_F(StadiumTest, LinesFillFromTheFirstClubAndTheRestKeepTheirNames) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> read;
  } cases[] = {
      {"three lines", Crlf({"Arena A", " B ", "C"}), {"Arena A", " B ", "C"}},
      {"an empty line keeps later positions", Crlf({"A", "", "C"}), {"A", "", "C"}},
      {"last line without line end", "A\r\nB", {"A", "B"}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetOldNames();
    LoadStadiums(*t_, Write(c.bytes));
    for (int i = 1; i <= kTeams; ++i) {
      size_t idx = static_cast<size_t>(i - 1);
      EXPECT_EQ(t_->StadiumNames[i], idx < c.read.size() ? c.read[idx] : Numbered("old ", i))
          << "club " << i;
    }
  }
}

TEST_F(StadiumTest, LinesPastTheTwentySixthAreIgnored) {
  std::vector<std::string> lines;
  for (int i = 1; i <= kTeams + 4; ++i) lines.push_back(Numbered("S", i));
  ReadNotices notices;
  LoadStadiums(*t_, Write(Crlf(lines)), &notices);
  for (int i = 1; i <= kTeams; ++i) EXPECT_EQ(t_->StadiumNames[i], Numbered("S", i));
  EXPECT_EQ(notices.droppedLines, 4);
}

TEST_F(StadiumTest, MissingFileChangesNothing) {
  std::string path = (dir_ / "Estadios.txt").string();
  ExpectError([&] { LoadStadiums(*t_, path); }, "File not found", path);
  EXPECT_EQ(t_->StadiumNames[1], "old 1");
}

}  // namespace
}  // namespace zv
