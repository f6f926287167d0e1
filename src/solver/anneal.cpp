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
// The loop here makes the same draws and decisions as the literal one
// (anneal_literal.cpp) but judges each move on a FastSchedule: a trial move
// re-walks only the clubs it touches, and a kept move is applied to Schedule
// and SavedSchedule cell by cell instead of copying the table.
#include "solver/anneal.h"

#include <utility>

#include "io/formats.h"
#include "io/report.h"
#include "solver/anneal_literal.h"
#include "solver/fast_state.h"
#include "solver/metropolis.h"
#include "solver/random.h"

namespace zv {

std::tm RunHooks::Now() { return LocalNow(); }

namespace {

// The generator, kept in a register during the run; same steps as random.h.
struct Draws {
  uint32_t state;
  uint32_t Step() { return state = state * kRandomMultiplier + 1u; }
  int32_t Integer(uint32_t n) { return int32_t((uint64_t{Step()} * n) >> 32); }
  double Real() { return double(Step()) / 4294967296.0; }
};

class FastRun {
 public:
  explicit FastRun(Tournament& t) : t_(t), draws_{t.RandomState} {
    fast_.Load(t);
    // Until the measures match the table (they may not after manual changes or
    // a run that kept nothing), moves follow the literal path, which carries
    // such values along; its first swap evaluates everything afresh.
    exact_ = fast_.MatchesMeasuresOf(t);
    fo_ = t.FO;
    saved_ = t.SavedDistance;
  }

  // Makes the shared data what the literal loop would hold now.
  void Store() {
    if (!exact_) return;  // the literal path keeps it current
    fast_.StoreMeasures(t_);
    t_.FO = fo_;
    t_.SavedDistance = saved_;
    t_.RandomState = draws_.state;
  }

  void Move(double T, double& R) {
    if (!exact_) {
      if (LiteralMove(t_, T, R) == 0) {  // a swap: every measure is exact now
        fast_.Load(t_);
        exact_ = fast_.MatchesMeasuresOf(t_);
        draws_.state = t_.RandomState;
        fo_ = t_.FO;
        saved_ = t_.SavedDistance;
      }
      return;
    }
    const bool swap = draws_.Integer(2) == 0;
    int32_t game1, round1, game2 = 0, round2 = 0;
    if (swap) {
      do {
        round1 = draws_.Integer(kRounds) + 1;
        round2 = draws_.Integer(kRounds) + 1;
      } while (round1 == round2);
      game1 = draws_.Integer(kSlots) + 1;
      game2 = draws_.Integer(kSlots) + 1;
      fast_.TrySwap(FastSchedule::Position(game1, round1), FastSchedule::Position(game2, round2));
    } else {
      round1 = draws_.Integer(kRounds) + 1;
      game1 = draws_.Integer(kSlots) + 1;
      fast_.TryFlip(FastSchedule::Position(game1, round1));
    }
    const double fo = fast_.ProposedObjective();
    const double delta = fo - R;
    bool accepted = delta < 0;
    if (!accepted) accepted = AcceptNotBetter(delta, T, draws_.Real());
    if (!accepted) {
      fast_.Undo();  // FO keeps its value from before the move
      return;
    }
    fast_.Keep();
    // Schedule equals SavedSchedule before every move: the same change to both.
    if (swap) {
      std::swap(t_.Schedule[game1][round1], t_.Schedule[game2][round2]);
      std::swap(t_.SavedSchedule[game1][round1], t_.SavedSchedule[game2][round2]);
    } else {
      GameSlot& c = t_.Schedule[game1][round1];
      c = Flipped(c);
      t_.SavedSchedule[game1][round1] = c;
    }
    fo_ = fo;
    R = fo;
    saved_ = fast_.TotalDistance();
  }

 private:
  Tournament& t_;
  FastSchedule fast_;
  Draws draws_;
  bool exact_ = false;
  double fo_ = 0;     // FO
  double saved_ = 0;  // SavedDistance
};

}  // namespace

void AnnealSchedule(Tournament& t, int32_t SAmax, double Alfa, double T0, RunHooks& hooks) {
  CopyTable(t.Schedule, t.SavedSchedule);
  FastRun run(t);
  int32_t moves = 0;
  double T = T0;
  double R = t.FO;  // whatever FO holds now, even if a manual move made it stale
  while (T > kFinalTemperature) {
    run.Store();
    hooks.SetProgress(ProgressPosition(T));
    while (moves < SAmax) {
      ++moves;
      run.Move(T, R);
    }
    T = Alfa * T;
    moves = 0;
  }
  run.Store();
}

RunResult RunAnnealing(Tournament& t, int32_t SAmax, double Alfa, double T0,
                       const std::string& dir, RunHooks& hooks) {
  AnnealSchedule(t, SAmax, Alfa, T0, hooks);
  CopyTable(t.SavedSchedule, t.Schedule);
  const std::tm clock = hooks.Now();
  t.EndTime = LongTimeString(clock);
  hooks.Beep();
  RunResult result;
  result.report = WriteReport(t, dir, clock, &result.stadiumNotices);
  hooks.Finished();
  hooks.HideProgress();
  t.TotalDistance = t.SavedDistance;
  return result;
}

}  // namespace zv
