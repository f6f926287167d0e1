// The search for any league but 2002.
//
// The problem: N clubs play a round robin of one or two turns; in two turns
// each pair meets once at each ground and the second turn repeats the first
// round by round with the grounds exchanged (a mirrored league plays it in
// the same order, half the rounds later). A club travels from home to its
// first away game, from venue to venue along a run of away games, home
// before its next home game, and home after its last game where the league
// counts that trip. No club may play more away (or home) games in a row than
// the league allows; the planner's rules (a fixed game, a fixed ground,
// rounds a club may not host, two clubs never both at home) are kept where
// the search can. Find the table of least travel.
//
// The table is held as a season (league_season.h), so every table the
// search visits has the league's form. Its moves keep that: two rounds
// exchanged; a pair's grounds exchanged (in both turns); two clubs
// exchanging their whole schedules; two rounds exchanged for a club and the
// chain of clubs its games there pull along; and, where the league is not
// mirrored, two rounds of the second turn exchanged. A round of rest is a
// round like any other, so games move into it and out of it. A repeat (a
// pair in two rounds in a row) counts as a broken rule where the league has
// no-repeat.
//
// Runs too long, repeats and rules broken are counted and weighed, the
// weight rising while a chain stays among such tables and falling while it
// stays clear of them, between a fifth of a mean distance and five,
// starting at five: cheap enough, once it has fallen, that the chain crosses
// broken tables between valid ones. A chain that starts on a broken table
// first mends it, weighing the broken rules alone, for at most a quarter of
// its budget. A rigid start (the circle method's table, see Rigid) is
// regrouped before that, each chain its own way: unregrouped, the 2024
// league of 20 clubs ended 13 % above the search from its table as played
// (median of 5 seeds, 30 s), mended alone 10 %. The temperature falls
// geometrically from 0.6 to 0.1 mean distances over a cooling whose length
// grows with the cube of the clubs; then the chain reheats from the best table the chains
// have seen, so that a small league is cooled many times over its budget
// and a large one once, stretched to the end. Weight and temperature are
// shares of the mean distance, so the search does not depend on the unit of
// the distances. A move changes the table in place and measures again only
// the clubs it touched and the rules naming them; refused, it is made again,
// which undoes it. The chains run on the driver (driver.h), which shares
// their best tables at their meetings: a reheat starts from the best any
// chain had posted. For a move budget each chain is deterministic for its
// seed and the meetings depend on move counts only, so the budget gives the
// same table on every machine for the same seed and thread count.
#include "solver/search/league_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "model/error.h"
#include "model/evaluate.h"
#include "solver/search/driver.h"
#include "solver/search/optimize_rules.h"
#include "solver/search/tuning.h"
#include "solver/search/league_moves.h"
#include "solver/search/league_season.h"
#include "solver/search/optimize_numbers.h"

namespace zv {

namespace {

using league::Shape;
using league::Turn;
using optimize::Rng;
using optimize::SplitMix;

// Start and end temperature of a cooling, floor and ceiling of the weight
// of a broken rule, all in mean distances between two clubs. Below the end
// temperature hardly a move is taken; above the start the table is no
// better than a random one.
constexpr double kStartTemperature = search::tuning::kLeagueStartTemperature;
constexpr double kEndTemperature = search::tuning::kLeagueEndTemperature;
constexpr double kLogCooling = optimize::ConstLog(kEndTemperature / kStartTemperature);
constexpr double kWeightFloor = 0.2;
constexpr double kWeightCeiling = 5;
// Moves of one cooling, per cube of the clubs: a chain cools again from its
// best table after so many, while at least two such coolings are left.
constexpr double kCoolingMoves = 10000;
constexpr int kWeightPeriod = 1000;  // moves between changes of the weight
constexpr int kClockPeriod = 1024;   // moves between looks at the clock and the stop
// Mending a broken start: the temperature in broken rules (a move that
// breaks one more is taken about once in 800; at twice that a 26-club
// league's start was seldom mended in two million moves, at this in 50,000
// to 200,000), the km then hardly counting; at most this share of the budget.
constexpr double kMendTemperature = 0.15;
constexpr double kMendWeight = 100;  // mean distances a broken rule weighs meanwhile
constexpr double kMendShare = 0.25;
// Sets of rounds a rigid start is regrouped by, per round.
constexpr int kRegroupsPerRound = 4;

// A table's standing: the league's rules broken (runs, repeats), then the
// planner's, then the km; less is better in that order.
struct Standing {
  int league = 0, rules = 0;
  int64_t km = 0;
  bool Before(const Standing& o) const { return std::tie(league, rules, km) < std::tie(o.league, o.rules, o.km); }
  // What the progress shows: the km once the league's rules are kept.
  double ShownKm() const { return league == 0 ? double(km) : std::numeric_limits<double>::infinity(); }
};

// The planner's rules the search weighs: those inside the league (the
// rules file refuses others), each listed with the clubs it names.
struct LeagueRules {
  std::vector<Rule> list;
  std::vector<int> of[kMaxTeams + 1];  // [club]: indexes into list of the rules naming it

