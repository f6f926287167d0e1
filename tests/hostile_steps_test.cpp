// Hostile use of the bound, the optimizer and the exports through the command
// line: signals at any moment, targets that are no regular file, distances at
// the edge of 32 bits, a solver that prints or runs out of memory, a report
// that cannot be written, long names and short club lists.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "json_value.h"

namespace {

using namespace zvtest;
using Clock = std::chrono::steady_clock;

constexpr int kClubs = 26;
constexpr int kPairs = kClubs * (kClubs - 1) / 2;
const std::string kProg = "zuvodevezi-cli: ";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The JSON line of a step, parsed; fails the test when there is none.
JsonValue StepLine(const std::string& out, const std::string& step) {
  for (const std::string& l : Lines(out))
    if (l.find("{\"step\": \"" + step + "\"") == 0) {
      const auto v = JsonReader::Parse(l);
      if (v) return *v;
    }
  ADD_FAILURE() << "no " << step << " line in " << out;
  return {};
}

// The shipped club names with every distance given by value(pair index).
std::string TeamsWith(const std::function<std::string(int)>& value) {
  const std::string shipped = Slurp(fs::path(ZV_DATA_DIR) / "times.txt");
  std::string out = shipped.substr(0, shipped.find("\r\n\r\n") + 4);
  for (int p = 0; p < kPairs; ++p) out += value(p) + "\r\n";
  return out;
}

// A process's state letter from /proc ('Z' for a zombie), or 0 when gone.
char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t paren = stat.rfind(')');
  return paren == std::string::npos || paren + 2 >= stat.size() ? 0 : stat[paren + 2];
}

// The children of a process's main thread.
std::vector<pid_t> Children(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> kids;
  for (pid_t k; in >> k;) kids.push_back(k);
  return kids;
}

using HostileSteps = CliFixture;

// Steps followed by runs enough to last well past any signal sent.
std::vector<std::string> WithRuns(std::vector<std::string> steps) {
  steps.insert(steps.end(), 30, "run");
  return steps;
}

// Ctrl-C or a kill at any moment of the new steps ends the program with the
// signal's status: also while the solver runs (whose own handler once took
// Ctrl-C and gave a weaker bound) and after it (when Ctrl-C once looped).
// No temporary file is left, and the solver's process goes with it.
TEST_F(HostileSteps, SignalsEndEveryStepWithTheirStatus) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int delayMs, sig;
  } cases[] = {
      {"early in the bound", {"bound"}, 100, SIGINT},
      {"in the bound", {"bound"}, 400, SIGTERM},
      {"in an optimization, while its bound runs", {"--seconds", "20", "optimize"}, 300, SIGINT},
      {"in an optimization, after its root bound", {"--seconds", "20", "optimize"}, 2000, SIGINT},
      // A bound of a second (the root one; the end-aware one cut off), then runs.
      {"in runs after a bound", WithRuns({"--seconds", "1", "bound"}), 2000, SIGINT},
      {"in exports after a bound",
       WithRuns({"--seconds", "1", "bound", "export", "csv", "a.csv", "export", "robinx", "a.xml"}), 2000,
       SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGINT, SIG_DFL);
      signal(SIGTERM, SIG_DFL);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
      if (chdir(dir_.c_str()) != 0) _exit(126);
      std::vector<const char*> argv = {ZV_CLI_PATH, "--dir", "."};
      for (const std::string& a : c.args) argv.push_back(a.c_str());
      argv.push_back(nullptr);
      execv(ZV_CLI_PATH, const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(c.delayMs));
    const std::vector<pid_t> solvers = Children(child);
    ASSERT_EQ(kill(child, c.sig), 0);
    // A hang shows as no end within a generous while, not as a slow test.
    int status = 0;
    const auto until = Clock::now() + std::chrono::seconds(10);
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "still running 10 s after the signal";
      continue;
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
    for (const std::string& e : Entries()) EXPECT_NE(e[0], '.') << e;
    for (pid_t s : solvers) {
      const auto gone = Clock::now() + std::chrono::seconds(5);
      char state;
      while ((state = ProcessState(s)) != 0 && state != 'Z' && Clock::now() < gone)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_TRUE(state == 0 || state == 'Z') << "the solver's process " << s << " lives on";
    }
  }
}

