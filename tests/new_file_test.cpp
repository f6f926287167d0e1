// Tests that no written file is lost: names taken exclusively, a report of the
// same second kept beside the new one, temporaries removed on SIGINT/SIGTERM.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "io/report.h"
#include "io/safe_write.h"
#include "file_size_limit.h"
#include "io/temp_cleanup.h"
#include "model/error.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using zvtest::Slurp;

enum class Kind { Today, EarlierDay, Directory, DanglingLink, Fifo };

struct Existing {
  std::string name;
  Kind kind;
};

class NewFile : public zvtest::TempDirTest {
 protected:
  std::string Old(const std::string& name) const { return "old " + name + "\r\n"; }

  void Make(const Existing& e) {
    const fs::path p = dir_ / e.name;
    switch (e.kind) {
      case Kind::Today:
        zvtest::PutFile(p, Old(e.name));
        break;
      case Kind::EarlierDay:
        zvtest::PutFile(p, Old(e.name));
        AgeByTwoDays(p);
        break;
      case Kind::Directory:
        fs::create_directory(p);
        break;
      case Kind::DanglingLink:
        fs::create_symlink("nowhere", p);
        break;
      case Kind::Fifo:
        ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
        break;
    }
  }
  // Two days, so that a day of 25 hours cannot keep it on today's date.
  static void AgeByTwoDays(const fs::path& p) {
    fs::last_write_time(p, fs::last_write_time(p) - std::chrono::hours(48));
  }
};

struct TakenCase {
  const char* what;
  std::vector<Existing> existing;
  TakenName taken;
  std::string written;
};

TEST_F(NewFile, ChoosesTheFirstFreeNameAndKeepsEveryOtherFile) {
  const TakenCase cases[] = {
      {"free name", {}, TakenName::Keep, "r.txt"},
      {"taken today", {{"r.txt", Kind::Today}}, TakenName::Keep, "r-2.txt"},
      {"first gap in a run of taken names",
       {{"r.txt", Kind::Today}, {"r-2.txt", Kind::Today}, {"r-4.txt", Kind::Today}},
       TakenName::Keep,
       "r-3.txt"},
      {"keep never replaces, however old", {{"r.txt", Kind::EarlierDay}}, TakenName::Keep, "r-2.txt"},
      {"a directory takes the name", {{"r.txt", Kind::Directory}}, TakenName::Keep, "r-2.txt"},
      {"a dangling link takes the name", {{"r.txt", Kind::DanglingLink}}, TakenName::Keep, "r-2.txt"},
      {"an earlier day's file is replaced", {{"r.txt", Kind::EarlierDay}},
       TakenName::ReplaceFromEarlierDay, "r.txt"},
      {"today's file is kept", {{"r.txt", Kind::Today}}, TakenName::ReplaceFromEarlierDay, "r-2.txt"},
      // Only a regular file is a report of an earlier day; anything else at
      // the name, made today or not, keeps it.
      {"a directory is never replaced", {{"r.txt", Kind::Directory}}, TakenName::ReplaceFromEarlierDay,
       "r-2.txt"},
      {"a FIFO is never replaced", {{"r.txt", Kind::Fifo}}, TakenName::ReplaceFromEarlierDay, "r-2.txt"},
      {"a link is never replaced", {{"r.txt", Kind::DanglingLink}}, TakenName::ReplaceFromEarlierDay,
       "r-2.txt"},
      {"only the usual name is ever replaced",
       {{"r.txt", Kind::Today}, {"r-2.txt", Kind::EarlierDay}},
       TakenName::ReplaceFromEarlierDay,
       "r-3.txt"},
  };
  for (const TakenCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    std::set<std::string> expected{c.written};
    for (const Existing& e : c.existing) {
      Make(e);
      expected.insert(e.name);
    }
    const std::string bytes = std::string("new ") + c.what + "\r\n";
    EXPECT_EQ(WriteNewFile(dir_.string(), "r", ".txt", bytes, c.taken), c.written);
    EXPECT_EQ(Slurp(dir_ / c.written), bytes);
    for (const Existing& e : c.existing) {
      if (e.name == c.written) continue;
      if (e.kind == Kind::Directory) {
        EXPECT_TRUE(fs::is_directory(dir_ / e.name));
      } else if (e.kind == Kind::DanglingLink) {
        EXPECT_TRUE(fs::is_symlink(dir_ / e.name));
      } else if (e.kind == Kind::Fifo) {
        EXPECT_TRUE(fs::is_fifo(dir_ / e.name));
      } else {
        EXPECT_EQ(Slurp(dir_ / e.name), Old(e.name));
      }
    }
    const std::vector<std::string> entries = Entries();  // and no temporary left
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), expected);
  }
}

TEST_F(NewFile, FailuresNameTheUsualFileAndLeaveNothing) {
  try {
    WriteNewFile((dir_ / "missing").string(), "r", ".txt", "x");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "File not found");
    EXPECT_EQ(e.file(), (dir_ / "missing" / "r.txt").string());
  }
}

