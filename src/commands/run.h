// The annealing run as the user starts it: the moves, then the end of the run
// with its report.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "io/readers.h"
#include "model/error.h"
#include "model/tournament.h"
#include "solver/run2002/anneal.h"

namespace zv {

// What a run needs from its front end beyond the annealing's progress.
// Defaults do nothing, so tests run silently.
class RunHooks : public AnnealHooks {
 public:
  virtual void Beep() {}
  virtual void Finished() {}      // "TERMINOU A EXECUÇÃO!!!", waits for OK
  virtual void HideProgress() {}
  virtual std::tm Now();          // the clock EndTime is read from
};

// The run ended and its table is current, but its report could not be
// written; what() is the write's own message, file() the file concerned.
class ReportNotWritten : public Error {
 public:
  explicit ReportNotWritten(const Error& cause) : Error(cause) {}
};

struct RunResult {
  std::string report;          // file name of the report written
  ReadNotices stadiumNotices;  // what reading "Estadios.txt" for it noticed
};

// AnnealSchedule, then the end of the run: the last accepted table becomes
// current, EndTime from hooks.Now(), the report written into dir. A report
// that cannot be written hides the progress and throws ReportNotWritten; the
// table stays the run's.
RunResult RunAnnealing(Tournament& t, int32_t SAmax, double Alfa, double T0,
                       const std::string& dir, RunHooks& hooks);

// "EXECUTAR" and the command line's run: StartTime from hooks.Now(), then the
// run with its fixed parameters. A table without clubs is refused first.
RunResult RunStandard(Tournament& t, const std::string& dir, RunHooks& hooks);

}  // namespace zv
