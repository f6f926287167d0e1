// Simulated annealing over the current table.
//
// The problem: place the 325 games of a single round robin of 26 clubs into 29
// rounds of 13 game slots so that no club plays twice in a round (NI2), none
// plays a third away game in a row (NI3), and the clubs travel as few
// kilometres as possible. The objective FO = 1e8 NI2 + 1e7 NI3 + km is
// minimised from a start temperature down by a cooling factor per level, with
// a fixed number of random moves per level: a swap of two cells of different
// rounds or a venue flip. A move that lowers FO is kept; one that does not is
// kept with probability e^(-delta/T) and otherwise undone.
//
// The run here makes the same draws and decisions as the literal mover
// (anneal_literal.h), through the same loop (run_loop.h), but judges each move
// on a FastSchedule: a trial move re-walks only the clubs it touches, and a
// kept move is applied to Schedule and SavedSchedule cell by cell instead of
// copying the table.
#include "solver/run2002/anneal.h"

#include <utility>

#include "solver/run2002/anneal_literal.h"
#include "solver/run2002/fast_schedule.h"
#include "solver/run2002/metropolis.h"
#include "solver/run2002/run_loop.h"

namespace zv {

namespace {

class FastMover {
 public:
  explicit FastMover(Tournament& t) : t_(t), literal_(t) { Reload(); }

  // Makes the shared data what the literal run would hold now.
  void Sync() {
    if (!exact_) return;  // the literal mover keeps it current
    fast_.StoreMeasures(t_);
    t_.FO = fo_;
    t_.SavedDistance = saved_;
    t_.RandomState = state_;
  }

  void Move(double T, double& R) {
    if (exact_) {
      MakeMove(*this, state_, T, R);
    } else if (literal_.Move(T, R).swap) {  // every measure is exact now
      Reload();
    }
  }

  double Try(const DrawnMove& m) {
    if (m.swap)
      fast_.TrySwap(FastSchedule::Position(m.game1, m.round1),
                    FastSchedule::Position(m.game2, m.round2));
    else
      fast_.TryFlip(FastSchedule::Position(m.game1, m.round1));
    return fast_.ProposedObjective();
  }

  static bool AcceptNotLower(double delta, double T, double u) {
    return AcceptNotBetter(delta, T, u);
  }

  void Keep(const DrawnMove& m, double fo) {
    fast_.Keep();
    // Schedule equals SavedSchedule before every move: the same change to both.
    if (m.swap) {
      std::swap(t_.Schedule[m.game1][m.round1], t_.Schedule[m.game2][m.round2]);
      std::swap(t_.SavedSchedule[m.game1][m.round1], t_.SavedSchedule[m.game2][m.round2]);
    } else {
      GameSlot& c = t_.Schedule[m.game1][m.round1];
      c = Flipped(c);
      t_.SavedSchedule[m.game1][m.round1] = c;
    }
    fo_ = fo;
    saved_ = fast_.TotalDistance();
  }

  void Undo(const DrawnMove&) { fast_.Undo(); }  // FO keeps its value from before the move

 private:
  // Takes the shared data over. Until its measures match the table (they may
  // not after manual changes or a run that kept nothing), moves follow the
  // literal mover, which carries such values along; its first swap evaluates
  // everything afresh.
  void Reload() {
    fast_.Load(t_);
    exact_ = fast_.MatchesMeasuresOf(t_);
    state_ = t_.RandomState;
    fo_ = t_.FO;
    saved_ = t_.SavedDistance;
  }

  Tournament& t_;
  LiteralMover literal_;
  FastSchedule fast_;
  uint32_t state_ = 0;  // RandomState
  bool exact_ = false;
  double fo_ = 0;       // FO
  double saved_ = 0;    // SavedDistance
};

}  // namespace

void AnnealSchedule(Tournament& t, int32_t SAmax, double Alfa, double T0, AnnealHooks& hooks) {
  FastMover mover(t);
  RunLevels(t, mover, SAmax, Alfa, T0, hooks);
}

}  // namespace zv
