// Tests of the annealing run: its temperature levels and progress, the state
// it ends in, and a whole run with its report on a copy of the shipped data.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/run.h"
#include "commands/tables.h"
#include "io/formats.h"
#include "io/report.h"
#include "solver/run2002/anneal.h"
#include "solver/run2002/anneal_literal.h"
#include "model/evaluate.h"
#include "solver/run2002/moves.h"
#include "temp_dir.h"
#include "tournament_diff.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Records what the run asks of its front end, with a fixed clock.
class RecordingHooks : public RunHooks {
 public:
  void SetProgress(int position) override { positions.push_back(position); }
  void Beep() override { calls += "beep "; }
  void Finished() override { calls += "finished "; }
  void HideProgress() override { calls += "hide "; }
  std::tm Now() override {
    std::tm clock{};
    clock.tm_hour = 9, clock.tm_min = 5, clock.tm_sec = 7;
    clock.tm_year = 102, clock.tm_mon = 7, clock.tm_mday = 4;
    return clock;
  }
  std::vector<int> positions;
  std::string calls;
};

std::unique_ptr<Tournament> Prepared() {
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, ZV_DATA_DIR);
  return t;
}

// A run's end state: measures of a fresh evaluation, FO from them, the last
// accepted table in both tables.
void ExpectConsistentEnd(const Tournament& t) {
  auto fresh = std::make_unique<Tournament>(t);
  EvaluateSchedule(*fresh);
  ComputeObjective(*fresh, kWeightNI2, kWeightNI3);
  EXPECT_EQ(zvtest::Difference(t, *fresh), "");
  EXPECT_EQ(zvtest::TableDifference(t.Schedule, t.SavedSchedule), "");
  EXPECT_EQ(t.SavedDistance, t.TotalDistance);
}

using Loop = void (*)(Tournament&, int32_t, double, double, AnnealHooks&);
struct LoopCase {
  const char* name;
  Loop loop;
};
const LoopCase kLoops[] = {{"fast", AnnealSchedule}, {"literal", AnnealScheduleLiteral}};

// The run's own schedule without moves: 638 levels from 1600 down by 0.95,
// one progress position per level, no draw.
TEST(Anneal, LevelsAndProgressOfTheRunsSchedule) {
  for (const LoopCase& c : kLoops) {
    SCOPED_TRACE(c.name);
    auto t = Prepared();
    const uint32_t state = t->RandomState;
    RecordingHooks hooks;
    c.loop(*t, 0, kRunAlfa, kRunT0, hooks);
    ASSERT_EQ(hooks.positions.size(), 638u);
    EXPECT_EQ(std::vector<int>(hooks.positions.begin(), hooks.positions.begin() + 5),
              (std::vector<int>{-1, 79, 155, 228, 296}));
    EXPECT_NE(hooks.positions[143], 1599);  // level 144, still T >= 1
    for (size_t level = 144; level < hooks.positions.size(); ++level)
      ASSERT_EQ(hooks.positions[level], 1599) << "level " << level + 1;
    EXPECT_EQ(t->RandomState, state);
    EXPECT_EQ(zvtest::TableDifference(t->Schedule, t->SavedSchedule), "");
    EXPECT_EQ(hooks.calls, "");
  }
}

TEST(Anneal, ShortRunEndsOnItsLastAcceptedTableWithExactMeasures) {
  auto t = Prepared();
  const double startFO = t->FO;
  RecordingHooks hooks;
  AnnealSchedule(*t, 300, 0.8, kRunT0, hooks);
  ExpectConsistentEnd(*t);
  EXPECT_LT(t->FO, startFO);
}

class AnnealRun : public zvtest::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    CopyShippedData();
  }
};

// A whole run on the official table: the report is named from the end time,
// and the measures left are those of the final table.
TEST_F(AnnealRun, WritesTheReportAndLeavesTheFinalTable) {
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, dir_.string());
  LoadOfficialTable(*t, dir_.string());
  RecordingHooks hooks;
  const RunResult r = RunAnnealing(*t, 100, 0.9, kRunT0, dir_.string(), hooks);
  EXPECT_EQ(r.report, ReportFileName(t->EndTime, hooks.Now()));
  EXPECT_FALSE(t->EndTime.empty());
  EXPECT_TRUE(fs::is_regular_file(dir_ / r.report));
  EXPECT_EQ(hooks.calls, "beep finished hide ");
  ExpectConsistentEnd(*t);
}

// A run ends with the measures of the table it leaves, also when the table was
// changed after its objective was last computed and when it keeps no move:
// the report then tells that table's own FO and distance, not an earlier one's.
TEST_F(AnnealRun, EndsWithTheMeasuresOfTheTableItLeaves) {
  struct Case {
    const char* name;
    int32_t SAmax;
    bool staleFO;  // swaps made without computing FO, as the specified window does
  };
  const Case cases[] = {
      {"no move at all, objective stale", 0, true},
      {"no move at all, after a fresh objective", 0, false},
      {"a short run from a stale objective", 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = std::make_unique<Tournament>();
    PrepareSolution(*t, dir_.string());
    LoadOfficialTable(*t, dir_.string());
    if (c.staleFO) {
      SwapGames(*t, 1, 1, 3, 4);  // a club twice in a round
      SwapGames(*t, 2, 2, 5, 5);
    } else {
      SwapGamesByHand(*t, 1, 1, 3, 4);
    }
    t->SavedDistance = 343900;  // as an earlier run may have left it
    const auto start = std::make_unique<Tournament>(*t);
    RecordingHooks hooks;
    const RunResult r = RunAnnealing(*t, c.SAmax, 0.5, kRunT0, dir_.string(), hooks);
    ExpectConsistentEnd(*t);
    if (c.SAmax == 0) {
      EXPECT_EQ(zvtest::TableDifference(t->Schedule, start->Schedule), "");
      EXPECT_GT(t->NI2, 0);
    }
    const std::string report = zvtest::Slurp(dir_ / r.report);
    EXPECT_NE(report.find("FO_temp: " + FloatToStr(t->FO) + "\r\n"), std::string::npos);
    EXPECT_NE(report.find(": " + FloatToStr(t->TotalDistance) + "  km"), std::string::npos);
    EXPECT_EQ(report.find("343900"), std::string::npos);
    fs::remove(dir_ / r.report);
  }
}

}  // namespace
}  // namespace zv