  LeagueRules(const Rules* rules, const Tournament& t) {
    if (!rules) return;
    const auto club = [&](int32_t x) { return IsLeagueClub(t, x); };
    for (const Rule& r : rules->List) {
      const bool pair = r.Kind != RuleKind::NoHome;
      if (!club(r.A) || (pair && (!club(r.B) || r.A == r.B))) continue;
      if (r.Kind == RuleKind::Game && (r.First < 1 || r.First > t.Rounds())) continue;
      const int i = int(list.size());
      list.push_back(r);
      of[r.A].push_back(i);
      if (pair) of[r.B].push_back(i);
    }
  }
};

// One chain: the current table, changed in place by each move and changed
// back when the move is refused; the travel and broken runs of each club,
// and the count of each rule, kept, so that a move measures only the clubs
// it touched and the rules that name them.
class Chain {
 public:
  Chain(const Tournament& t, const Shape& s, const LeagueRules& rules, const Turn& start, uint64_t seed,
        bool regroup)
      : t_(t), s_(s), rules_(rules) {
    for (int a = 1; a <= s.clubs; ++a)
      for (int b = 1; b <= s.clubs; ++b) dist_[a][b] = TeamDistance(t, a, b);
    cur_ = std::make_unique<Turn>(start);
    rng_.Seed(seed);
    if (regroup) league::Regroup(*cur_, s, rng_, kRegroupsPerRound * s.turnRounds);
    best_ = std::make_unique<Turn>(*cur_);
    ruleCount_.assign(rules.list.size(), 0);
    newRuleCount_.assign(rules.list.size(), 0);
    ruleStamp_.assign(rules.list.size(), 0);
    recounted_.reserve(rules.list.size());
    // From the ceiling: a chain leaves its valid start only as the weight
    // falls, so a short search does not end among broken tables.
    weight_ = kWeightCeiling * s.meanDistance;
    MeasureAll();
    best = Now();
  }

  // The driver's contract (driver.h): the chain's table and its rank.
  using Table = Turn;
  using Standing = zv::Standing;
  bool HasBest() const { return true; }
  Standing BestStanding() const { return best; }
  void Offer(const Turn& x, const Standing& s) {
    if (!s.Before(best)) return;
    *best_ = x;
    best = s;
  }
  uint64_t Trials() const { return trials_.load(); }

