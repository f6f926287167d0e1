// The simulated annealing run over the current table.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/tournament.h"

namespace zv {

// What the annealing tells its front end while it runs. The default does
// nothing, so tests and benchmarks run silently.
class AnnealHooks {
 public:
  virtual ~AnnealHooks() = default;
  virtual void SetProgress(int /*position*/) {}  // once per temperature level
};

// The bar's maximum; a level shows kProgressMax - floor(T + 1).
constexpr int kProgressMax = 1600;
// The run stops once the temperature is at or below this.
constexpr double kFinalTemperature = 1e-11;

// The bar position of a level at temperature T: the integer part of T + 1.
inline int ProgressPosition(double T) {
  return kProgressMax - static_cast<int>(truncl(static_cast<long double>(T) + 1));
}

// The moves and the Metropolis test only, no report: the part of a run that
// tests and benchmarks compare. Gives exactly what the literal loop
// (AnnealScheduleLiteral) gives, draw for draw, through incremental measures.
// The hooks may read the shared data at each progress step; it is then as the
// literal loop leaves it.
void AnnealSchedule(Tournament& t, int32_t SAmax, double Alfa, double T0, AnnealHooks& hooks);

}  // namespace zv
