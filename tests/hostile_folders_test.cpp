// League folders under races and kills: of concurrent imports into one new
// folder exactly one succeeds; a kill at any rename of an import, a set of
// calendars or a report leaves the old state or the whole new one, and the
// temporaries it leaves are removed when the folder is next written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "commands/import.h"
#include "commands/tables.h"
#include "io/temp_cleanup.h"
#include "io/rules_file.h"
#include "model/tournament.h"
#include "model/error.h"
#include "temp_dir.h"

namespace {

using namespace zvtest;

// Four teams, every distance given, no constraint.
std::string Instance() {
  std::string d, teams, slots;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      d += "<distance dist=\"" + std::to_string(a > b ? a - b : b - a) + "\" team1=\"" + std::to_string(a) +
           "\" team2=\"" + std::to_string(b) + "\"/>";
  for (int i = 0; i < 4; ++i) teams += "<team id=\"" + std::to_string(i) + "\" name=\"T" + std::to_string(i) + "\"/>";
  for (int i = 0; i < 6; ++i) slots += "<slot id=\"" + std::to_string(i) + "\"/>";
  return "<Instance><MetaData><InstanceName>L</InstanceName></MetaData><Structure><Format>"
         "<numberRoundRobin>2</numberRoundRobin></Format></Structure><Data><Distances>" + d +
         "</Distances></Data><Resources><Teams>" + teams + "</Teams><Slots>" + slots +
         "</Slots></Resources><Constraints/></Instance>";
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool AnyHidden(const fs::path& dir) {
  for (const std::string& n : Names(dir))
    if (n[0] == '.') return true;
  return false;
}

// Every file of a folder and its bytes.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  if (fs::exists(dir))
    for (const std::string& n : Names(dir)) files[n] = Slurp(dir / n);
  return files;
}

class HostileFolders : public TempDirTest {
 protected:
  // The command line's status for args (run by the shell, with prefix first).
  int Cli(const std::string& args, const std::string& prefix = "") {
    const std::string cmd = prefix + " '" + ZV_CLI_PATH + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // What the command line writes to standard error for args.
  std::string CliErr(const std::string& args) {
    const std::string cmd = "'" + std::string(ZV_CLI_PATH) + "' " + args + " 2>&1 >/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
  }
  // strace installed and allowed to trace here.
  static bool HaveStrace() { return std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") == 0; }
  // strace killing the program at the n-th call of one of the renames.
  static std::string KillAtRename(int n) { return KillAt("rename,renameat,renameat2", n); }
  static std::string KillAt(const std::string& calls, int n) {
    return "strace -f -qq -o /dev/null -e trace=" + calls + " -e inject=" + calls +
           ":signal=KILL:when=" + std::to_string(n);
  }
  // A league of four clubs with round dates, for calendars and reports.
  fs::path League() {
    const fs::path d = dir_ / "league";
    fs::create_directories(d);
    PutFile(d / "liga.txt", "clubes; 4\r\nturnos; 2\r\ndatas; datas.txt\r\n");
    PutFile(d / "times.txt", "A\r\nB\r\nC\r\nD\r\n\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    PutFile(d / "Estadios.txt", "SA\r\nSB\r\nSC\r\nSD\r\n");
    std::string dates;
    for (int k = 1; k <= 6; ++k) dates += "2025-01-0" + std::to_string(k) + "\r\n";
    PutFile(d / "datas.txt", dates);
    return d;
  }
};

TEST_F(HostileFolders, OfConcurrentImportsIntoOneFolderExactlyOneSucceeds) {
  const std::string xml = (dir_ / "l.xml").string();
  PutFile(xml, Instance());
  constexpr int kRounds = 75, kRacers = 4;  // 300 imports
  for (int round = 0; round < kRounds; ++round) {
    const fs::path target = dir_ / "out" / ("l" + std::to_string(round));
    if (round % 4 == 3) fs::create_directories(target);  // an empty folder is new too
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> racers;
    for (int i = 0; i < kRacers; ++i) {
      const pid_t p = fork();
      ASSERT_GE(p, 0);
      if (p == 0) {
        close(go[1]);
        char c;
        if (read(go[0], &c, 1) != 0) _exit(3);  // all start when the pipe closes
        try {
          zv::ImportRobinX(xml, target.string());
          _exit(0);
        } catch (const zv::Error&) {
          _exit(1);
        }
      }
      racers.push_back(p);
    }
    close(go[0]);
    close(go[1]);
    int succeeded = 0;
    for (pid_t p : racers) {
      int status = 0;
      ASSERT_EQ(waitpid(p, &status, 0), p);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << status;
      succeeded += WEXITSTATUS(status) == 0;
    }
    EXPECT_EQ(succeeded, 1) << round;
    EXPECT_EQ(Names(target), (std::vector<std::string>{"Estadios.txt", "liga.txt", "times.txt"}));
  }
  EXPECT_FALSE(AnyHidden(dir_ / "out"));
}

TEST_F(HostileFolders, AKillAtAnyRenameOfAnImportLeavesNothingOrTheWholeFolder) {
  if (!HaveStrace()) GTEST_SKIP() << "strace is not installed";
  const std::string xml = (dir_ / "l.xml").string();
  PutFile(xml, Instance());
  ASSERT_EQ(Cli("import robinx '" + xml + "' '" + (dir_ / "whole").string() + "' --solution '" + xml + "'"), 0);
  const auto whole = Contents(dir_ / "whole");
  for (int n = 1; n <= 3; ++n) {
    const fs::path target = dir_ / "out" / ("l" + std::to_string(n));
    Cli("import robinx '" + xml + "' '" + target.string() + "' --solution '" + xml + "'", KillAtRename(n));
    const auto got = Contents(target);
    if (!got.empty()) {
      // The first line names the file it came from; the rest is the same.
      EXPECT_EQ(got.size(), whole.size()) << n;
      EXPECT_EQ(got.at("times.txt"), whole.at("times.txt")) << n;
    }
  }
  // The next import into the folder removes what the kills left.
  ASSERT_EQ(Cli("import robinx '" + xml + "' '" + (dir_ / "out" / "next").string() + "'"), 0);
  EXPECT_FALSE(AnyHidden(dir_ / "out"));
}

// A set of calendars without the lines that change at every writing (the
// time of writing, the sequence over the calendar already there): what
// tells one set of games from another.
std::map<std::string, std::string> Games(std::map<std::string, std::string> files) {
  for (auto& [name, text] : files) {
    std::string kept;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size() - 1;
      const std::string line = text.substr(at, end - at + 1);
      if (line.rfind("DTSTAMP:", 0) != 0 && line.rfind("SEQUENCE:", 0) != 0) kept += line;
    }
    text = kept;
  }
  return files;
}

TEST_F(HostileFolders, AKillAtAnyRenameOfASetOfCalendarsLeavesTheOldSetOrTheNew) {
  if (!HaveStrace()) GTEST_SKIP() << "strace is not installed";
  const fs::path league = League();
  const std::string dir = "--dir '" + league.string() + "' ";
  const fs::path cal = dir_ / "cal", fresh = dir_ / "fresh";
  ASSERT_EQ(Cli(dir + "export ics '" + cal.string() + "'"), 0);
  PutFile(cal / "notes.txt", "mine");  // not a calendar: kept whatever happens
  const auto old = Games(Contents(cal));
  ASSERT_EQ(Cli(dir + "flip 1 1 flip 2 1 export ics '" + fresh.string() + "'"), 0);
  auto renewed = Games(Contents(fresh));
  renewed["notes.txt"] = "mine";
  ASSERT_EQ(renewed.size(), 5u);
  ASSERT_NE(renewed, old);
  // At each rename, and at the old set's removal once the new one is in place.
  const std::pair<const char*, int> kills[] = {{"rename,renameat,renameat2", 1}, {"rename,renameat,renameat2", 2},
                                               {"rename,renameat,renameat2", 3}, {"unlink,unlinkat", 1},
                                               {"unlink,unlinkat", 3}, {"rmdir", 1}};
  for (const auto& [calls, when] : kills) {
    const std::string n = std::string(calls) + " " + std::to_string(when);
    Cli(dir + "flip 1 1 flip 2 1 export ics '" + cal.string() + "'", KillAt(calls, when));
    const auto got = Games(Contents(cal));
    EXPECT_TRUE(got == old || got == renewed) << n;
    ASSERT_EQ(Cli(dir + "export ics '" + cal.string() + "'"), 0);
    EXPECT_EQ(Games(Contents(cal)), old) << n;
    EXPECT_FALSE(AnyHidden(cal)) << n;
    EXPECT_FALSE(AnyHidden(dir_)) << n;
  }
}

TEST_F(HostileFolders, AKillAtTheRenameOfAReportOrAnExportLeavesNoTemporaryOnceTheFolderIsWrittenAgain) {
  if (!HaveStrace()) GTEST_SKIP() << "strace is not installed";
  const fs::path league = League();
  const std::string step = "--dir '" + league.string() + "' --threads 1 --moves 2000 optimize";
  const auto before = Names(league);
  EXPECT_NE(Cli(step, KillAtRename(1)), 0);
  // Nothing published; only a hidden temporary may be left.
  for (const std::string& n : Names(league))
    if (n[0] != '.') EXPECT_NE(std::find(before.begin(), before.end(), n), before.end()) << n;
  ASSERT_EQ(Cli(step), 0);
  EXPECT_FALSE(AnyHidden(league));
  EXPECT_EQ(Names(league).size(), before.size() + 1);
  // An export of one file likewise: the old file or the new, and the next
  // write into its folder takes the temporary away.
  const fs::path out = dir_ / "exports";
  fs::create_directories(out);
  const std::string dir = "--dir '" + league.string() + "' ";
  for (const char* format : {"csv", "robinx"}) {
    const std::string file = (out / (std::string("t.") + format)).string();
    ASSERT_EQ(Cli(dir + "export " + format + " '" + file + "'"), 0);
    const std::string old = Slurp(file);
    EXPECT_NE(Cli(dir + "flip 1 1 export " + format + " '" + file + "'", KillAtRename(1)), 0);
    EXPECT_EQ(Slurp(file), old) << format;
    ASSERT_EQ(Cli(dir + "export " + format + " '" + file + "'"), 0);
    EXPECT_FALSE(AnyHidden(out)) << format;
  }
}

// A leftover is removed, whatever made it, once no process holds it and it
// is some seconds old; a temporary being written (locked) or just made stays.
TEST_F(HostileFolders, OnlyLeftoversAreRemoved) {
  const auto make = [&](const std::string& name, int age) {
    PutFile(dir_ / name, "x");
    // The clock itself, finer than the file system's stamps.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= age;
    const timespec times[2] = {now, now};
    EXPECT_EQ(::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0), 0);
  };
  make(".a.csv.zvtmp-AAAAAA", 60);   // left by a kill: goes
  make(".b.csv.zvtmp-BBBBBB", 0);    // just made, not yet locked: stays
  make(".c.csv.zvtmp-CCCCCC", 60);   // being written: stays
  make(".d.csv.XXXXXX", 60);         // not this program's form: stays
  make("e.csv.zvtmp-EEEEEE", 60);    // not hidden: stays
  const int held = ::open((dir_ / ".c.csv.zvtmp-CCCCCC").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  zv::RemoveStrayTemporaries(dir_.string());
  ::close(held);
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{".b.csv.zvtmp-BBBBBB", ".c.csv.zvtmp-CCCCCC", ".d.csv.XXXXXX",
                                                   "e.csv.zvtmp-EEEEEE"}));
}

// Each message names the file and the fault as it is.
TEST_F(HostileFolders, MessagesNameTheFileAndTheFault) {
  const fs::path league = League();
  const std::string dir = "--dir '" + league.string() + "' ";
  const std::string xml = (dir_ / "l.xml").string();
  PutFile(xml, Instance());
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  PutFile(league / "jogos.txt", "A\nB\n");
  fs::create_directories(dir_ / "one");
  PutFile(dir_ / "one" / "liga.txt", "clubes; 4\r\n");
  fs::copy_file(league / "times.txt", dir_ / "one" / "times.txt");
  const struct {
    std::string args, err;
  } cases[] = {
      {"import robinx '" + xml + "' ''", "zuvodevezi-cli: '': File not found\n"},
      {dir + "export ics '" + (dir_ / "fifo").string() + "'",
       "zuvodevezi-cli: " + (dir_ / "fifo").string() + ": Not a regular file\n"},
      {dir + "--seconds 1e308 optimize",
       "zuvodevezi-cli: --seconds needs a number of seconds above 0 and at most 1000000000, in digits (e.g. 60 or "
       "0.5), not '1e308'\n"},
      {dir + "official", "zuvodevezi-cli: " + (league / "liga.txt").string() +
                             ": the league names no table as played ('tabela')\n"},
      {"--dir '" + (dir_ / "one").string() + "' bound",
       "zuvodevezi-cli: " + (dir_ / "one" / "liga.txt").string() + ": no lower bound"},
  };
  for (const auto& c : cases) EXPECT_EQ(CliErr(c.args).substr(0, c.err.size()), c.err) << c.args;
  PutFile(league / "liga.txt", "clubes; 4\r\nturnos; 2\r\ntabela; jogos.txt\r\n");
  EXPECT_NE(CliErr(dir + "official").find("line 1: no club of times.txt has this name (the file's lines end in LF"),
            std::string::npos);
}

// A league folder cannot make the program read a file elsewhere through a
// link: each file it names is refused when its link leads out of the
// folder, followed when it leads to a file of the folder.
TEST_F(HostileFolders, LinksOutOfTheFolderAreNotFollowed) {
  const fs::path league = League();
  PutFile(dir_ / "secret.txt", "2025-01-01 secret\r\n");
  PutFile(league / "liga.txt", "clubes; 4\r\nturnos; 2\r\ndatas; D.txt\r\ntabela; jogos.txt\r\n");
  PutFile(league / "jogos.txt", "A\r\nB\r\n");
  const auto open = [&]() -> std::string {
    auto t = std::make_unique<zv::Tournament>();
    try {
      zv::PrepareSolution(*t, league.string());
      zv::LoadRulesIfPresent(*t, league.string());
      zv::LoadOfficialTable(*t, league.string());
    } catch (const zv::Error& e) {
      return e.what() + std::string(" ") + fs::path(e.file()).filename().string();
    }
    return "";
  };
  fs::create_symlink(league / "datas.txt", league / "D.txt");  // inside: followed
  EXPECT_EQ(open(), "");
  fs::remove(league / "D.txt");
  fs::create_symlink("../secret.txt", league / "D.txt");
  EXPECT_EQ(open(), "a link out of the folder is not followed D.txt");
  fs::remove(league / "D.txt");
  fs::create_symlink("datas.txt", league / "D.txt");
  PutFile(league / "restricoes.txt", "# none\r\n");
  for (const char* name : {"times.txt", "jogos.txt", "liga.txt", "restricoes.txt"}) {
    const std::string kept = Slurp(league / name);
    fs::remove(league / name);
    fs::create_symlink(dir_ / "secret.txt", league / name);
    EXPECT_EQ(open(), std::string("a link out of the folder is not followed ") + name);
    fs::remove(league / name);
    PutFile(league / name, kept);
  }
  EXPECT_EQ(open(), "");
}

}  // namespace