TEST_F(NewFile, ParallelWritersNeverShareAName) {
  constexpr int kThreads = 6, kEach = 5;
  std::vector<std::vector<std::string>> names(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      for (int j = 0; j < kEach; ++j)
        names[i].push_back(WriteNewFile(dir_.string(), "r", ".txt", std::to_string(i * kEach + j)));
    });
  for (std::thread& th : threads) th.join();
  std::map<std::string, std::string> written;
  for (int i = 0; i < kThreads; ++i)
    for (int j = 0; j < kEach; ++j) written[names[i][j]] = std::to_string(i * kEach + j);
  ASSERT_EQ(written.size(), size_t(kThreads * kEach));
  EXPECT_EQ(Entries().size(), written.size());
  for (const auto& [name, bytes] : written) EXPECT_EQ(Slurp(dir_ / name), bytes) << name;
}

// The signal the child sends itself when its write grows past the size limit.
int g_signalDuringWrite = 0;
void SendTheSignal(int) { ::raise(g_signalDuringWrite); }

// Runs write in a child with the program's clean-up, where growing past a
// file-size limit raises SIGXFSZ in the middle of write() and its handler turns
// it into sig at exactly that point; gives the child's wait status.
int StatusOfAWriteEndedBy(int sig, const std::function<void()>& write) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    RemoveTemporaryFilesOnSignals();
    g_signalDuringWrite = sig;
    std::signal(SIGXFSZ, SendTheSignal);
    rlimit small{4096, 4096}, noCore{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &small);
    ::setrlimit(RLIMIT_CORE, &noCore);
    try {
      write();
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child ? status : -1;
}

// Every signal whose default action ends the process: a closed terminal, a
// kill, a timer, a broken pipe, an abort, a real-time one.
TEST_F(NewFile, SignalDuringTheWriteRemovesTheTemporaryAndEndsTheProcess) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
                  SIGABRT, SIGRTMIN + 3}) {
    SCOPED_TRACE(strsignal(sig));
    Make({"r.txt", Kind::Today});
    const int status = StatusOfAWriteEndedBy(
        sig, [&] { WriteNewFile(dir_.string(), "r", ".txt", std::string(1 << 20, 'n')); });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(Entries(), std::vector<std::string>{"r.txt"});
    EXPECT_EQ(Slurp(dir_ / "r.txt"), Old("r.txt"));
  }
}

// A set of files (a calendar per club) is replaced as one: a signal, or a
// file-size limit, while the tenth is written leaves every old file and no
// temporary one.
TEST_F(NewFile, ASetOfFilesIsReplacedWhole) {
  constexpr int kFiles = 26, kFailing = 10;
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 1; i <= kFiles; ++i) {
    const std::string name = "c" + std::to_string(i) + ".ics";
    Make({name, Kind::Today});
    files.emplace_back((dir_ / name).string(), std::string(i == kFailing ? 1 << 20 : 100, 'n'));
  }
  const auto oldSetKept = [&] {
    EXPECT_EQ(Entries().size(), size_t(kFiles));  // no temporary file
    for (const auto& f : files) EXPECT_EQ(Slurp(f.first), Old(fs::path(f.first).filename())) << f.first;
  };
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const int status = StatusOfAWriteEndedBy(sig, [&] { WriteFilesReplacing(files); });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    oldSetKept();
  }
  {
    zvtest::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.active());
    try {
      WriteFilesReplacing(files);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "File too large");
      EXPECT_EQ(e.file(), files[kFailing - 1].first);
    }
  }
  oldSetKept();
  files[kFailing - 1].second = "small";
  WriteFilesReplacing(files);
  for (const auto& f : files) EXPECT_EQ(Slurp(f.first), f.second);
}

// Whole runs of the command line in one folder: every report survives and is
// the one its JSON line names.
class RunReports : public zvtest::CliFixture {
 protected:
  // The string value of key in a JSON line of the command line.
  static std::string Field(const std::string& line, const std::string& key) {
    const std::string open = "\"" + key + "\": \"";
    const size_t at = line.find(open);
    if (at == std::string::npos) return {};
    const size_t from = at + open.size();
    return line.substr(from, line.find('"', from) - from);
  }
  // Each run line's report, checked against the times the line gives.
  std::vector<std::string> CheckRunLines(const std::string& out) {
    std::vector<std::string> reports;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("\"step\": \"run\"") == std::string::npos) continue;
      const std::string name = Field(line, "report");
      const std::string report = Slurp(dir_ / name);
      EXPECT_EQ(report.rfind("Inicio:  " + Field(line, "StartTime") + "\r\nTermino: " +
                                 Field(line, "EndTime") + "\r\n",
                             0),
                0u)
          << name;
      reports.push_back(name);
    }
    return reports;
  }
  size_t ReportsInDir() const {
    size_t n = 0;
    for (const std::string& e : Entries()) n += e.rfind("tabela", 0) == 0;
    return n;
  }
};

TEST_F(RunReports, ThreeRunsInOneProcessLeaveThreeReports) {
  const zvtest::CliResult r = Run("--json run run run");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> names = CheckRunLines(r.out);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u);
  EXPECT_EQ(ReportsInDir(), 3u);
}

TEST_F(RunReports, ThreeProcessesTogetherLeaveThreeReports) {
  std::string cmd = "'";
  cmd.append(ZV_CLI_PATH).append("' --dir '").append(dir_.string()).append("' --json run");
  std::vector<FILE*> pipes;
  for (int i = 0; i < 3; ++i) pipes.push_back(popen(cmd.c_str(), "r"));
  std::vector<std::string> names;
  for (FILE* p : pipes) {
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    for (const std::string& name : CheckRunLines(out)) names.push_back(name);
  }
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u);
  EXPECT_EQ(ReportsInDir(), 3u);
}

}  // namespace
}  // namespace zv