  // Makes up to `epoch` moves of the search, from where the last call left
  // it: a broken start mended first, then the coolings; stops early when the
  // budget is spent or `stop` is raised (looked at every kClockPeriod
  // moves). A reheat starts from the chain's best table, which the driver's
  // meetings keep the best the chains have posted. Returns the moves made.
  uint64_t Anneal(uint64_t epoch, const search::Budget& budget, const std::atomic<bool>& stop) {
    const uint64_t first = moves_, end = moves_ + epoch;
    const uint64_t maxMoves = budget.moves;
    if (phase_ == Phase::Start) {
      if (Broken() > 0) {
        // A broken start is mended first, the km hardly counting.
        weight_ = kMendWeight * s_.meanDistance;
        phase_ = Phase::Mend;
      } else {
        BeginCooling();
      }
    }
    if (phase_ == Phase::Mend) {
      const double mend = kMendTemperature * weight_;
      for (; Broken() > 0; ++moves_) {
        if (maxMoves > 0 && moves_ >= maxMoves) break;
        if (moves_ == end) return Made(first);
        if (moves_ % kClockPeriod == 0) {
          trials_.store(moves_);
          if (budget.Share(moves_) >= kMendShare || stop.load()) break;
        }
        Step(mend);
      }
      weight_ = kWeightCeiling * s_.meanDistance;
      BeginCooling();
    }
    if (phase_ == Phase::Done) return Made(first);
    const double t0 = kStartTemperature * s_.meanDistance;
    const double coolingMoves = kCoolingMoves * s_.clubs * s_.clubs * s_.clubs;
    for (;; ++moves_) {
      if (maxMoves > 0 && moves_ >= maxMoves) break;
      if (moves_ == end) return Made(first);
      if (moves_ % kClockPeriod == 0) {
        trials_.store(moves_);
        const double done = budget.Share(moves_);
        if (done >= 1 || stop.load()) break;
        // The moves the budget allows: exact for a move budget, else
        // estimated from the pace so far. A cooling with less than two
        // coolings' moves after its start is the last: it stretches to the end.
        const double total = maxMoves > 0 ? double(maxMoves) : moves_ > 0 && done > 0 ? double(moves_) / done : HUGE_VAL;
        const auto last = [&] { return total - double(coolingStart_) < 2 * coolingMoves; };
        if (double(moves_ - coolingStart_) >= coolingMoves && !last()) {
          coolingStart_ = moves_;  // reheat, from the best table the chains have seen
          *cur_ = *best_;
          MeasureAll();
        }
        const double progress = double(moves_ - coolingStart_) / (last() ? total - double(coolingStart_) : coolingMoves);
        // From the machine-independent exponential, as the 2002 search does.
        // A wave of the population search cools over its share of the fall only.
        const double fall = cooling.from + (cooling.to - cooling.from) * std::min(progress, 1.0);
        temperature_ = t0 * optimize::ExpNonPositive(kLogCooling * fall);
      }
      Step(temperature_);
      brokenMoves_ += Broken() > 0;
      if ((moves_ + 1) % kWeightPeriod == 0) {
        // Among tables that break rules the weight rises, clear of them it falls.
        weight_ *= brokenMoves_ > kWeightPeriod / 2 ? 1.05 : 0.98;
        weight_ = std::clamp(weight_, kWeightFloor * s_.meanDistance, kWeightCeiling * s_.meanDistance);
        brokenMoves_ = 0;
      }
    }
    phase_ = Phase::Done;
    return Made(first);
  }

  const Turn& Best() const { return *best_; }
  const Turn& Current() const { return *cur_; }
  void SetWeight(double weight) { weight_ = weight; }
  // After every move taken or refused, the chain's measures are compared
  // with a full evaluation of its table (slow: for tests).
  void CheckEveryMove() { check_ = std::make_unique<Tournament>(t_); }

