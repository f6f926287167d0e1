// Simulated annealing over the current table.
//
// The problem: place the 325 games of a single round robin of 26 clubs into 29
// rounds of 13 game slots so that no club plays twice in a round (NI2), none
// plays a third away game in a row (NI3), and the clubs travel as few
// kilometres as possible. The objective FO = 1e8 NI2 + 1e7 NI3 + km is
// minimised from a start temperature down by a cooling factor per level, with
// a fixed number of random moves per level: a swap of two cells of different
// rounds or a venue flip. A move that lowers FO is kept; one that does not is
// kept with probability e^(-delta/T) and otherwise undone by repeating it.
#include "solver/anneal.h"

#include <cmath>

#include "io/formats.h"
#include "io/report.h"
#include "solver/evaluate.h"
#include "solver/moves.h"
#include "solver/random.h"

namespace zv {

std::tm RunHooks::Now() { return LocalNow(); }

namespace {

void CopyTable(const Table& from, Table& to) {
  for (int l = 1; l <= kSlots; ++l)
    for (int k = 1; k <= kRounds; ++k) to[l][k] = from[l][k];
}

// The Metropolis test for a move that does not lower FO. The exponential is
// taken in 80-bit extended precision and compared with u without rounding to
// double: the decisions of a run depend on the last bits here.
bool AcceptWorse(double delta, double temperature, double u) {
  const long double x = -static_cast<long double>(delta) / static_cast<long double>(temperature);
  return expl(x) >= static_cast<long double>(u);
}

}  // namespace

void AnnealSchedule(Tournament& t, int32_t SAmax, double Alfa, double T0, RunHooks& hooks) {
  CopyTable(t.Schedule, t.SavedSchedule);
  int32_t moves = 0;
  double T = T0;
  double R = t.FO;  // whatever FO holds now, even if a manual move made it stale
  while (T > kFinalTemperature) {
    hooks.SetProgress(kProgressMax - static_cast<int>(truncl(static_cast<long double>(T) + 1)));
    while (moves < SAmax) {
      const double S = t.FO;
      ++moves;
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
    }
    T = Alfa * T;
    moves = 0;
  }
}

RunResult RunAnnealing(Tournament& t, int32_t SAmax, double Alfa, double T0,
                       const std::string& dir, RunHooks& hooks) {
  AnnealSchedule(t, SAmax, Alfa, T0, hooks);
  CopyTable(t.SavedSchedule, t.Schedule);
  const std::tm clock = hooks.Now();
  t.EndTime = LongTimeString(clock);
  hooks.Beep();
  RunResult result;
  result.report = WriteReport(t, dir, clock);
  hooks.Finished();
  hooks.HideProgress();
  t.TotalDistance = t.SavedDistance;
  return result;
}

}  // namespace zv
