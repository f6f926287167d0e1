// The clubs' calendars of a league of two mirrored turns: one UID per game,
// the turn it belongs to named in it, the time of writing as DTSTAMP.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "commands/tables.h"
#include "export/writers.h"
#include "io/readers.h"
#include "temp_dir.h"

namespace zv {
namespace {

class Calendars : public zvtest::TempDirTest {};

// The value of each "NAME:" line of an unfolded calendar, in order.
std::vector<std::string> Values(std::string text, const std::string& name) {
  for (size_t at; (at = text.find("\r\n ")) != std::string::npos;) text.erase(at, 3);
  std::vector<std::string> values;
  for (size_t at = text.find("\r\n" + name + ":"); at != std::string::npos; at = text.find("\r\n" + name + ":", at + 1)) {
    const size_t from = at + name.size() + 3;
    values.push_back(text.substr(from, text.find("\r\n", from) - from));
  }
  return values;
}

TEST_F(Calendars, EachGameOfTwoTurnsHasItsOwnUidAndTheTimeOfWriting) {
  const std::string league = std::string(ZV_DATA_DIR) + "/../serie-a-2024";
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, league);
  LoadOfficialTable(*t, league);
  LoadStadiums(*t, league + "/Estadios.txt");
  const std::time_t written = 1754006400;  // 2025-08-01 00:00:00 UTC
  const std::vector<std::string> files = ExportIcs(*t, (dir_ / "cal").string(), written);
  ASSERT_EQ(files.size(), 20u);
  std::map<std::string, std::string> summaryOf;  // UID -> the game, the same in both calendars
  for (const std::string& file : files) {
    const std::string text = zvtest::Slurp(file);
    const std::vector<std::string> uids = Values(text, "UID"), summaries = Values(text, "SUMMARY");
    ASSERT_EQ(uids.size(), 38u) << file;
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 38u) << file;
    for (size_t i = 0; i < uids.size(); ++i) {
      EXPECT_EQ(summaryOf.emplace(uids[i], summaries[i]).first->second, summaries[i]) << uids[i];
      // Rounds 1-19 are the first turn, 20-38 the mirrored second.
      EXPECT_NE(uids[i].find(i < 19 ? "-t1@" : "-t2@"), std::string::npos) << uids[i];
      EXPECT_EQ(uids[i].rfind("2024-campeonato-brasileiro-serie-a-2024-", 0), 0u) << uids[i];
    }
    for (const std::string& stamp : Values(text, "DTSTAMP")) EXPECT_EQ(stamp, "20250801T000000Z");
    for (const std::string& sequence : Values(text, "SEQUENCE")) EXPECT_EQ(sequence, "0");
  }
  EXPECT_EQ(summaryOf.size(), 380u);
}

}  // namespace
}  // namespace zv
