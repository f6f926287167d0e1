// The optimizer's annealing chain: the club walk, the trial helper every move
// goes through, the cooling and the adaptive weight of third away games.
#include "solver/search/optimize_chain.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "solver/search/tuning.h"

namespace zv::optimize {

namespace {

// Temperatures at the start and at the end of the whole search (tuning.h).
constexpr double kStartTemperature = search::tuning::kChainStartTemperature;
constexpr double kEndTemperature = search::tuning::kChainEndTemperature;
constexpr double kLogCooling = ConstLog(kEndTemperature / kStartTemperature);
constexpr int kTemperatureEvery = Chain::kCheckEvery;  // trials between temperature updates

constexpr uint64_t kThreadSeedMix = 0xd1b54a32d192ed03ull;  // each thread's draws of its own

// Strategic oscillation on the weight of a third away game (and of a counted
// rule's break): raised while the chain sits among tables that have some,
// lowered while it sits among tables that have none, so the search crosses
// the border from both sides. Shares of the mean distance. The floor is high:
// a chain whose weight sinks to a few hundred km settles among tables with a
// third away game, cheaper than any without, and its best clear table lags
// (about 5,000 km after a minute on the shipped data with a floor of 0.12).
constexpr double kMinWeight = 6;
constexpr double kStartWeight = kMinWeight;
constexpr double kMaxWeight = 240;
constexpr double kWeightRaise = 1.05;
constexpr double kWeightLower = 0.98;
constexpr int kAdaptEvery = 256;  // trials between weight adjustments

// The move mixes (tuning.h).
constexpr int kMixTotal = search::tuning::kChainMixTotal;
using Mix = search::tuning::ChainMix;
constexpr Mix kMixFree = search::tuning::kChainMixFree;
constexpr Mix kMixPinned = search::tuning::kChainMixPinned;

// exp(-delta/T) below e^-40 never beats a draw of 2^-53 or more.
constexpr double kCertainReject = 40;

// One round of a club's walk: a home game brings the club back from where it
// stands (nothing when it is home), an away game takes it on to the venue, a
// round without a game changes nothing. A run is capped one beyond its limit
// (at one where runs are free), since a longer one counts the same from
// there; home runs are followed only where they are limited. The 2002
// league's runs (two away games at most, home runs free) take a form of
// their own, the search's most frequent step.
template <bool kLeagueRuns>
inline void Step(const int64_t (&dist)[kMaxTeams + 1][kMaxTeams + 1], int club, int venue, int maxAway,
                 int maxHome, int64_t& travel, int32_t& ni3, int& at, int& streak) {
  if (venue == club) {
    travel += dist[at][club];
    at = club;
    if (!kLeagueRuns || maxHome == 0) {
      streak = 0;
    } else {
      streak = streak < 0 ? std::max(streak - 1, -maxHome - 1) : -1;
      ni3 += streak < -maxHome;
    }
  } else if (venue != 0) {
    travel += dist[at][venue];
    at = venue;
    if (!kLeagueRuns) {
      streak = std::min(streak + 1, 3);
      ni3 += streak > 2;
    } else {
      streak = std::min(std::max(streak, 0) + 1, maxAway + 1);
      ni3 += maxAway > 0 && streak > maxAway;
    }
  }
}

}  // namespace

void Chain::Init(const Tournament& t, const SearchRules* rules, uint64_t seed, int index) {
  clubs_ = t.Teams();
  rounds_ = t.Rounds();
  allRounds_ = AllRounds(rounds_);
  maxAway_ = t.league.MaxAwayRun;
  maxHome_ = t.league.MaxHomeRun;
  tripHome_ = t.league.TripHomeAtEnd;
  leagueRuns_ = maxAway_ != 2 || maxHome_ != 0 || tripHome_;
  int64_t sum = 0;
  for (int x = 0; x <= clubs_; ++x)
    for (int y = 0; y <= clubs_; ++y) {
      dist_[x][y] = TeamDistance(t, x, y);
      if (x >= 1 && x < y) sum += std::abs(dist_[x][y]);
    }
  const double mean = double(sum) / (clubs_ * (clubs_ - 1) / 2);
  scale_ = mean > 0 ? mean : 1;
  rules_ = rules && (rules->fixes || !rules->counted.empty()) ? rules : nullptr;
  const size_t counted = rules_ ? rules_->counted.size() : 0;
  ruleCount_.assign(counted, 0);
  ruleStamp_.assign(counted, 0);
  recounted_.assign(counted, 0);
  oldCount_.assign(counted, 0);
  uint64_t mixed = seed;
  rng_.Seed(SplitMix(mixed) ^ (uint64_t(index) * kThreadSeedMix));
  weight_ = kStartWeight * scale_;
}

void Chain::IndexRounds(int club) {
  RoundSet away = 0;
  for (int k = 1; k <= rounds_; ++k) {
    if (now_.opponent[club][k]) roundOf_[club][now_.opponent[club][k]] = uint8_t(k);
    if (now_.venue[club][k] && now_.venue[club][k] != club) away |= RoundBit(k);
  }
  awayRounds_[club] = away;
}

void Chain::Load(const ClubRounds& rounds) {
  now_ = rounds;
  for (int x = 1; x <= clubs_; ++x) IndexRounds(x);
  total_ = 0;
  ni3_ = 0;
  for (int x = 1; x <= clubs_; ++x) {
    const Walk w = WalkClub(x);
    travel_[x] = w.travel;
    teamNi3_[x] = w.ni3;
    total_ += w.travel;
    ni3_ += w.ni3;
  }
  broken_ = 0;
  for (size_t i = 0; i < ruleCount_.size(); ++i) {
    ruleCount_[i] = CountedBreaks(now_, rules_->counted[i]);
    broken_ += ruleCount_[i];
  }
  NoteBest();
}

void Chain::OfferBest(const ClubRounds& rounds, int32_t broken, int64_t distance) {
  if (!BetterThan(broken, distance)) return;
  CopyRounds(rounds, best_);
  bestDistance_ = distance;
  bestBroken_ = broken;
  hasBest_ = true;
}

// The club walk over the club's rounds: trips from home or from the last
// venue, back home before a home game, and home at the end where the league
// counts that trip. The club's steps are kept for later trials.
template <bool kLeagueRuns>
Chain::Walk Chain::WalkClubAs(int club) {
  const uint8_t* venue = now_.venue[club];
  int64_t travel = 0;
  int32_t ni3 = 0;
  int streak = 0, at = club;
  stepTravel_[club][0] = 0, stepNi3_[club][0] = 0;
  stepAt_[club][0] = uint8_t(club), stepStreak_[club][0] = 0;
  for (int k = 1; k <= rounds_; ++k) {
    Step<kLeagueRuns>(dist_, club, venue[k], maxAway_, maxHome_, travel, ni3, at, streak);
    stepTravel_[club][k] = travel, stepNi3_[club][k] = ni3;
    stepAt_[club][k] = uint8_t(at), stepStreak_[club][k] = int8_t(streak);
  }
  return {travel + (kLeagueRuns ? EndTrip(club, at) : 0), ni3};
}

// The same walk for a trial that changed only the rounds in changed_: it
// starts from the kept step before the first of them, and wherever it stands
// as the kept walk did (same place, same run), the unchanged rounds up to the
// next changed one, or to the end, cost what they cost before.
template <bool kLeagueRuns>
Chain::Walk Chain::WalkChangedAs(int club) const {
  RoundSet rest = changed_;
  if (rest == 0) return {travel_[club], teamNi3_[club]};
  const uint8_t* venue = now_.venue[club];
  const int64_t* stepTravel = stepTravel_[club];
  const int32_t* stepNi3 = stepNi3_[club];
  const uint8_t* stepAt = stepAt_[club];
  const int8_t* stepStreak = stepStreak_[club];
  const int last = rounds_;
  int k = std::countr_zero(rest);
  int64_t travel = stepTravel[k - 1];
  int32_t ni3 = stepNi3[k - 1];
  int at = stepAt[k - 1], streak = stepStreak[k - 1];
  for (;;) {
    Step<kLeagueRuns>(dist_, club, venue[k], maxAway_, maxHome_, travel, ni3, at, streak);
    if (at == stepAt[k] && streak == stepStreak[k]) {
      rest &= ~((RoundBit(k) << 1) - 1);
      if (rest == 0)
        return {travel + stepTravel[last] - stepTravel[k] + (kLeagueRuns ? EndTrip(club, stepAt[last]) : 0),
                ni3 + stepNi3[last] - stepNi3[k]};
      const int next = std::countr_zero(rest);
      travel += stepTravel[next - 1] - stepTravel[k];
      ni3 += stepNi3[next - 1] - stepNi3[k];
      at = stepAt[next - 1], streak = stepStreak[next - 1];
      k = next;
    } else if (++k > last) {
      return {travel + (kLeagueRuns ? EndTrip(club, at) : 0), ni3};
    }
  }
}

Chain::Walk Chain::WalkClub(int club) { return leagueRuns_ ? WalkClubAs<true>(club) : WalkClubAs<false>(club); }

Chain::Walk Chain::WalkChanged(int club) const {
  return leagueRuns_ ? WalkChangedAs<true>(club) : WalkChangedAs<false>(club);
}

void Chain::BeginTrial(RoundSet rounds) {
  ++stamp_;
  nTouched_ = 0;
  changed_ = rounds;
  oldTotal_ = total_, oldNi3Total_ = ni3_, oldBroken_ = broken_;
}

void Chain::Touch(int club) {
  if (clubStamp_[club] == stamp_) return;
  clubStamp_[club] = stamp_;
  touched_[nTouched_] = club;
  oldTravel_[nTouched_] = travel_[club];
  oldNi3_[nTouched_] = teamNi3_[club];
  // Whole rows: a copy of a size known here is a few moves, not a call.
  std::memcpy(savedOpponent_[nTouched_], now_.opponent[club], sizeof savedOpponent_[0]);
  std::memcpy(savedVenue_[nTouched_], now_.venue[club], sizeof savedVenue_[0]);
  ++nTouched_;
}

bool Chain::Settle(double temperature) {
  const double before = double(oldTotal_) + weight_ * double(oldNi3Total_ + oldBroken_);
  int nRecounted = 0;
  for (int i = 0; i < nTouched_; ++i) {
    const int x = touched_[i];
    const Walk w = WalkChanged(x);
    total_ += w.travel - travel_[x];
    ni3_ += w.ni3 - teamNi3_[x];
    travel_[x] = w.travel;
    teamNi3_[x] = w.ni3;
    if (rules_)
      for (const int r : rules_->countedOf[x]) {
        if (ruleStamp_[r] == stamp_) continue;
        ruleStamp_[r] = stamp_;
        recounted_[nRecounted] = r;
        oldCount_[nRecounted++] = ruleCount_[r];
        ruleCount_[r] = CountedBreaks(now_, rules_->counted[r]);
        broken_ += ruleCount_[r] - oldCount_[nRecounted - 1];
      }
  }
  if (Accept(Energy() - before, temperature)) {
    for (int i = 0; i < nTouched_; ++i) {
      IndexRounds(touched_[i]);
      WalkClub(touched_[i]);
    }
    return true;
  }
  for (int i = 0; i < nTouched_; ++i) {
    const int x = touched_[i];
    travel_[x] = oldTravel_[i];
    teamNi3_[x] = oldNi3_[i];
    std::memcpy(now_.opponent[x], savedOpponent_[i], sizeof savedOpponent_[0]);
    std::memcpy(now_.venue[x], savedVenue_[i], sizeof savedVenue_[0]);
  }
  for (int i = 0; i < nRecounted; ++i) ruleCount_[recounted_[i]] = oldCount_[i];
  total_ = oldTotal_, ni3_ = oldNi3Total_, broken_ = oldBroken_;
  return false;
}

bool Chain::Accept(double delta, double temperature) {
  if (delta <= 0) return true;
  const double q = delta / temperature;
  if (q > kCertainReject) return false;
  return rng_.Unit() <= ExpNonPositive(-q);
}

void Chain::NoteBest() {
  if (ni3_ == 0) OfferBest(now_, broken_, total_);
}

int Chain::OtherRound(int round) {
  int other = rng_.Below(rounds_ - 1) + 1;
  return other >= round ? other + 1 : other;
}

void Chain::AdaptWeight() {
  if (++adaptCount_ < kAdaptEvery) return;
  adaptCount_ = 0;
  weight_ *= ni3_ + broken_ > 0 ? kWeightRaise : kWeightLower;
  weight_ = std::clamp(weight_, kMinWeight * scale_, kMaxWeight * scale_);
}

template <class Fraction>
uint64_t Chain::AnnealBy(uint64_t moves, Fraction fraction, const std::atomic<bool>& abort,
                         Clock::time_point deadline) {
  double temperature = kStartTemperature * scale_;
  const Mix& mix = pinned_ ? kMixPinned : kMixFree;
  // A move budget never reads the clock.
  const bool clocked = deadline != Clock::time_point::max();
  const uint64_t before = trials_.load(std::memory_order_relaxed);
  uint64_t i = 0;
  for (; i < moves; ++i) {
    if (i % kTemperatureEvery == 0) {
      // The count is told before the flag is read, so that whoever raises the
      // flag and then reads the count knows every trial made after it but the
      // few up to the next look.
      trials_.store(before + i);
      if (abort.load()) break;
      if (clocked && Clock::now() >= deadline) break;
      const double f = fraction(i);
      temperature =
          kStartTemperature * scale_ * ExpNonPositive(kLogCooling * std::clamp(f, 0.0, 1.0));
    }
    int kind = rng_.Below(kMixTotal);
    bool kept;
    if ((kind -= mix.flip) < 0)
      kept = TryFlip(temperature);
    else if ((kind -= mix.flipPair) < 0)
      kept = TryFlipPair(temperature);
    else if ((kind -= mix.roundChain) < 0)
      kept = TryRoundChain(temperature);
    else if ((kind -= mix.team) < 0)
      kept = TryTeamChain(temperature);
    else if ((kind -= mix.shift) < 0)
      kept = TryShiftRound(temperature);
    else
      kept = TryWholeRounds(temperature);
    if (kept) NoteBest();
    AdaptWeight();
  }
  trials_.store(before + i);
  return i;
}

uint64_t Chain::Anneal(uint64_t moves, double fracStart, double fracEnd, const std::atomic<bool>& abort,
                       Clock::time_point deadline) {
  return AnnealBy(
      moves, [&](uint64_t i) { return fracStart + (fracEnd - fracStart) * double(i) / double(moves); }, abort,
      deadline);
}

uint64_t Chain::Anneal(uint64_t moves, const search::Budget& budget, const std::atomic<bool>& stop) {
  if (budget.ByMoves()) {
    const uint64_t done = trials_.load(std::memory_order_relaxed);
    return Anneal(moves, budget.Cooled(double(done) / double(budget.moves)),
                  budget.Cooled(double(done + moves) / double(budget.moves)), stop);
  }
  const auto deadline =
      budget.begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget.seconds));
  return AnnealBy(moves, [&](uint64_t) { return budget.Cooled(budget.Share(0)); }, stop, deadline);
}

}  // namespace zv::optimize