// Only a regular file, or a link to one or to nothing, is replaced by an
// export; anything else is refused by name and left as it was.
TEST_F(HostileSteps, ExportTargetsThatAreNoRegularFileAreRefused) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir_ / "to-null");
  fs::create_directory(dir_ / "folder");
  // A socket, where its path fits into the address.
  const fs::path sock = dir_ / "sock";
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const bool haveSocket = sock.string().size() < sizeof addr.sun_path;
  if (haveSocket) {
    std::strcpy(addr.sun_path, sock.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  }
  struct Case {
    const char* what;
    std::string target, named, message;
    std::function<bool()> untouched;
  } cases[] = {
      {"a device", "/dev/null", "/dev/null", "Not a regular file",
       [] { struct stat st {}; return stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode); }},
      {"a FIFO", fifo.string(), fifo.string(), "Not a regular file",
       [&] { return fs::is_fifo(fifo); }},
      {"a link to a device", P("to-null"), P("to-null"), "Not a regular file",
       [&] { return fs::is_symlink(dir_ / "to-null"); }},
      {"standard output by its device name", "/dev/stdout", "/dev/stdout", "Not a regular file",
       [] { return fs::is_symlink("/dev/stdout") || !fs::is_regular_file("/dev/stdout"); }},
      {"a folder", P("folder"), P("folder"), "Access denied",
       [&] { return fs::is_directory(dir_ / "folder"); }},
      {"the current folder", ".", ".", "Access denied", [] { return true; }},
      {"no name", "''", "''", "File not found", [] { return true; }},
  };
  for (const char* format : {"csv", "robinx"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(format) + ": " + c.what);
      const CliResult r = Run(std::string("export ") + format + " " + c.target + " table");
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, kProg + c.named + ": " + c.message + "\n");
      EXPECT_EQ(r.out.find("Rodada"), std::string::npos);
      EXPECT_TRUE(c.untouched());
    }
    if (haveSocket) {
      const CliResult r = Run(std::string("export ") + format + " '" + sock.string() + "'");
      EXPECT_EQ(r.err, kProg + sock.string() + ": Not a regular file\n");
      EXPECT_TRUE(fs::is_socket(sock));
    }
  }
  close(fd);
  for (const std::string& e : Entries()) EXPECT_NE(e[0], '.') << e;
}

// A link into the system's trees, or to a file this process has open, leads
// to one of its streams: replacing it would replace the machine's /dev/stdout
// (as root) or the user's link. Standard output goes to a regular file here,
// as with "> out.csv", which made such links look like links to a file.
TEST_F(HostileSteps, ExportTargetsThatAreTheProcesssOwnStreamsAreRefused) {
  fs::create_symlink("/proc/self/fd/1", dir_ / "to-fd1");
  fs::create_symlink(dir_ / "out", dir_ / "to-out");
  const struct {
    const char* what;
    std::string target;
  } cases[] = {
      {"/dev/stdout", "/dev/stdout"},
      {"/dev/stderr", "/dev/stderr"},
      {"/dev/fd/1", "/dev/fd/1"},
      {"a link of the user's to /proc/self/fd/1", P("to-fd1")},
      {"a link of the user's to the file standard output goes to", P("to-out")},
  };
  for (const char* format : {"csv", "robinx"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(format) + ": " + c.what);
      const CliResult r =
          Run(std::string("export ") + format + " '" + c.target + "' table >'" + P("out") + "'");
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, kProg + c.target + ": Not a regular file\n");
      EXPECT_TRUE(fs::is_symlink("/dev/stdout") && fs::is_symlink("/dev/stderr"));
      EXPECT_TRUE(fs::is_symlink(dir_ / "to-fd1") && fs::is_symlink(dir_ / "to-out"));
      EXPECT_EQ(Slurp(dir_ / "out").find("Rodada"), std::string::npos);  // the steps stopped
    }
  }
  // The calendars' folder: an empty name is no folder, not the working one.
  const CliResult r = Run("export ics ''");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kProg + "'': File not found\n");
  // /dev/shm holds ordinary files in memory: written there as anywhere.
  if (access("/dev/shm", W_OK) == 0) {
    const std::string shm = "/dev/shm/zv-export-" + std::to_string(getpid()) + ".csv";
    const CliResult ok = Run("export csv '" + shm + "'");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_TRUE(fs::is_regular_file(shm));
    fs::remove(shm);
  }
}

