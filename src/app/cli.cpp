// zuvodevezi-cli: the scriptable twin of the desktop program. It prepares the
// initial table, runs the given steps in order and prints the measures.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/cli_args.h"
#include "app/cli_output.h"
#include "app/cli_steps.h"
#include "app/mpi_team.h"
#include "commands/tables.h"
#include "io/readers.h"
#include "io/rules_file.h"
#include "io/temp_cleanup.h"
#include "model/error.h"
#include "model/tournament.h"

namespace {

using namespace zv::cli;

// The program's one instance of the shared data.
zv::Tournament g_tournament;

}  // namespace


int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // Ctrl-C or a kill during a report's write leaves no temporary file behind.
  zv::RemoveTemporaryFilesOnSignals();
  // Under mpirun or srun: one of the processes searching as one. Only rank 0
  // prints and writes; the others follow its searches.
  const std::unique_ptr<LaunchedTeam> team = JoinTeam(&argc, &argv);
  const bool follower = team && team->Rank() > 0;
  if (argc >= 2 && std::string(argv[1]) == "import")
    return follower ? 0 : RunImport(std::vector<std::string>(argv + 2, argv + argc));
  Options o;
  Session session;
  const zv::cli::Parsed parsed = zv::cli::ParseArgs(std::vector<std::string>(argv + 1, argv + argc), o);
  if (follower && parsed.outcome != zv::cli::Outcome::Run) return parsed.outcome == zv::cli::Outcome::Help ? 0 : kExitUsage;
  if (parsed.outcome == zv::cli::Outcome::Help) {
    std::fputs(kUsage, stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "%s: %s: %s\n", kProg, kStdoutName, std::strerror(errno));
      return kExitError;
    }
    return 0;
  }
  if (parsed.outcome == zv::cli::Outcome::Usage) return Usage(parsed.problem);
  for (const Step& step : o.steps)
    if (ExportsToStandardOutput(step) && step.args[0] == "ics")
      return follower ? kExitUsage : Usage("export ics writes a folder of files, not standard output ('-')");
  if (team && team->Size() > 1) {
    session.team = team.get();
    o.optimize.team = team.get();
    // The machine's cores shared among the team's processes on it.
    if (o.optimize.threads == 0)
      o.optimize.threads = int(std::max(1u, std::thread::hardware_concurrency() / unsigned(std::max(1, team->LocalSize()))));
    if (follower) return FollowSearches(*team, o);
  }
  for (const Step& step : o.steps)
    if (ExportsToStandardOutput(step)) {
      // Standard output carries the exported bytes alone; the lines the
      // command prints go to standard error instead.
      std::fflush(stdout);
      session.dataFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
      if (session.dataFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fprintf(stderr, "%s: %s: %s\n", kProg, kStdoutName, std::strerror(errno));
        return kExitError;
      }
      break;
    }
  zv::Tournament& t = g_tournament;
  // From here on the others wait for rank 0's word, whatever happens.
  struct EndWork {
    LaunchedTeam* team;
    ~EndWork() {
      if (team) EndTeamWork(*team);
    }
  } endWork{session.team};
  try {
    zv::ReadNotices n;
    zv::PrepareSolution(t, o.dir, &n);
    ReportNotices(n);
    // Read before any step, so that a bad or contradictory rule stops everything.
    session.rules = zv::LoadRulesIfPresent(t, o.dir);
    Print(Measures(t, "start", session.rules), o);
    for (const Step& step : o.steps) RunStep(session, t, o, step);
  } catch (const zv::Error& e) {
    PrintError(e.file(), e.what());
    return kExitError;
  } catch (const std::exception& e) {
    // Anything else (e.g. memory exhausted) still ends with a message, not an abort.
    std::fprintf(stderr, "%s: %s\n", kProg, e.what());
    return kExitError;
  }
  return session.failedStep ? kExitError : 0;
}
