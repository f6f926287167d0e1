// One annealing chain of the optimizer's search, over tables without surplus
// games held as each club's opponent and venue per round.
//
// The mover contract. A move draws what it will change and returns false,
// changing nothing, when the draw does not apply. Otherwise it calls
// BeginTrial(rounds) with every round it may change (all by default), then
// Touch(x) for every club whose row it will change (before changing it),
// changes those rows, and returns Settle(temperature): the
// touched clubs are measured again, the move is kept or undone by the
// Metropolis rule, and the index of rounds follows. A move may stop after
// touching clubs and before changing any row by returning false.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "model/tournament.h"
#include "solver/search/driver.h"
#include "solver/search/optimize_hosts.h"
#include "solver/search/optimize_numbers.h"
#include "solver/search/optimize_rounds.h"
#include "solver/search/optimize_rules.h"
#include "solver/search/optimize_table.h"

namespace zv::optimize {

// Sets of rounds as bits: bit k is round k.
using RoundSet = uint64_t;
constexpr RoundSet RoundBit(int round) { return RoundSet(1) << round; }
// Rounds 1..rounds.
constexpr RoundSet AllRounds(int rounds) { return (rounds >= 63 ? ~RoundSet(0) : (RoundBit(rounds + 1) - 1)) & ~RoundSet(1); }

class Chain {
 public:
  // Distances and the league's runs from t; rules may be null. The rules are
  // shared, not copied.
  void Init(const Tournament& t, const SearchRules* rules, uint64_t seed, int index);
  void Load(const ClubRounds& rounds);
  // Venues the moves keep from now on, beside the rules' fixed ones.
  void Pin(const HostPins& pins) {
    pins_ = pins;
    pinned_ = true;
  }

  // Anneals for up to `moves` trials with the temperature falling as the
  // fraction of the whole search goes from fracStart to fracEnd; stops early
  // when `abort` is set or the clock reaches `deadline` (both looked at every
  // kCheckEvery trials). Returns the trials made.
  static constexpr int kCheckEvery = 1024;
  using Clock = std::chrono::steady_clock;
  uint64_t Anneal(uint64_t moves, double fracStart, double fracEnd, const std::atomic<bool>& abort,
                  Clock::time_point deadline = Clock::time_point::max());

  // The driver's contract (driver.h): an epoch within the search's budget,
  // the temperature following the share of it spent (the chain's own moves
  // for a move budget, the clock for a time budget).
  using Table = ClubRounds;
  struct Standing {
    int32_t broken = 0;  // counted rules' breaks
    int64_t km = 0;
    bool Before(const Standing& o) const { return broken < o.broken || (broken == o.broken && km < o.km); }
    double ShownKm() const { return double(km); }
  };
  uint64_t Anneal(uint64_t moves, const search::Budget& budget, const std::atomic<bool>& stop);
  Standing BestStanding() const { return {bestBroken_, bestDistance_}; }
  void Offer(const ClubRounds& rounds, const Standing& s) { OfferBest(rounds, s.broken, s.km); }
  // Every trial made so far, as other threads see it: at most kCheckEvery
  // behind while the chain anneals, exact once Anneal has returned.
  uint64_t Trials() const { return trials_.load(); }

  // The best table met so far, or offered, without third away games: the
  // fewest counted rules broken first, then the least travel.
  bool HasBest() const { return hasBest_; }
  int64_t BestDistance() const { return bestDistance_; }
  int32_t BestBroken() const { return bestBroken_; }
  bool BetterThan(int32_t broken, int64_t distance) const {
    return !hasBest_ || broken < bestBroken_ || (broken == bestBroken_ && distance < bestDistance_);
  }
  const ClubRounds& Best() const { return best_; }
  void OfferBest(const ClubRounds& rounds, int32_t broken, int64_t distance);

  // The table the chain stands on and its measures.
  const ClubRounds& Now() const { return now_; }
  int64_t Distance() const { return total_; }
  int32_t NI3() const { return ni3_; }

 private:
  struct Walk {
    int64_t travel;
    int32_t ni3;
  };
  Walk WalkClub(int club);          // the whole walk; refreshes the club's steps
  Walk WalkChanged(int club) const;  // the walk of a trial, from its changed rounds
  template <bool kLeagueRuns>
  Walk WalkClubAs(int club);
  template <bool kLeagueRuns>
  Walk WalkChangedAs(int club) const;
  int64_t EndTrip(int club, int at) const { return tripHome_ ? dist_[at][club] : 0; }
  double Energy() const { return double(total_) + weight_ * double(ni3_ + broken_); }