  // One move, kept or not by the Metropolis rule at this temperature.
  void Step(double temperature) {
    if (!league::Draw(*cur_, s_, rng_, d_)) return;
    league::Apply(*cur_, s_, d_);
    // The clubs the move touched, measured again, and the rules naming them.
    int64_t km = curKm_;
    int runs = curRuns_;
    for (int i = 0; i < d_.touched; ++i) {
      const int a = d_.clubs[i];
      int b = 0;
      newKm_[i] = ClubTravel(*cur_, a, b);
      newBroken_[i] = b;
      km += newKm_[i] - clubKm_[a];
      runs += b - clubBroken_[a];
    }
    const int across = s_.turns == 2 ? RepeatsAcross(*cur_) : 0;
    int rules = curRules_;
    if (!rules_.list.empty()) {
      ++ruleStamp;
      recounted_.clear();
      for (int i = 0; i < d_.touched; ++i)
        for (const int r : rules_.of[d_.clubs[i]])
          if (ruleStamp_[size_t(r)] != ruleStamp) {
            ruleStamp_[size_t(r)] = ruleStamp;
            recounted_.push_back(r);
            newRuleCount_[size_t(r)] = RuleCount(*cur_, rules_.list[size_t(r)]);
            rules += newRuleCount_[size_t(r)] - ruleCount_[size_t(r)];
          }
    }
    const int broken = runs + across + rules;
    const double delta = double(km - curKm_) + weight_ * (broken - curBroken_);
    if (delta > 0 && rng_.Unit() >= optimize::ExpNonPositive(-delta / temperature)) {
      league::Apply(*cur_, s_, d_);  // every move undoes itself when made again
      if (check_) Check();
      return;
    }
    for (int i = 0; i < d_.touched; ++i) {
      clubKm_[d_.clubs[i]] = newKm_[i];
      clubBroken_[d_.clubs[i]] = newBroken_[i];
    }
    for (const int r : recounted_) ruleCount_[size_t(r)] = newRuleCount_[size_t(r)];
    curKm_ = km;
    curRuns_ = runs;
    curAcross_ = across;
    curRules_ = rules;
    curBroken_ = broken;
    if (Now().Before(best)) {
      *best_ = *cur_;
      best = Now();
    }
    if (check_) Check();
  }

  Standing best;  // of the best table
  OptimizeOptions::CoolingShare cooling;  // of each cooling's fall (population waves)

 private:

  enum class Phase { Start, Mend, Cool, Done };

  int Broken() const { return curBroken_; }
  Standing Now() const { return {curRuns_ + curAcross_, curRules_, curKm_}; }
  void BeginCooling() {
    phase_ = Phase::Cool;
    temperature_ = kStartTemperature * s_.meanDistance;
    coolingStart_ = moves_;
    brokenMoves_ = 0;
  }
  uint64_t Made(uint64_t first) {
    trials_.store(moves_);
    return moves_ - first;
  }

  // One club's travel over the season, and its games beyond the runs
  // allowed and (a season held whole) its repeats, into broken. A round of
  // rest breaks no run, as the measures count it.
  int64_t ClubTravel(const Turn& x, int a, int& broken) const {
    int64_t km = 0;
    broken = 0;
    int at = a, away = 0, home = 0;
    for (int tn = 0; tn < s_.turns; ++tn)
      for (int pos = 1; pos <= s_.turnRounds; ++pos) {
        const int r = tn == 0 ? pos : x.order[pos];
        const int b = x.opp[a][r];
        if (!b) continue;
        const bool hosts = (x.home[a][r] != 0) == (tn == 0);
        const int venue = hosts ? a : b;
        km += dist_[at][venue];
        at = venue;
        if (hosts) {
          away = 0;
          if (++home > s_.maxHome && s_.maxHome > 0) ++broken;
        } else {
          home = 0;
          if (++away > s_.maxAway && s_.maxAway > 0) ++broken;
        }
      }
    if (s_.tripHome) km += dist_[at][a];
    // A season held whole: a pair in two rounds in a row, seen by each club.
    if (s_.noRepeat && s_.meetings == 2)
      for (int r = 1; r < s_.turnRounds; ++r) broken += x.opp[a][r] && x.opp[a][r] == x.opp[a][r + 1];
    return km;
  }

  // The repeats no single club's walk holds: where the second turn opens
  // with the first turn's last round, every pair of that round meets again.
  int RepeatsAcross(const Turn& x) const {
    int broken = 0;
    if (s_.noRepeat && s_.turns == 2 && x.order[1] == s_.turnRounds)
      for (int a = 1; a <= s_.clubs; ++a) broken += x.opp[a][s_.turnRounds] && x.home[a][s_.turnRounds];
    return broken;
  }

