// Placeholder body of the optimizer until the search lands: it measures the
// current table and keeps it.
#include "solver/optimize.h"

#include "solver/anneal_literal.h"
#include "solver/evaluate.h"

namespace zv {

OptimizeResult Optimize(Tournament& t, const OptimizeOptions& options, OptimizeHooks& hooks) {
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
  CopyTable(t.Schedule, t.SavedSchedule);
  hooks.Progress({0, t.TotalDistance, t.FO, 0});
  OptimizeResult r;
  r.threads = options.threads;
  r.seed = options.seed;
  return r;
}

}  // namespace zv