  // The trial helper (see the mover contract above).
  void BeginTrial(RoundSet rounds);
  void BeginTrial() { BeginTrial(allRounds_); }
  void Touch(int club);
  bool Settle(double temperature);
  bool Accept(double delta, double temperature);

  void NoteBest();
  void AdaptWeight();
  int OtherRound(int round);
  void IndexRounds(int club);  // roundOf_ and awayRounds_ of the club from its rows
  bool Locked(int club, int round) const { return rules_ && rules_->Locked(now_, club, round); }
  int FixedHost(int a, int b) const {
    const int fixed = rules_ ? rules_->fixedHost[a][b] : 0;
    return fixed ? fixed : pins_.host[a][b];
  }

  // The neighbourhoods, each in a file of its own.
  bool TryFlip(double temperature);
  bool TryFlipPair(double temperature);
  bool TryRoundChain(double temperature);
  bool TryWholeRounds(double temperature);
  bool TryShiftRound(double temperature);
  bool TryTeamChain(double temperature);

  template <class Fraction>
  uint64_t AnnealBy(uint64_t moves, Fraction fraction, const std::atomic<bool>& abort, Clock::time_point deadline);

  ClubRounds now_ = {};
  // The league: clubs 1..clubs_, rounds 1..rounds_; runs of at most maxAway_
  // away and maxHome_ home games (0: any); the trip home after the last game
  // counted where tripHome_.
  int clubs_ = 0, rounds_ = 0, maxAway_ = 2, maxHome_ = 0;
  bool tripHome_ = false;
  bool leagueRuns_ = false;  // runs or a trip home other than the 2002 league's: the walk's general form
  RoundSet allRounds_ = 0;
  uint8_t roundOf_[kMaxTeams + 1][kMaxTeams + 1] = {};  // round of the game of two clubs
  RoundSet awayRounds_[kMaxTeams + 1] = {};             // the rounds of each club's away games
  int64_t dist_[kMaxTeams + 1][kMaxTeams + 1] = {};
  int64_t travel_[kMaxTeams + 1] = {};  // with the trip home at the end, where counted
  // Each club's walk after each round 0..rounds_ of the kept table (without
  // the trip home at the end): a trial walks on from its first changed round
  // only until it meets the kept walk again.
  int64_t stepTravel_[kMaxTeams + 1][kChainRounds + 1] = {};
  int32_t stepNi3_[kMaxTeams + 1][kChainRounds + 1] = {};
  uint8_t stepAt_[kMaxTeams + 1][kChainRounds + 1] = {};  // where the club stands
  // The run the club is in: > 0 away games in a row, < 0 home games in a row
  // (counted only where home runs are limited), each capped one beyond its limit.
  int8_t stepStreak_[kMaxTeams + 1][kChainRounds + 1] = {};
  int32_t teamNi3_[kMaxTeams + 1] = {};  // away and home games beyond the runs allowed
  int64_t total_ = 0;
  int32_t ni3_ = 0;
  int32_t broken_ = 0;  // counted rules' breaks
  const SearchRules* rules_ = nullptr;
  HostPins pins_;
  bool pinned_ = false;
  Rng rng_;
  double scale_ = 1;   // mean distance between two clubs: temperatures and weights follow it
  double weight_ = 0;  // of a third away game or a counted break
  int adaptCount_ = 0;

  // The trial: the clubs touched, their measures and rows before it.
  int touched_[kMaxTeams] = {};
  int64_t oldTravel_[kMaxTeams] = {};
  int32_t oldNi3_[kMaxTeams] = {};
  uint8_t savedOpponent_[kMaxTeams][kChainRounds + 1] = {};
  uint8_t savedVenue_[kMaxTeams][kChainRounds + 1] = {};
  int nTouched_ = 0;
  RoundSet changed_ = 0;  // the rounds the trial may change
  int64_t oldTotal_ = 0;
  int32_t oldNi3Total_ = 0, oldBroken_ = 0;
  uint32_t stamp_ = 0;
  uint32_t clubStamp_[kMaxTeams + 1] = {};
  std::vector<int32_t> ruleCount_;   // per counted rule
  std::vector<uint32_t> ruleStamp_;  // the trial that last recounted it
  std::vector<int> recounted_;       // rules recounted in this trial
  std::vector<int32_t> oldCount_;

  // A team chain's opponents and their rounds.
  int chain_[kMaxTeams] = {};
  int chainA_[kMaxTeams] = {}, chainB_[kMaxTeams] = {};

  std::atomic<uint64_t> trials_{0};

  ClubRounds best_ = {};
  int64_t bestDistance_ = 0;
  int32_t bestBroken_ = 0;
  bool hasBest_ = false;
};

}  // namespace zv::optimize