  void MeasureAll() {
    curKm_ = 0;
    curRuns_ = 0;
    for (int a = 1; a <= s_.clubs; ++a) {
      clubKm_[a] = ClubTravel(*cur_, a, clubBroken_[a]);
      curKm_ += clubKm_[a];
      curRuns_ += clubBroken_[a];
    }
    curAcross_ = RepeatsAcross(*cur_);
    curRules_ = 0;
    for (size_t r = 0; r < rules_.list.size(); ++r) curRules_ += ruleCount_[r] = RuleCount(*cur_, rules_.list[r]);
    curBroken_ = curRuns_ + curAcross_ + curRules_;
  }

  // The first-turn round that season round k plays in turn tn; 0 when k is
  // no round of that turn.
  int HeldRound(const Turn& x, int tn, int k) const {
    if (tn == 0) return k >= 1 && k <= s_.turnRounds ? k : 0;
    const int pos = k - s_.secondStart + 1;
    return pos >= 1 && pos <= s_.turnRounds ? x.order[pos] : 0;
  }

  // Whether club a hosts in season round k.
  bool Hosts(const Turn& x, int a, int k) const {
    for (int tn = 0; tn < s_.turns; ++tn)
      if (const int r = HeldRound(x, tn, k); r && x.opp[a][r] && (x.home[a][r] != 0) == (tn == 0)) return true;
    return false;
  }

  // How broken one rule is: 0 kept; else 1, or the rounds that break it.
  int RuleCount(const Turn& x, const Rule& rule) const {
    const int last = s_.turns == 2 ? league::SeasonRound(s_, 1, s_.turnRounds) : s_.turnRounds;
    int broken = 0;
    switch (rule.Kind) {
      case RuleKind::Game: {
        const int k = rule.First;
        for (int tn = 0; tn < s_.turns; ++tn)
          if (const int r = HeldRound(x, tn, k); r && x.opp[rule.A][r] == rule.B && (x.home[rule.A][r] != 0) == (tn == 0))
            return 0;
        return 1;
      }
      case RuleKind::Venue:  // one turn only: the pair's one game at A's ground
        for (int r = 1; r <= s_.turnRounds; ++r)
          if (x.opp[rule.A][r] == rule.B) return x.home[rule.A][r] ? 0 : 1;
        return 1;
      case RuleKind::NoHome:
        for (int k = std::max(1, rule.First); k <= rule.Last && k <= last; ++k) broken += Hosts(x, rule.A, k);
        return broken;
      case RuleKind::NotTogether:
        for (int k = 1; k <= last; ++k) broken += Hosts(x, rule.A, k) && Hosts(x, rule.B, k);
        return broken;
    }
    return 0;
  }

  // The chain's measures against a full evaluation of its table.
  void Check() {
    Tournament& e = *check_;
    league::ToTable(*cur_, s_, e);
    EvaluateSchedule(e);
    int games = 0;
    for (int k = 1; k <= e.Rounds(); ++k)
      for (int l = 1; l <= e.Slots(); ++l) games += !IsEmpty(e.Schedule[l][k]);
    const int repeats = e.Repeats * (s_.meetings == 2 ? 2 : 1);  // a season held whole: seen by both clubs
    bool same = games == e.league.Games() && e.NI2 == 0 && e.SameVenuePairs == 0 && e.UnmirroredRounds == 0 &&
                double(curKm_) == e.TotalDistance && curRuns_ + curAcross_ == e.NI3 + e.HomeRunExcess + repeats;
    int rules = 0;
    for (const Rule& rule : rules_.list) {
      const int n = RuleCount(*cur_, rule);
      rules += n;
      same = same && (n > 0) == RuleBroken(e.Schedule, rule);
    }
    if (!same || rules != curRules_ || curBroken_ != curRuns_ + curAcross_ + curRules_) throw Error(Message(MessageId::LeagueSearchMeasuresDiffer));
  }

