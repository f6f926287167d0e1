// The end of a run: what the user sees and the report, after the moves.
#include "commands/run.h"

#include "io/formats.h"
#include "commands/tables.h"
#include "io/report.h"
#include "model/evaluate.h"
#include "solver/search/league_search.h"

namespace zv {

std::tm RunHooks::Now() { return LocalNow(); }

RunResult RunAnnealing(Tournament& t, int32_t SAmax, double Alfa, double T0,
                       const std::string& dir, RunHooks& hooks) {
  if (Is2002(t.league))
    AnnealSchedule(t, SAmax, Alfa, T0, hooks);
  else
    AnnealLeague(t, SAmax, Alfa, T0, hooks);
  CopyTable(t.SavedSchedule, t.Schedule);
  // The measures of the table the run leaves. After an accepted move they are
  // already these, bit for bit; a run that kept no move would otherwise report
  // an FO and a distance that belong to an earlier table.
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
  t.SavedDistance = t.TotalDistance;
  const std::tm clock = hooks.Now();
  t.EndTime = LongTimeString(clock);
  hooks.Beep();
  RunResult result;
  try {
    result.report = WriteReport(t, dir, clock, &result.stadiumNotices);
  } catch (const Error& e) {
    // The table is the run's all the same; the progress has nothing left to show.
    hooks.HideProgress();
    t.TotalDistance = t.SavedDistance;
    throw ReportNotWritten(e);
  }
  hooks.Finished();
  hooks.HideProgress();
  t.TotalDistance = t.SavedDistance;
  return result;
}

RunResult RunStandard(Tournament& t, const std::string& dir, RunHooks& hooks) {
  RequireClubs(t);
  t.StartTime = LongTimeString(hooks.Now());
  return RunAnnealing(t, kRunSAmax, kRunAlfa, kRunT0, dir, hooks);
}

}  // namespace zv
