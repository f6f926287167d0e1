// The end of a run: what the user sees and the report, after the moves.
#include "commands/run.h"

#include "io/formats.h"
#include "io/report.h"

namespace zv {

std::tm RunHooks::Now() { return LocalNow(); }

RunResult RunAnnealing(Tournament& t, int32_t SAmax, double Alfa, double T0,
                       const std::string& dir, RunHooks& hooks) {
  AnnealSchedule(t, SAmax, Alfa, T0, hooks);
  CopyTable(t.SavedSchedule, t.Schedule);
  const std::tm clock = hooks.Now();
  t.EndTime = LongTimeString(clock);
  hooks.Beep();
  RunResult result;
  result.report = WriteReport(t, dir, clock, &result.stadiumNotices);
  hooks.Finished();
  hooks.HideProgress();
  t.TotalDistance = t.SavedDistance;
  return result;
}

RunResult RunStandard(Tournament& t, const std::string& dir, RunHooks& hooks) {
  t.StartTime = LongTimeString(hooks.Now());
  return RunAnnealing(t, kRunSAmax, kRunAlfa, kRunT0, dir, hooks);
}

}  // namespace zv
