// The literal mover: moves through SwapGames and FlipVenue, which evaluate
// the whole table or re-walk two clubs, and undo by repeating a move.
#include "solver/run2002/anneal_literal.h"

#include "model/evaluate.h"
#include "solver/run2002/metropolis.h"
#include "solver/run2002/moves.h"

namespace zv {

namespace {

void Apply(Tournament& t, const DrawnMove& m) {
  if (m.swap)
    SwapGames(t, m.game1, m.round1, m.game2, m.round2);
  else
    FlipVenue(t, m.game1, m.round1);
}

}  // namespace

double LiteralMover::Try(const DrawnMove& m) {
  before_ = t_.FO;
  Apply(t_, m);
  ComputeObjective(t_, kWeightNI2, kWeightNI3);
  return t_.FO;
}

bool LiteralMover::AcceptNotLower(double delta, double T, double u) {
  return AcceptWorse(delta, T, u);
}

void LiteralMover::Keep(const DrawnMove&, double) {
  CopyTable(t_.Schedule, t_.SavedSchedule);
  t_.SavedDistance = t_.TotalDistance;
}

void LiteralMover::Undo(const DrawnMove& m) {
  // Each move is its own inverse: repeating it restores table and measures.
  Apply(t_, m);
  t_.FO = before_;
}

DrawnMove LiteralMover::Move(double T, double& R) { return MakeMove(*this, t_.RandomState, T, R); }

void AnnealScheduleLiteral(Tournament& t, int32_t SAmax, double Alfa, double T0, AnnealHooks& hooks) {
  LiteralMover mover(t);
  RunLevels(t, mover, SAmax, Alfa, T0, hooks);
}

}  // namespace zv
