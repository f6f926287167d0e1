// Whole-table checks of the optimizer and the repair of surplus games.
#include "solver/search/optimize_table.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "model/error.h"
#include "solver/run2002/fast_schedule.h"
#include "solver/search/optimize_numbers.h"

namespace zv::optimize {

namespace {

// The repair judges trials by the run's own objective, whose weights put NI2
// and NI3 before any travel; this temperature, a share of the mean distance,
// lets the travel wander meanwhile.
constexpr double kRepairTemperatureShare = 0.36;
constexpr int kRepairFlipOdds = 4;  // one trial in this many is a venue flip
constexpr uint64_t kRepairSeedMix = 0x5851f42d4c957f2dull;  // the repair's own draws
constexpr uint64_t kPollEvery = 16384;  // trials between polls of `stop`

}  // namespace

bool SameGames(const Table& a, const Table& b) {
  // Each pair of clubs at most once in a table we accept, so compare pair counts.
  int count[kTeams + 1][kTeams + 1] = {};
  for (int k = 1; k <= kRounds; ++k)
    for (int l = 1; l <= kSlots; ++l) {
      const GameSlot& x = a[l][k];
      const GameSlot& y = b[l][k];
      if (x.TeamA) ++count[std::min(ClubA(x), int(x.TeamB))][std::max(ClubA(x), int(x.TeamB))];
      if (y.TeamA) --count[std::min(ClubA(y), int(y.TeamB))][std::max(ClubA(y), int(y.TeamB))];
      if ((x.TeamA == 0) != (x.TeamB == 0) || (y.TeamA == 0) != (y.TeamB == 0)) return false;
    }
  for (const auto& row : count)
    for (int c : row)
      if (c) return false;
  return true;
}

void RequireRoundRobin(const Table& table) {
  int seen[kTeams + 1][kTeams + 1] = {};
  for (int k = 1; k <= kRounds; ++k)
    for (int l = 1; l <= kSlots; ++l) {
      const GameSlot& c = table[l][k];
      if (c.TeamA == 0 && c.TeamB == 0) continue;
      const int64_t a = c.TeamA < 0 ? -int64_t(c.TeamA) : c.TeamA, b = c.TeamB;
      if (a < 1 || a > kTeams || b < 1 || b > kTeams || a == b)
        throw Error(Message(MessageId::GameWithoutTwoClubs));
      ++seen[std::min(a, b)][std::max(a, b)];
    }
  for (int x = 1; x <= kTeams; ++x)
    for (int y = x + 1; y <= kTeams; ++y)
      if (seen[x][y] != 1)
        throw Error(Message(MessageId::NotEveryPairOnce));
}

bool RepairSurplus(const Tournament& t, Table& table, uint64_t seed, uint64_t maxMoves,
                   uint64_t* moves, const std::function<bool()>& stop) {
  auto scratch = std::make_unique<Tournament>();
  int64_t sum = 0;
  for (int x = 0; x <= kTeams; ++x)
    for (int y = 0; y <= kTeams; ++y) {
      scratch->Distances[x][y] = t.Distances[x][y];
      if (x >= 1 && x < y && y <= kTeams) sum += std::abs(int64_t(t.Distances[x][y]));
    }
  const double mean = double(sum) / (kTeams * (kTeams - 1) / 2);
  const double temperature = kRepairTemperatureShare * (mean > 0 ? mean : 1);
  std::memcpy(&scratch->Schedule, &table, sizeof(Table));
  auto fs = std::make_unique<FastSchedule>();
  fs->Load(*scratch);
  Rng rng;
  rng.Seed(seed ^ kRepairSeedMix);
  auto cell = [&](int pos) -> GameSlot& {
    return table[pos % FastSchedule::kRoundStride][pos / FastSchedule::kRoundStride];
  };
  double fo = fs->NI2() * kWeightNI2 + fs->NI3() * kWeightNI3 + fs->TotalDistance();
  uint64_t i = 0;
  for (; i < maxMoves && fs->NI2() > 0; ++i) {
    if (i % kPollEvery == 0 && stop && stop()) break;
    int round, slot;
    do {
      round = rng.Below(kRounds) + 1;
      slot = rng.Below(kSlots) + 1;
    } while (table[slot][round].TeamA == 0);
    const int p = FastSchedule::Position(slot, round);
    const bool flip = rng.Below(kRepairFlipOdds) == 0;
    int q = 0;
    if (flip) {
      fs->TryFlip(p);
    } else {
      int round2 = rng.Below(kRounds - 1) + 1;
      if (round2 >= round) ++round2;
      q = FastSchedule::Position(rng.Below(kSlots) + 1, round2);
      fs->TrySwap(p, q);
    }
    const double proposed = fs->ProposedObjective();
    const double delta = proposed - fo;
    if (delta <= 0 || rng.Unit() <= ExpNonPositive(-delta / temperature)) {
      fs->Keep();
      fo = proposed;
      if (flip)
        cell(p).TeamA = -cell(p).TeamA;
      else
        std::swap(cell(p), cell(q));
    } else {
      fs->Undo();
    }
  }
  *moves = i;
  return fs->NI2() == 0;
}

}  // namespace zv::optimize