// "-" sends a CSV or RobinX export to standard output, byte for byte what the
// file would hold; the program's own lines then go to standard error.
TEST_F(HostileSteps, ADashExportsToStandardOutput) {
  for (const char* format : {"csv", "robinx"}) {
    SCOPED_TRACE(format);
    const CliResult file = Run(std::string("official export ") + format + " '" + P("file") + "'");
    ASSERT_EQ(file.status, 0) << file.err;
    const CliResult dash = Run(std::string("--json official export ") + format + " -");
    ASSERT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(dash.out, Slurp(dir_ / "file"));
    const std::vector<std::string> err = Lines(dash.err);
    ASSERT_EQ(err.size(), 3u) << dash.err;
    EXPECT_EQ(err[2], std::string("{\"step\": \"export\", \"format\": \"") + format +
                          "\", \"files\": [\"-\"]}");
    fs::remove(dir_ / "file");
  }
  // A calendar per club cannot share one stream.
  const CliResult ics = Run("export ics -");
  EXPECT_EQ(ics.status, 2);
  EXPECT_EQ(ics.out, "");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Campeonato_2002.txt", "Estadios.txt", "times.txt"}));
}

// Names up to the system's limit work, whatever the temporary names need;
// beyond it the message names the file. A club name of 250 characters still
// gets its calendar.
TEST_F(HostileSteps, LongTargetsAndClubNames) {
  for (size_t length : {248u, 252u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'x') + ".csv";
    const CliResult r = Run("export csv '" + P(name) + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(dir_ / name));
    fs::remove(dir_ / name);
  }
  const std::string tooLong = P(std::string(256, 'x'));
  CliResult r = Run("export robinx '" + tooLong + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kProg + tooLong + ": File name too long\n");

  const std::string shipped = Slurp(dir_ / "times.txt");
  Put("times.txt", std::string(250, 'L') + shipped.substr(shipped.find("\r\n")));
  r = Run("--json export ics '" + P("cal") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "cal"), fs::directory_iterator()), kClubs);
  EXPECT_TRUE(fs::exists(dir_ / "cal" / ("01-" + std::string(100, 'l') + ".ics")));
}

// A club list of fewer than 26 names is read as it always was (the other
// clubs are nameless) and told.
TEST_F(HostileSteps, AShortClubListIsTold) {
  Put("times.txt", "Um\r\nDois\r\nTres\r\n\r\n10\r\n20\r\n30\r\n");
  const CliResult r = Run("--json clubs");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "zuvodevezi-cli: warning: " + P("times.txt") +
                       ": 23 club name(s) short of 26; those clubs stay nameless\n");
  EXPECT_EQ(StepLine(r.out, "clubs")["clubs"].items.size(), size_t(kClubs));
}

