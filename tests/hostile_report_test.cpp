// A run whose report cannot be written: the error is raised, an older report of
// the same name and the run's own table and measures survive, no temporary is left.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/run.h"
#include "commands/tables.h"
#include "file_size_limit.h"
#include "io/formats.h"
#include "model/error.h"
#include "solver/run2002/anneal.h"
#include "temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using zvtest::Slurp;

constexpr const char* kReportName = "tabela140958.txt";
constexpr const char* kOlderReport = "an older report of the same time of day\r\n";
constexpr int32_t kShortSAmax = 20;  // a short run is enough: only its end matters
constexpr double kShortAlfa = 0.5;
constexpr double kShortT0 = 16;
constexpr const char* kTinyFsSize = "size=64k";

// Ends every run at 14:09:58 and records which of the closing steps ran.
class FixedClock : public RunHooks {
 public:
  std::tm Now() override {
    std::tm c{};
    c.tm_hour = 14;
    c.tm_min = 9;
    c.tm_sec = 58;
    return c;
  }
  void Finished() override { finished = true; }
  void HideProgress() override { hidden = true; }
  bool finished = false, hidden = false;
};

class ReportLost : public zvtest::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    PrepareSolution(*t_, ZV_DATA_DIR);
    t_->StartTime = "14:02:31";
    ref_ = ReferenceRun();
  }
  void TearDown() override {
    if (mounted_) ::umount(dir_.c_str());
    TempDirTest::TearDown();
  }

  void Put(const std::string& name, const std::string& bytes) { zvtest::PutFile(dir_ / name, bytes); }
  void PutInputs() {
    fs::copy_file(fs::path(ZV_DATA_DIR) / "Estadios.txt", dir_ / "Estadios.txt");
    Put(kReportName, kOlderReport);
    // Of an earlier day, so the run would replace it if its write succeeded.
    fs::last_write_time(dir_ / kReportName, fs::last_write_time(dir_ / kReportName) - std::chrono::hours(48));
  }
  // The same run from the same table, into a directory where all goes well.
  std::unique_ptr<Tournament> ReferenceRun() {
    auto ref = std::make_unique<Tournament>(*t_);
    std::string templ = (fs::temp_directory_path() / "zv_lost_ref_XXXXXX").string();
    EXPECT_NE(mkdtemp(templ.data()), nullptr);
    fs::copy_file(fs::path(ZV_DATA_DIR) / "Estadios.txt", fs::path(templ) / "Estadios.txt");
    FixedClock hooks;
    RunAnnealing(*ref, kShortSAmax, kShortAlfa, kShortT0, templ, hooks);
    fs::remove_all(templ);
    return ref;
  }

  // Runs into dir_, expecting the report's write to fail with message.
  void ExpectFailedRunKeepsEverything(const std::string& message,
                                      const std::vector<std::string>& entries) {
    const std::unique_ptr<Tournament>& ref = ref_;
    FixedClock hooks;
    try {
      RunAnnealing(*t_, kShortSAmax, kShortAlfa, kShortT0, dir_.string(), hooks);
      ADD_FAILURE() << "no error";
    } catch (const ReportNotWritten& e) {
      // Told apart from a failed run: the table is the run's, only the report is missing.
      EXPECT_EQ(e.what(), message);
      EXPECT_EQ(e.file(), (dir_ / kReportName).string());
    }
    // The run got as far as the report: final table, end time, the beep.
    EXPECT_EQ(std::memcmp(t_->Schedule, ref->Schedule, sizeof t_->Schedule), 0);
    EXPECT_EQ(std::memcmp(t_->Schedule, t_->SavedSchedule, sizeof t_->Schedule), 0);
    EXPECT_EQ(t_->EndTime, LongTimeString(hooks.Now()));
    EXPECT_EQ(t_->FO, ref->FO);
    EXPECT_EQ(t_->NI2, ref->NI2);
    EXPECT_EQ(t_->NI3, ref->NI3);
    EXPECT_EQ(t_->SavedDistance, ref->SavedDistance);
    EXPECT_EQ(t_->TotalDistance, t_->SavedDistance);
    // ...and no further: no closing notice; the progress, with nothing left
    // to show, is hidden.
    EXPECT_FALSE(hooks.finished);
    EXPECT_TRUE(hooks.hidden);
    EXPECT_EQ(Entries(), entries);
  }

  std::unique_ptr<Tournament> t_ = std::make_unique<Tournament>();
  std::unique_ptr<Tournament> ref_;  // where the run ends when nothing goes wrong
  bool mounted_ = false;
};

// A folder at the report's name is no earlier report: it is kept, and the
// report takes the next free name as it would beside today's report.
TEST_F(ReportLost, DirectoryWithTheReportsNameTakesTheNextName) {
  fs::copy_file(fs::path(ZV_DATA_DIR) / "Estadios.txt", dir_ / "Estadios.txt");
  fs::create_directory(dir_ / kReportName);
  Put(std::string(kReportName) + "/inside.txt", "kept");
  FixedClock hooks;
  const RunResult r = RunAnnealing(*t_, kShortSAmax, kShortAlfa, kShortT0, dir_.string(), hooks);
  EXPECT_EQ(r.report, "tabela140958-2.txt");
  EXPECT_EQ(std::memcmp(t_->Schedule, ref_->Schedule, sizeof t_->Schedule), 0);
  EXPECT_EQ(Slurp(dir_ / kReportName / "inside.txt"), "kept");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Estadios.txt", "tabela140958-2.txt", kReportName}));
}

TEST_F(ReportLost, FileSizeLimit) {
  PutInputs();
  {
    zvtest::FileSizeLimit limit(4096);  // below any report
    ASSERT_TRUE(limit.active());
    ExpectFailedRunKeepsEverything("File too large", {"Estadios.txt", kReportName});
  }
  EXPECT_EQ(Slurp(dir_ / kReportName), kOlderReport);
}

TEST_F(ReportLost, FullDisk) {
  // A tiny file system of its own, filled up; needs the right to mount.
  if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, kTinyFsSize) != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  mounted_ = true;
  PutInputs();
  {
    std::ofstream fill(dir_ / "fill", std::ios::binary);
    const std::string block(1024, 'f');
    while (fill.write(block.data(), block.size()) && fill.flush()) {
    }
  }
  ExpectFailedRunKeepsEverything("Disk full", {"Estadios.txt", "fill", kReportName});
  EXPECT_EQ(Slurp(dir_ / kReportName), kOlderReport);
}

}  // namespace
}  // namespace zv
