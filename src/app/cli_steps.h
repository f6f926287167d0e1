// The command line's steps: import before any start-up, then each step of
// the command in order on the one table.
#pragma once

#include <string>
#include <vector>

#include "app/cli_args.h"
#include "model/rules.h"
#include "model/tournament.h"

namespace zv::cli {

// What the steps of one command share.
struct Session {
  zv::Rules rules;          // of DIR; NR is shown only when DIR has a rules file
  bool failedStep = false;  // a step failed leaving its table usable: the later steps ran, the command ends with 1
  int dataFd = -1;          // the real standard output, where an export writes to '-'; -1: none asks
  const zv::Rules* RulesInForce() const { return rules.Present ? &rules : nullptr; }
};

// "import robinx FILE DIR [--solution FILE]": a league folder from an
// instance; the exit status.
int RunImport(const std::vector<std::string>& args);

// Whether the step writes its export to standard output ('-').
bool ExportsToStandardOutput(const Step& step);

void RunStep(Session& session, zv::Tournament& t, const Options& o, const Step& step);

}  // namespace zv::cli
