// One chain of the optimizer's search: annealing over tables without surplus
// games, held as each club's opponent and venue per round.
#pragma once

#include <cstdint>

#include "model/tournament.h"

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
  // 0 .. n-1 for n >= 1 (upper half of a 32x32-bit product).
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

// Whether two tables hold the same games: the same pairs of clubs, whatever
// their rounds, slots and venues.
bool SameGames(const Table& a, const Table& b);

// Throws Error unless every pair of clubs 1..26 meets exactly once and every
// other cell is empty: the tables the search works on.
void RequireRoundRobin(const Table& table);

// Moves games between rounds of a round-robin table (a trial moves a game to
// another round, into an empty cell or in exchange for the game there; a trial
// that raises the run's objective is rarely kept) until no club plays twice in
// one round. Returns whether that was reached within maxMoves trials; *moves
// gets the trials made.
bool RepairSurplus(const Tournament& t, Table& table, uint64_t seed, uint64_t maxMoves,
                   uint64_t* moves);

// A table without surplus games as each club sees it. Games of a round have
// no order then (a club plays at most one of them), so slots are not kept.
struct ClubRounds {
  uint8_t opponent[kTeams + 1][kRounds + 1];  // 0: no game
  uint8_t venue[kTeams + 1][kRounds + 1];     // the host club; 0: no game
};
void ToClubRounds(const Table& table, ClubRounds& rounds);  // the table has no surplus games
void ToTable(const ClubRounds& rounds, Table& table);      // slots filled in club order

class Chain {
 public:
  void Init(const Tournament& t, uint64_t seed, int index);  // distances from t
  void Load(const ClubRounds& rounds);

  // Anneals for `moves` trials with the temperature falling geometrically as
  // the fraction of the whole search goes from fracStart to fracEnd.
  void Anneal(uint64_t moves, double fracStart, double fracEnd);

  // The best table without third away games met so far, or offered.
  bool HasBest() const { return hasBest_; }
  double BestDistance() const { return double(bestDistance_); }
  const ClubRounds& Best() const { return best_; }
  void OfferBest(const ClubRounds& rounds, double distance);

  double Distance() const { return double(total_); }
  int32_t NI3() const { return ni3_; }

 private:
  struct Walk {
    uint32_t travel;
    int32_t ni3;
  };
  Walk WalkClub(int club) const;
  double Energy() const { return double(total_) + weightNI3_ * ni3_; }
  void BeginTrial();     // starts a trial that Restore can undo
  void Touch(int club);  // remembers the club's measures before a trial
  void Rewalk();         // measures of the touched clubs after the trial
  void Restore();        // the touched clubs' measures as before
  void ExchangeRounds(int club, int round1, int round2);
  void FlipGame(int club, int round);
  bool Accept(double delta, double temperature);
  void NoteBest();
  void AdaptWeight();
  int OtherRound(int round);

  bool TryFlip(double temperature);
  bool TryFlipPair(double temperature);
  bool TryKempe(double temperature, bool wholeRounds);
  bool TryTeamChain(double temperature);
  void IndexRounds(int club);  // roundOf_ of the club from its rounds

  ClubRounds now_ = {};
  uint8_t roundOf_[kTeams + 1][kTeams + 1] = {};  // round of the game of two clubs
  uint32_t dist_[kTeams + 1][kTeams + 1] = {};  // wrapping like 32-bit travel
  uint32_t travel_[kTeams + 1] = {};
  int32_t teamNi3_[kTeams + 1] = {};
  int64_t total_ = 0;  // sum of the clubs' travel as 32-bit signed values
  int32_t ni3_ = 0;
  Rng rng_;
  double weightNI3_ = 0;
  int adaptCount_ = 0;

  // The clubs touched by the trial and their measures before it.
  int touched_[kTeams] = {};
  uint32_t oldTravel_[kTeams] = {};
  int32_t oldNi3_[kTeams] = {};
  int nTouched_ = 0;
  int64_t oldTotal_ = 0;
  int32_t oldNi3Total_ = 0;
  uint32_t stamp_ = 0;
  uint32_t clubStamp_[kTeams + 1] = {};

  // A team chain's opponents, their rounds, and the touched clubs' rows before it.
  int chain_[kTeams] = {};
  int chainA_[kTeams] = {}, chainB_[kTeams] = {};
  uint8_t savedOpponent_[kTeams][kRounds + 1] = {};
  uint8_t savedVenue_[kTeams][kRounds + 1] = {};

  ClubRounds best_ = {};
  int64_t bestDistance_ = 0;
  bool hasBest_ = false;
};

}  // namespace zv::optimize
