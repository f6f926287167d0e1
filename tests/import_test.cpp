// "import robinx": a travelling tournament instance made into a league folder
// that every step reads, a solution kept as its table as played, and each
// kind of file the import cannot take refused whole, naming why.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "commands/export.h"
#include "commands/import.h"
#include "commands/tables.h"
#include "io/league_file.h"
#include "model/error.h"
#include "model/evaluate.h"
#include "solver/bound/league_bound.h"
#include "temp_dir.h"

namespace {

using namespace zv;

// Four teams on a line, one apart: the instance's parts, put together per case.
std::string Instance(const std::string& constraints, const std::string& distanceOf01 = "1",
                     const std::string& prolog = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {
  std::string d;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      std::string dist = std::to_string(a > b ? a - b : b - a);
      if (a == 0 && b == 1) dist = distanceOf01;
      d += "<distance dist=\"" + dist + "\" team1=\"" + std::to_string(a) + "\" team2=\"" + std::to_string(b) + "\"/>";
    }
  std::string teams, slots;
  for (int i = 0; i < 4; ++i)
    teams += "<team id=\"" + std::to_string(i) + "\" league=\"0\" name=\"T" + std::to_string(i) + "\" teamGroups=\"0\"/>";
  for (int i = 0; i < 6; ++i) slots += "<slot id=\"" + std::to_string(i) + "\" name=\"Slot" + std::to_string(i) + "\"/>";
  return prolog + "<Instance><MetaData><InstanceName>LINE4</InstanceName></MetaData><Structure><Format leagueIds=\"0\">"
         "<numberRoundRobin>2</numberRoundRobin><compactness>C</compactness></Format></Structure>"
         "<Data><Distances>" + d + "</Distances></Data><Resources><Teams>" + teams + "</Teams><Slots>" + slots +
         "</Slots></Resources><Constraints><CapacityConstraints>"
         "<CA3 intp=\"4\" max=\"3\" min=\"0\" mode1=\"H\" mode2=\"GAMES\" penalty=\"1\" teamGroups1=\"0\" teamGroups2=\"0\" type=\"HARD\"/>"
         "<CA3 intp=\"4\" max=\"3\" min=\"0\" mode1=\"A\" mode2=\"GAMES\" penalty=\"1\" teamGroups1=\"0\" teamGroups2=\"0\" type=\"HARD\"/>"
         "</CapacityConstraints><SeparationConstraints><SE1 max=\"10\" min=\"1\" penalty=\"1\" teamGroups=\"0\" type=\"HARD\"/>"
         "</SeparationConstraints>" + constraints + "</Constraints></Instance>";
}

class Import : public zvtest::TempDirTest {
 protected:
  std::string Put(const std::string& name, const std::string& bytes) {
    zvtest::PutFile(dir_ / name, bytes);
    return (dir_ / name).string();
  }
  std::string Folder() const { return (dir_ / "liga").string(); }
};

TEST_F(Import, AnInstanceBecomesALeagueFolder) {
  const ImportResult r = ImportRobinX(Put("line4.xml", Instance("")), Folder());
  EXPECT_EQ(r.clubs, 4);
  EXPECT_EQ(r.rounds, 6);
  const League l = LoadLeagueIfPresent(Folder());
  EXPECT_EQ(l.Name, "LINE4");
  EXPECT_EQ(l.Turns, 2);
  EXPECT_FALSE(l.Mirrored);
  EXPECT_EQ(l.MaxAwayRun, 3);
  EXPECT_EQ(l.MaxHomeRun, 3);
  EXPECT_TRUE(l.NoRepeat);
  EXPECT_TRUE(l.TripHomeAtEnd);
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, Folder());
  EXPECT_EQ(t->TeamNames[1], "T0");
  EXPECT_EQ(TeamDistance(*t, 1, 4), 3);
  EXPECT_EQ(t->NI2 + t->NI3 + t->LeagueBreaks(), 0);
  // Nothing of a folder is replaced.
  try {
    ImportRobinX(Put("line4.xml", Instance("")), Folder());
    ADD_FAILURE() << "imported twice";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "the folder already holds this file; import into a new folder");
  }
}

// A table written as RobinX comes back through --solution as the folder's
// table as played, with the same km, even where a pair meets twice in the
// first half, as the search's tables do.
TEST_F(Import, ASolutionComesBackAsTheTableAsPlayed) {
  ImportRobinX(Put("line4.xml", Instance("")), Folder());
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, Folder());
  for (int l = 1; l <= t->Slots(); ++l) std::swap(t->Schedule[l][3], t->Schedule[l][4]);
  EvaluateSchedule(*t);
  ASSERT_EQ(t->SameVenuePairs, 0);
  const double km = t->TotalDistance;
  Put("solution.xml", ExportText(*t, ExportFormat::RobinX, Folder()));
  const std::string again = (dir_ / "again").string();
  EXPECT_EQ(ImportRobinX(Put("line4.xml", Instance("")), again, (dir_ / "solution.xml").string()).games, 12);
  auto u = std::make_unique<Tournament>();
  PrepareSolution(*u, again);
  LoadOfficialTable(*u, again);
  EXPECT_EQ(u->TotalDistance, km);
}

TEST_F(Import, FilesItCannotTakeAreRefusedWhole) {
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {Instance("<GameConstraints><GA1 max=\"0\" meetings=\"0,1;\" min=\"0\" penalty=\"1\" slots=\"0\" type=\"HARD\"/>"
                "</GameConstraints>"),
       "constraints this program cannot keep: <GA1 max=\"0\" meetings=\"0,1;\" min=\"0\" penalty=\"1\" slots=\"0\" "
       "type=\"HARD\"/>"},
      {Instance("", "2"), "the distance between teams 0 and 1 differs by direction"},
      {Instance("", "x"), "line 1: 'dist' is not a whole number from -1000000000000 to 1000000000000"},
      {Instance("", "1", "<?xml version=\"1.0\"?><!DOCTYPE Instance [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"),
       "line 1: a document type declaration is not accepted"},
      {"<Instance><MetaData>", "line 1: no element found"},
  };
  for (const auto& c : cases) {
    const std::string folder = (dir_ / "refused").string();
    try {
      ImportRobinX(Put("bad.xml", c.bytes), folder);
      ADD_FAILURE() << "imported: " << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_FALSE(zvtest::fs::exists(folder)) << c.message;
    }
  }
}

}  // namespace
