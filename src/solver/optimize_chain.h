// One chain of the optimizer's search: annealing over tables without surplus
// games, with compound moves judged on a FastSchedule and a mirror of the table.
#pragma once

#include <cstdint>

#include "model/tournament.h"
#include "solver/fast_state.h"

namespace zv::optimize {

// xoshiro256**: 64-bit integer arithmetic only, so draws are the same on
// every machine; seeded through splitmix64.
class Rng {
 public:
  void Seed(uint64_t seed);
  uint64_t Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0], s_[3] ^= s_[1], s_[1] ^= s_[2], s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }
  // 0 .. n-1 for n >= 1 (upper half of a 64x32-bit product).
  int Below(int n) { return int(((Next() >> 32) * uint64_t(uint32_t(n))) >> 32); }
  // A multiple of 2^-53 in (0, 1].
  double Unit() { return double((Next() >> 11) + 1) * 0x1.0p-53; }

 private:
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4] = {};
};

// e^x for x <= 0 from additions and multiplications only (no library call),
// so that acceptance decisions do not depend on the platform's libm.
double ExpNonPositive(double x);

// Whether two tables hold the same games: every cell either empty in both or
// the same pair of clubs (venues and slots may differ).
bool SameGames(const Table& a, const Table& b);

// Throws Error unless every pair of clubs 1..26 meets exactly once and every
// other cell is empty: the tables the search works on.
void RequireRoundRobin(const Table& table);

class Chain {
 public:
  // Distances from t; the chain's table is t.Schedule.
  void Init(const Tournament& t, uint64_t seed, int index);
  void Load(const Table& table);

  // Moves games between rounds until no club plays twice in one round, at most
  // maxMoves trials; true when that was reached.
  bool Repair(uint64_t maxMoves);

  // Anneals for `moves` trials with the temperature falling geometrically as
  // the fraction of the whole search goes from fracStart to fracEnd.
  void Anneal(uint64_t moves, double fracStart, double fracEnd);

  // The best table without surplus games and without third away games met so far.
  bool HasBest() const { return hasBest_; }
  double BestDistance() const { return bestDistance_; }
  const Table& BestTable() const { return best_; }
  void OfferBest(const Table& table, double distance);  // a table found elsewhere

  double Distance() const { return fs_.TotalDistance(); }
  int32_t NI2() const { return fs_.NI2(); }
  int32_t NI3() const { return fs_.NI3(); }
  const Table& Current() const { return table_; }
  uint64_t Moves() const { return moves_; }

 private:
  static constexpr int kMaxSwaps = 2 * kSlots + 2;

  int Pos(int slot, int round) const { return FastSchedule::Position(slot, round); }
  GameSlot& Cell(int pos) { return table_[pos % FastSchedule::kRoundStride][pos / FastSchedule::kRoundStride]; }
  double Energy() const;
  void SwapCells(int p, int q);
  void FlipCell(int p);
  int RandomGame(int& round);
  void IndexRound(int round);
  bool Accept(double delta, double temperature);
  void NoteBest();

  bool TryFlip(double temperature);
  bool TryFlipPair(double temperature);
  bool TryKempe(double temperature, bool wholeRounds);
  bool TryRepairMove(double temperature);
  bool Settle(double before, double temperature);
  void UndoSwaps();
  void AdaptWeight();

  Tournament scratch_;  // distances and a table to load from
  FastSchedule fs_;
  Table table_ = {};
  uint8_t slotOf_[kTeams + 1][kRounds + 1] = {};  // club's slot in a round, 0: none
  Rng rng_;

  double weightNI2_ = 0, weightNI3_ = 0;
  int penaltyCheck_ = 0;
  uint64_t moves_ = 0;

  // The compound move under trial.
  int swapP_[kMaxSwaps] = {}, swapQ_[kMaxSwaps] = {};
  int nSwaps_ = 0;
  int r1_ = 0, r2_ = 0;
  int game1_[kSlots] = {}, game2_[kSlots] = {};
  uint32_t stamp_ = 0;
  uint32_t clubStamp_[kTeams + 1] = {};
  uint32_t cellStamp_[FastSchedule::kPositions] = {};

  Table best_ = {};
  double bestDistance_ = 0;
  bool hasBest_ = false;
};

}  // namespace zv::optimize