// Distances at which a club's 32-bit travel could wrap are refused when the
// clubs are read, before any step (a run's or the official table's sums would
// wrap too); up to that edge the bound stays below the table found, for
// positive and negative distances.
TEST_F(HostileSteps, DistancesAtTheEdgeOfThirtyTwoBits) {
  const std::string refused = " km either way: a club's travel could overflow\n";
  struct Refused {
    const char* what;
    std::function<std::string(int)> value;
    std::string pair;  // the first distance refused: pairs in file order
  } refusedCases[] = {
      {"one distance at 2^31 - 1", [](int p) { return p == 7 ? "2147483647" : "500"; },
       "Atlético-MG - Flamengo (2147483647)"},
      {"every distance at -2^31", [](int) { return "-2147483648"; },
       "Atlético-MG - Atlético-PR (-2147483648)"},
      {"one just past the edge", [](int p) { return p == 0 ? "-42949673" : "1"; },
       "Atlético-MG - Atlético-PR (-42949673)"},
  };
  for (const Refused& c : refusedCases) {
    SCOPED_TRACE(c.what);
    Put("times.txt", TeamsWith(c.value));
    for (const char* steps : {"", "official", "run", "bound"}) {
      const CliResult r = Run(std::string("--json ") + steps + " table");
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, kProg + P("times.txt") + ": the distance " + c.pair + " is beyond 42949672" + refused);
      EXPECT_EQ(r.out, "");  // not even the start line
    }
    EXPECT_EQ(Entries().size(), 3u);  // no report
  }
  std::vector<int32_t> shipped;  // 3190 km at most: times 13463 stays within the edge
  {
    const std::string text = Slurp(fs::path(ZV_DATA_DIR) / "times.txt");
    std::istringstream in(text.substr(text.find("\r\n\r\n") + 4));
    for (int32_t v; shipped.size() < size_t(kPairs) && in >> v;) shipped.push_back(v);
    ASSERT_EQ(shipped.size(), size_t(kPairs));
  }
  struct Kept {
    const char* what;
    std::function<std::string(int)> value;
  } keptCases[] = {
      {"the shipped distances scaled up to the edge",
       [&](int p) { return std::to_string(int64_t(shipped[size_t(p)]) * 13463); }},
      {"negative distances at the edge", [](int p) { return p % 3 ? "-42949672" : "42949672"; }},
  };
  for (const Kept& c : keptCases) {
    SCOPED_TRACE(c.what);
    Put("times.txt", TeamsWith(c.value));
    const CliResult r = Run("--json --threads 1 --moves 20000 optimize");
    // A search that found no table without penalties says so by its status.
    ASSERT_TRUE(r.status == 0 ||
                (r.status == 1 && r.err.find("no table with NI2 = NI3 = 0") != std::string::npos))
        << r.err;
    const JsonValue line = StepLine(r.out, "optimize");
    ASSERT_FALSE(line["LowerBound"].IsNull());
    // The bound speaks of tables without penalties; so short a search on
    // such distances may not reach one.
    if (line["NI2"].number == 0 && line["NI3"].number == 0) {
      EXPECT_LE(line["LowerBound"].number, line["TotalDistance"].number);
    }
    EXPECT_GE(line["TotalDistance"].number, -50.0 * kClubs * 42949672);
    EXPECT_LE(line["TotalDistance"].number, 50.0 * kClubs * 42949672);
  }
}

// The solver's own output never reaches the program's streams.
TEST_F(HostileSteps, TheSolverPrintsNothing) {
  Put("times.txt", TeamsWith([](int p) { return p % 2 ? "1" : "0"; }));
  const CliResult r = Run("--json --seconds 3 bound");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  for (const std::string& l : lines) EXPECT_TRUE(JsonReader::Parse(l)) << l;
}

// Under a memory limit the bound ends with a message and status 1, never a
// crash of the program itself.
TEST_F(HostileSteps, TheBoundUnderAMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limits allow";
#endif
  for (const char* kb : {"40000", "100000", "150000"}) {
    SCOPED_TRACE(kb);
    const CliResult r = Run("bound table", std::string("ulimit -v ") + kb + "; ");
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> err = Lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_EQ(err[0].rfind(kProg, 0), 0u);
    EXPECT_NE(err[0].find("memory"), std::string::npos) << err[0];
    EXPECT_EQ(r.out.find("Rodada"), std::string::npos);
  }
}

