// The literal mover: each move through SwapGames and FlipVenue on the shared
// data, as the algorithm reads. The run uses it while the shared measures are
// stale; the tests and the benchmark compare the fast run with it.
#pragma once

#include <cstdint>

#include "model/tournament.h"
#include "solver/run2002/anneal.h"
#include "solver/run2002/run_loop.h"

namespace zv {

// Moves the shared table itself: a swap evaluates the whole table, a flip
// re-walks its two clubs, and an undo repeats the move.
class LiteralMover {
 public:
  explicit LiteralMover(Tournament& t) : t_(t) {}

  double Try(const DrawnMove& m);
  static bool AcceptNotLower(double delta, double T, double u);
  void Keep(const DrawnMove& m, double fo);
  void Undo(const DrawnMove& m);

  // One move of the run on t.RandomState; returns what was drawn.
  DrawnMove Move(double T, double& R);
  void Sync() {}  // the shared data is always current

 private:
  Tournament& t_;
  double before_ = 0;  // FO when the move began, put back by an undo
};

// The moves and the Metropolis test, as AnnealSchedule, the literal way.
void AnnealScheduleLiteral(Tournament& t, int32_t SAmax, double Alfa, double T0, AnnealHooks& hooks);

}  // namespace zv
