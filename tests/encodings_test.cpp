// A league folder's text files read the same whether each was saved in
// Windows-1252 or in UTF-8: names match across the files whichever way each
// one was written, and the program keeps them as the shipped files have them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/tables.h"
#include "io/encoding.h"
#include "io/readers.h"
#include "io/rules_file.h"
#include "model/error.h"
#include "temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLeague2024 = ZV_DATA_DIR "/../serie-a-2024";

// What a folder's reading gives: the table of its first solution and its
// table as played, names, stadiums and rules.
struct Reading {
  std::vector<std::string> clubs, stadiums, rules;
  std::string initial, played;
};

class FolderEncodings : public zvtest::TempDirTest {
 protected:
  // Copies the folder's input files, those named in utf8 converted to UTF-8.
  void CopyFolder(const fs::path& from, const std::vector<std::string>& utf8, bool byteOrderMark = false) {
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    for (const auto& e : fs::directory_iterator(from)) {
      if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
      const std::string name = e.path().filename().string();
      std::string bytes = zvtest::Slurp(e.path());
      for (const std::string& u : utf8)
        if (u == name) bytes = (byteOrderMark ? "\xEF\xBB\xBF" : "") + Cp1252ToUtf8(bytes);
      zvtest::PutFile(dir_ / name, bytes);
    }
  }

  Reading Read() const {
    auto t = std::make_unique<Tournament>();
    const std::string dir = dir_.string();
    PrepareSolution(*t, dir);
    LoadStadiums(*t, (dir_ / kStadiumsFile).string());
    Reading r;
    for (int i = 1; i <= t->Teams(); ++i) r.clubs.push_back(t->TeamNames[i]);
    for (int i = 1; i <= t->Teams(); ++i) r.stadiums.push_back(t->StadiumNames[i]);
    for (const Rule& rule : LoadRulesIfPresent(*t, dir).List) r.rules.push_back(RuleText(*t, rule));
    r.initial = FixturesText(*t);
    ReadNotices notices;
    LoadOfficialTable(*t, dir, &notices);
    EXPECT_TRUE(notices.unmatchedLines.empty()) << "line " << notices.unmatchedLines.front();
    r.played = FixturesText(*t);
    return r;
  }
};

TEST_F(FolderEncodings, EachFileInEitherEncodingReadsAsTheShippedFolder) {
  const struct {
    const char* folder;
    std::vector<std::string> utf8;
  } cases[] = {
      {ZV_DATA_DIR, {"times.txt"}},
      {ZV_DATA_DIR, {"Estadios.txt"}},
      {ZV_DATA_DIR, {"Campeonato_2002.txt"}},
      {ZV_DATA_DIR, {"restricoes.txt"}},
      {ZV_DATA_DIR, {"times.txt", "restricoes.txt"}},
      {ZV_DATA_DIR, {"times.txt", "Estadios.txt", "Campeonato_2002.txt", "restricoes.txt"}},
      {kLeague2024, {"times.txt"}},
      {kLeague2024, {"Campeonato_2024.txt"}},
      {kLeague2024, {"liga.txt", "restricoes.txt"}},
      {kLeague2024, {"Estadios.txt", "Campeonato_2024.txt"}},
      {kLeague2024, {"times.txt", "Estadios.txt", "Campeonato_2024.txt", "restricoes.txt", "liga.txt"}},
  };
  for (const auto& c : cases)
    for (bool mark : {false, true}) {
      std::string what = c.folder;
      for (const std::string& f : c.utf8) what += " " + f;
      SCOPED_TRACE(what + (mark ? " (with a byte-order mark)" : ""));
      CopyFolder(c.folder, {});
      const Reading shipped = Read();
      ASSERT_FALSE(shipped.rules.empty());
      CopyFolder(c.folder, c.utf8, mark);
      Reading read;
      ASSERT_NO_THROW(read = Read());
      EXPECT_EQ(read.clubs, shipped.clubs);
      EXPECT_EQ(read.stadiums, shipped.stadiums);
      EXPECT_EQ(read.rules, shipped.rules);
      EXPECT_EQ(read.initial, shipped.initial);
      EXPECT_EQ(read.played, shipped.played);
    }
}

// A name with a character Windows-1252 lacks can be matched by no other
// file: refused at its line, nothing of the file kept.
TEST_F(FolderEncodings, ANameNoOtherFileCanSpellIsRefusedAtItsLine) {
  const struct {
    const char* file;
    std::string line;  // replaces the file's third line
  } cases[] = {
      {"times.txt", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},  // Łódź
      {"Estadios.txt", "Est\xC3\xA1\x64io \xE2\x98\x85"},  // Estádio ★
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CopyFolder(ZV_DATA_DIR, {c.file});
    std::string bytes = zvtest::Slurp(dir_ / c.file);
    size_t at = 0;
    for (int i = 0; i < 2; ++i) at = bytes.find("\r\n", at) + 2;
    bytes.replace(at, bytes.find("\r\n", at) - at, c.line);
    zvtest::PutFile(dir_ / c.file, bytes);
    try {
      Read();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), (dir_ / c.file).string());
      EXPECT_EQ(e.line(), 3);
      EXPECT_EQ(std::string(e.what()), "line 3: '" + c.line +
                                           "' holds a character that Windows-1252 lacks, so no other file "
                                           "can name it; write it without that character");
    }
  }
}

}  // namespace
}  // namespace zv
