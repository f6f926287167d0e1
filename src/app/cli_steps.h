// The command line's steps: import before any start-up, then each step of
// the command in order on the one table.
#pragma once

#include <string>
#include <vector>

#include "app/cli_args.h"
#include "app/mpi_team.h"
#include "model/rules.h"
#include "model/tournament.h"

namespace zv::cli {

// What the steps of one command share.
struct Session {
  zv::Rules rules;          // of DIR; NR is shown only when DIR has a rules file
  bool failedStep = false;  // a step failed leaving its table usable: the later steps ran, the command ends with 1
  int dataFd = -1;          // the real standard output, where an export writes to '-'; -1: none asks
  LaunchedTeam* team = nullptr;  // the processes searching as one, when more than this one
  bool resumed = false;     // the table of --resume was taken (by the first optimize)
  const zv::Rules* RulesInForce() const { return rules.Present ? &rules : nullptr; }
};

// "import robinx FILE DIR [--solution FILE]": a league folder from an
// instance; the exit status.
int RunImport(const std::vector<std::string>& args);

// Whether the step writes its export to standard output ('-').
bool ExportsToStandardOutput(const Step& step);

void RunStep(Session& session, zv::Tournament& t, const Options& o, const Step& step);

// A process of the team other than rank 0: it reads DIR as rank 0 does, then
// takes part in each search rank 0 starts (from rank 0's table), printing and
// writing nothing, until rank 0 says the command is done. The exit status.
int FollowSearches(LaunchedTeam& team, const Options& o);

// Rank 0's word that the command is done (every step run or failed).
void EndTeamWork(LaunchedTeam& team);

}  // namespace zv::cli
