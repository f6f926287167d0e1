// The one annealing loop: temperature levels, the draw of a move and the
// Metropolis decision, shared by every mover; a mover only judges, keeps and undoes.
#pragma once

#include <cstdint>

#include "model/tournament.h"
#include "solver/run2002/anneal.h"
#include "solver/run2002/random.h"

namespace zv {

// One move as drawn: a swap of (game1, round1) with (game2, round2), rounds
// different, or a flip of (game1, round1).
struct DrawnMove {
  bool swap = false;
  int32_t game1 = 0, round1 = 0, game2 = 0, round2 = 0;
};

// The kind first (0 a swap); a swap draws both rounds, as a pair again while
// they are equal, then both game slots; a flip draws its round, then its slot.
inline DrawnMove DrawMove(uint32_t& state) {
  DrawnMove m;
  m.swap = RandomInteger(state, 2) == 0;
  if (m.swap) {
    do {
      m.round1 = RandomInteger(state, kRounds) + 1;
      m.round2 = RandomInteger(state, kRounds) + 1;
    } while (m.round1 == m.round2);
    m.game1 = RandomInteger(state, kSlots) + 1;
    m.game2 = RandomInteger(state, kSlots) + 1;
  } else {
    m.round1 = RandomInteger(state, kRounds) + 1;
    m.game1 = RandomInteger(state, kSlots) + 1;
  }
  return m;
}

// One move at temperature T against the reference objective R: draw it, have
// the mover make it and give FO, keep it when FO falls or when the Metropolis
// test passes (a real is drawn only then), else undo it. The mover provides
//   double Try(const DrawnMove&)           the move made, FO of the new table
//   bool AcceptNotLower(delta, T, u)       the Metropolis test for delta >= 0
//   void Keep(const DrawnMove&, double fo) the move is the run's table now
//   void Undo(const DrawnMove&)            the table and FO as before the move
template <typename Mover>
inline DrawnMove MakeMove(Mover& mover, uint32_t& state, double T, double& R) {
  const DrawnMove move = DrawMove(state);
  const double fo = mover.Try(move);
  const double delta = fo - R;
  if (delta < 0 || mover.AcceptNotLower(delta, T, RandomReal(state))) {
    mover.Keep(move, fo);
    R = fo;
  } else {
    mover.Undo(move);
  }
  return move;
}

// The temperature levels: from T0 down by Alfa while above kFinalTemperature,
// a progress step and SAmax moves each, R starting from whatever FO holds.
// The mover provides Move(T, R) and Sync(), which makes the shared data what
// the literal run holds, before each progress step (the hooks may read it)
// and at the end.
template <typename Mover>
void RunLevels(Tournament& t, Mover& mover, int32_t SAmax, double Alfa, double T0,
               AnnealHooks& hooks) {
  CopyTable(t.Schedule, t.SavedSchedule);
  int32_t moves = 0;
  double T = T0;
  double R = t.FO;  // even if a manual move made it stale
  while (T > kFinalTemperature) {
    mover.Sync();
    hooks.SetProgress(ProgressPosition(T));
    while (moves < SAmax) {
      ++moves;
      mover.Move(T, R);
    }
    T = Alfa * T;
    moves = 0;
  }
  mover.Sync();
}

}  // namespace zv
