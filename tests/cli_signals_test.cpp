// The command line's ends that are not a step's error: a failed write to its
// standard output, and SIGINT/SIGTERM in the middle of a run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"

namespace {

using namespace zvtest;
using CliEnds = CliFixture;

TEST_F(CliEnds, AFailedWriteToStandardOutputIsAnError) {
  const std::string message = "zuvodevezi-cli: standard output: No space left on device\n";
  for (const char* args : {"--json", "run", "--json official table", "table", "--help"}) {
    SCOPED_TRACE(args);
    const CliResult r = args == std::string("--help") ? RunArgs("--help >/dev/full")
                                                        : Run(std::string(args) + " >/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, message);
  }
  // The start line already failed: no run was made, no report written.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Campeonato_2002.txt", "Estadios.txt", "times.txt"}));
}

TEST_F(CliEnds, SignalsEndARunWithTheirOwnStatusAndLeaveNoTemporaryFile) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A shell would start it with the signals at their default action.
      signal(SIGINT, SIG_DFL);
      signal(SIGTERM, SIG_DFL);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, STDOUT_FILENO);
      const std::string dir = dir_.string();
      execl(ZV_CLI_PATH, ZV_CLI_PATH, "--dir", dir.c_str(), "run", "run", "run", "run", "run", "run",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Somewhere in the runs: while annealing, or while a report is written.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_EQ(kill(child, sig), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    for (const std::string& e : Entries()) EXPECT_NE(e[0], '.') << e;
  }
}

}  // namespace
