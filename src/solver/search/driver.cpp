// The driver's end of a search: the table returned, measured again.
#include "solver/search/driver.h"

#include <limits>

#include "model/evaluate.h"

namespace zv::search {

void CheckAndKeep(Tournament& t, const OptimizeOptions& options, int64_t expectedKm, bool expectValid,
                  OptimizeResult& result) {
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
  // Club travel is kept in 32 bits by the evaluation; the searches count in 64.
  if (expectedKm >= 0 &&
      ((expectValid && (t.NI2 != 0 || t.NI3 != 0 || t.LeagueBreaks() != 0)) ||
       (expectedKm <= std::numeric_limits<int32_t>::max() && t.TotalDistance != double(expectedKm))))
    throw Error(Message(MessageId::MeasuresDiffer));
  t.SavedDistance = t.TotalDistance;
  CopyTable(t.Schedule, t.SavedSchedule);
  result.feasible = t.NI2 == 0 && t.NI3 == 0 && t.LeagueBreaks() == 0;
  result.brokenLines.clear();
  if (options.rules)
    for (const Rule& rule : options.rules->List)
      if (RuleBroken(t.Schedule, rule)) result.brokenLines.push_back(rule.Line);
  result.rulesBroken = int32_t(result.brokenLines.size());
  result.rulesMet = result.rulesBroken == 0;
}

}  // namespace zv::search