  const Tournament& t_;
  const Shape& s_;
  const LeagueRules& rules_;
  int32_t dist_[kMaxTeams + 1][kMaxTeams + 1] = {};  // [club 1..N][club 1..N]
  std::unique_ptr<Turn> cur_, best_;
  int64_t curKm_ = 0;
  int curRuns_ = 0;    // runs too long, and repeats in a season held whole
  int curAcross_ = 0;  // repeats across the turns
  int curRules_ = 0;   // the planner's rules, by RuleCount
  int curBroken_ = 0;  // the three together
  int64_t clubKm_[kMaxTeams + 1] = {};  // [club 1..N]: its travel in the current table
  int clubBroken_[kMaxTeams + 1] = {};  // [club 1..N]: its runs too long and repeats
  std::vector<int> ruleCount_, newRuleCount_;  // [rule]: RuleCount in the current table, after the move
  std::vector<uint32_t> ruleStamp_;           // [rule]: the move that last recounted it
  std::vector<int> recounted_;                // the rules the move recounted
  uint32_t ruleStamp = 0;
  // The drawn move (league_moves.h), and the measures of the clubs it touches after it.
  league::Drawn d_;
  int64_t newKm_[kMaxTeams] = {};
  int newBroken_[kMaxTeams] = {};
  double weight_ = 1;
  Rng rng_;
  std::unique_ptr<Tournament> check_;
  // Where the search stands: its phase, moves, the current cooling.
  Phase phase_ = Phase::Start;
  uint64_t moves_ = 0, coolingStart_ = 0;
  double temperature_ = 0;
  int brokenMoves_ = 0;
  std::atomic<uint64_t> trials_{0};
};

}  // namespace

void AnnealLeague(Tournament& t, int32_t SAmax, double Alfa, double T0, AnnealHooks& hooks) {
  const Shape shape = league::ShapeOf(t);
  const std::unique_ptr<Turn> start = league::StartOf(t, shape);
  uint64_t seed = t.RandomState;
  const LeagueRules none(nullptr, t);
  auto chain = std::make_unique<Chain>(t, shape, none, *start, SplitMix(seed), false);
  chain->SetWeight(kWeightNI3);
  for (double T = T0; T > kFinalTemperature; T *= Alfa) {
    for (int32_t i = 0; i < SAmax; ++i) chain->Step(T);
    hooks.SetProgress(ProgressPosition(T));
  }
  t.RandomState = uint32_t(SplitMix(seed));
  league::ToTable(chain->Current(), shape, t);
  CopyTable(t.Schedule, t.SavedSchedule);
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
}

OptimizeResult OptimizeLeague(Tournament& t, const OptimizeOptions& options, OptimizeHooks& hooks,
                              bool checkEveryMove) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begin = Clock::now();
  OptimizeResult result;
  result.seed = options.seed;
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  result.threads = options.threads > 0 ? options.threads : cores;
  const Shape shape = league::ShapeOf(t);
  const std::unique_ptr<Turn> start = league::StartOf(t, shape);
  const bool rigid = league::Rigid(*start, shape);
  const double startObjective = t.FO;

  // Rules that contradict each other are named; the search weighs the others.
  Rules keepable;
  if (options.rules) {
    keepable = *options.rules;
    // Only in one turn: a league of two turns is refused what contradicts
    // itself when its rules are read.
    if (t.league.Turns == 1) result.rulesConflict = optimize::SetAsideConflicts(keepable, t);
  }
  const LeagueRules rules(options.rules ? &keepable : nullptr, t);

  // The chains, each with its own seed; at most one system thread a core.
  const int count = result.threads;
  std::vector<std::unique_ptr<Chain>> chains;
  uint64_t mix = options.seed;
  for (int i = 0; i < count; ++i) {
    chains.push_back(std::make_unique<Chain>(t, shape, rules, *start, SplitMix(mix), rigid));
    chains.back()->cooling = options.cooling;
    if (checkEveryMove) chains.back()->CheckEveryMove();
  }
  search::Budget budget;
  budget.moves = options.moves;
  budget.seconds = options.seconds;
  budget.begin = begin;
  search::Driver<Chain> driver(chains, budget);
  const search::DriverResult run = driver.Run(hooks, 0, startObjective);
  result.cancelled = run.cancelled;
  const Chain& best = *chains[run.best];
  league::ToTable(best.Best(), shape, t);
  search::CheckAndKeep(t, options, best.best.km, best.best.league == 0, result);
  result.moves = run.trials;
  result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  return result;
}

}  // namespace zv
