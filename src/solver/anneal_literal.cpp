// The reference annealing loop: moves through SwapGames and FlipVenue, which
// evaluate the whole table or re-walk two clubs, and undo by repeating a move.
#include "solver/anneal_literal.h"

#include <cmath>

#include "solver/evaluate.h"
#include "solver/metropolis.h"
#include "solver/moves.h"
#include "solver/random.h"

namespace zv {

int32_t LiteralMove(Tournament& t, double T, double& R) {
  const double S = t.FO;
  const int32_t kind = RandomInteger(t, 2);
  int32_t game1 = 0, round1 = 0, game2 = 0, round2 = 0;
  if (kind == 0) {
    do {
      round1 = RandomInteger(t, kRounds) + 1;
      round2 = RandomInteger(t, kRounds) + 1;
    } while (round1 == round2);
    game1 = RandomInteger(t, kSlots) + 1;
    game2 = RandomInteger(t, kSlots) + 1;
    SwapGames(t, game1, round1, game2, round2);
  } else {
    round1 = RandomInteger(t, kRounds) + 1;
    game1 = RandomInteger(t, kSlots) + 1;
    FlipVenue(t, game1, round1);
  }
  ComputeObjective(t, kWeightNI2, kWeightNI3);
  const double delta = t.FO - R;
  bool accepted = delta < 0;
  if (!accepted) accepted = AcceptWorse(delta, T, RandomReal(t));
  if (accepted) {
    CopyTable(t.Schedule, t.SavedSchedule);
    R = t.FO;
    t.SavedDistance = t.TotalDistance;
  } else {
    // Each move is its own inverse: repeating it restores table and measures.
    if (kind == 0)
      SwapGames(t, game1, round1, game2, round2);
    else
      FlipVenue(t, game1, round1);
    t.FO = S;
  }
  return kind;
}

void AnnealScheduleLiteral(Tournament& t, int32_t SAmax, double Alfa, double T0, RunHooks& hooks) {
  CopyTable(t.Schedule, t.SavedSchedule);
  int32_t moves = 0;
  double T = T0;
  double R = t.FO;  // whatever FO holds now, even if a manual move made it stale
  while (T > kFinalTemperature) {
    hooks.SetProgress(ProgressPosition(T));
    while (moves < SAmax) {
      ++moves;
      LiteralMove(t, T, R);
    }
    T = Alfa * T;
    moves = 0;
  }
}

}  // namespace zv
