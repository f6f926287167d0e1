// The course of the last annealing run or optimization, kept for the
// "Convergência" chart: objective and km per temperature level or per second.
#pragma once

#include <vector>

#include "model/tournament.h"

struct ConvergencePoint {
  double x = 0;   // temperature level (a run) or elapsed seconds (an optimization)
  double fo = 0;  // objective of the table kept at that point
  double km = 0;  // its total distance
};

struct ConvergenceTrace {
  enum class Source { None, Run, Optimization };
  Source source = Source::None;
  std::vector<ConvergencePoint> points;
  double lowerBound = 0;  // km, an optimization's bound; 0 when unknown

  // A run's trace: started before the run, one point per temperature level
  // read from the table as the level begins, and the table the run left.
  void StartRun();
  void RecordRunLevel(const zv::Tournament& t);
  void FinishRun(const zv::Tournament& t);
};
