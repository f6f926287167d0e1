// Recording of the last run's course; the run calls in once per temperature
// level, so a point costs one append into room reserved beforehand.
#include "convergence.h"

ConvergenceTrace LastTrace;

namespace {
// A run from 1600 by 0.95 has 638 levels; the end point makes one more.
constexpr size_t kRunLevelsReserved = 700;
}  // namespace

void StartRunTrace() {
  LastTrace = ConvergenceTrace{};
  LastTrace.source = ConvergenceTrace::Source::Run;
  LastTrace.points.reserve(kRunLevelsReserved);
}

void RecordRunLevel(const zv::Tournament& t) {
  // SavedDistance is the km of the last table the run accepted; before the
  // first move it still belongs to an earlier run, so the start is measured.
  const double km = LastTrace.points.empty() ? t.TotalDistance : t.SavedDistance;
  LastTrace.points.push_back({double(LastTrace.points.size()), t.FO, km});
}

void FinishRunTrace(const zv::Tournament& t) {
  LastTrace.points.push_back({double(LastTrace.points.size()), t.FO, t.TotalDistance});
}