// A search whose report cannot be written keeps its result: the line is
// printed with "report": null and the error told, the later steps still run
// on the searched table (an export keeps it), and the command ends with 1.
TEST_F(HostileSteps, ASearchWhoseReportFailsIsStillPrinted) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string shellPrefix, file, message;
  } cases[] = {
      {"no stadium list", [&] { fs::remove(dir_ / "Estadios.txt"); }, "", "Estadios.txt",
       "File not found"},
      {"a file size limit (a full disk)", [] {}, "trap '' XFSZ; ulimit -f 1; ", "otimizada-",
       "File too large"},
      // SIGXFSZ at its default action would kill the process mid-write.
      {"a file size limit, SIGXFSZ at its default", [] {}, "trap - XFSZ; ulimit -f 1; ", "otimizada-",
       "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.prepare();
    const CliResult r = Run("--json --threads 1 --moves 5000 optimize export robinx '" + P("keep.xml") +
                                "' table",
                            c.shellPrefix);
    EXPECT_EQ(r.status, 1);
    const JsonValue line = StepLine(r.out, "optimize");
    EXPECT_TRUE(line["report"].IsNull());
    EXPECT_EQ(line["NI2"].number, 0);
    EXPECT_GT(line["TotalDistance"].number, 0);
    const std::vector<std::string> err = Lines(r.err);
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err[0].rfind(kProg + P(c.file), 0), 0u) << err[0];
    EXPECT_NE(err[0].find(": " + c.message), std::string::npos) << err[0];
    // The later steps ran on the searched table: it is kept in a file (under
    // the file-size limit the export fails too, with its own message).
    if (c.shellPrefix.empty()) {
      EXPECT_EQ(err.size(), 1u) << r.err;
      EXPECT_NE(Slurp(dir_ / "keep.xml").find("<ScheduledMatch"), std::string::npos);
      EXPECT_NE(r.out.find("\"step\": \"table\""), std::string::npos);
    } else {
      EXPECT_EQ(err.size(), 2u) << r.err;
      EXPECT_NE(err[1].find("keep.xml: File too large"), std::string::npos) << err[1];
    }
    for (const std::string& e : Entries()) EXPECT_NE(e[0], '.') << e;
  }
}

// A file-size limit with SIGXFSZ at its default action (as a shell's
// "ulimit -f" leaves it) fails a write as a full disk does: a message naming
// the file, status 1, no partial hidden file, an older file kept.
TEST_F(HostileSteps, AFileSizeLimitIsAWriteError) {
  Put("x.csv", "older\r\n");
  const struct {
    const char* steps;
    std::string file;
  } cases[] = {
      {"run", "tabela"},
      {"export csv x.csv", "x.csv"},
      {"export ics cal", "cal/01-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    const CliResult r = Run(std::string(c.steps) + " table", "cd '" + dir_.string() + "'; trap - XFSZ; ulimit -f 4; ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(kProg, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": File too large\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Rodada"), std::string::npos);
    for (const std::string& e : Entries()) EXPECT_NE(e[0], '.') << e;
    if (fs::exists(dir_ / "cal"))
      for (const auto& e : fs::directory_iterator(dir_ / "cal"))
        ADD_FAILURE() << "a calendar of an unfinished set: " << e.path();
  }
  EXPECT_EQ(Slurp(dir_ / "x.csv"), "older\r\n");
}

// The budget holds the bound too: a search of a fraction of a second ends
// within it, with the bound or without it (null, and said so).
TEST_F(HostileSteps, TheBudgetHoldsTheBound) {
  const auto start = Clock::now();
  const CliResult r = Run("--json --threads 2 --seconds 0.3 optimize");
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LT(wall, 5.0);  // before, the bound alone ran a second or more first
  const JsonValue line = StepLine(r.out, "optimize");
  if (line["LowerBound"].IsNull())
    EXPECT_EQ(r.err, "zuvodevezi-cli: warning: the lower bound was not known within the time budget\n");
  else
    EXPECT_EQ(line["LowerBound"].number, 236130);
}

}  // namespace
