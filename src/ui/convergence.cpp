// Recording of the last run's course; the run calls in once per temperature
// level, so a point costs one append into room reserved beforehand.
#include "convergence.h"

namespace {
// A run from 1600 by 0.95 has 638 levels; the end point makes one more.
constexpr size_t kRunLevelsReserved = 700;
}  // namespace

void ConvergenceTrace::StartRun() {
  *this = ConvergenceTrace{};
  source = Source::Run;
  points.reserve(kRunLevelsReserved);
}

void ConvergenceTrace::RecordRunLevel(const zv::Tournament& t) {
  // SavedDistance is the km of the last table the run accepted; before the
  // first move it still belongs to an earlier run, so the start is measured.
  const double km = points.empty() ? t.TotalDistance : t.SavedDistance;
  points.push_back({double(points.size()), t.FO, km});
}

void ConvergenceTrace::FinishRun(const zv::Tournament& t) {
  points.push_back({double(points.size()), t.FO, t.TotalDistance});
}
