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
// which undoes it. Chains run on at most as many threads as there are
// cores; for a move budget each is deterministic for its seed, so the
// budget gives the same table on every machine for the same seed and thread
// count (the chains then reheat from their own best).
#include "solver/search/league_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "model/error.h"
#include "model/evaluate.h"
#include "solver/search/optimize_rules.h"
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
constexpr double kStartTemperature = 0.6;
constexpr double kEndTemperature = 0.1;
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
constexpr auto kPollPeriod = std::chrono::milliseconds(40);

// A table's standing: the league's rules broken (runs, repeats), then the
// planner's, then the km; less is better in that order.
struct Standing {
  int league = 0, rules = 0;
  int64_t km = 0;
  bool Before(const Standing& o) const { return std::tie(league, rules, km) < std::tie(o.league, o.rules, o.km); }
};

// The best table of every chain, shared: chains post theirs and, where the
// search is not bound to a move budget, reheat from it.
class Board {
 public:
  void Post(const Turn& x, const Standing& s) {
    std::lock_guard<std::mutex> lock(mu_);
    if (has_ && !s.Before(standing_)) return;
    if (!best_) best_ = std::make_unique<Turn>();
    *best_ = x;
    standing_ = s;
    has_ = true;
  }
  // Copies the shared best into x when it is better than s.
  bool Take(Turn& x, Standing& s) {
    std::lock_guard<std::mutex> lock(mu_);
    if (!has_ || !standing_.Before(s)) return false;
    x = *best_;
    s = standing_;
    return true;
  }

 private:
  std::mutex mu_;
  std::unique_ptr<Turn> best_;
  Standing standing_;
  bool has_ = false;
};

// Clubs a and b exchange their games of round r: each takes the other's
// opponent and ground; their own game, if they meet then, changes ground.
void SwapClubsInRound(Turn& x, int a, int b, int r) {
  const int oa = x.opp[a][r], ob = x.opp[b][r];
  if (oa != b) {
    x.opp[a][r] = uint8_t(ob);
    x.opp[b][r] = uint8_t(oa);
    if (oa) x.opp[oa][r] = uint8_t(b);
    if (ob) x.opp[ob][r] = uint8_t(a);
  }
  std::swap(x.home[a][r], x.home[b][r]);
}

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
    Publish();
  }

  // Runs until its moves are made, or the search's time budget from begin
  // is spent, or stop() says so; returns the moves made. board (null: none)
  // gives the table a reheat starts from when it is better than the chain's own.
  template <class Stop>
  uint64_t Run(uint64_t maxMoves, std::chrono::steady_clock::time_point begin, double budgetSeconds, Stop stop,
               Board* board) {
    using Clock = std::chrono::steady_clock;
    const auto share = [&](uint64_t moves) {
      const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
      return maxMoves > 0 ? double(moves) / double(maxMoves) : elapsed / std::max(budgetSeconds, 1e-9);
    };
    uint64_t moves = 0;
    // A broken start is mended first, the km hardly counting.
    if (Broken() > 0) {
      weight_ = kMendWeight * s_.meanDistance;
      const double mend = kMendTemperature * weight_;
      for (; Broken() > 0; ++moves) {
        if (maxMoves > 0 && moves >= maxMoves) break;
        if (moves % kClockPeriod == 0) {
          Publish();
          if (share(moves) >= kMendShare || stop()) break;
        }
        Step(mend);
      }
      weight_ = kWeightCeiling * s_.meanDistance;
    }
    const double t0 = kStartTemperature * s_.meanDistance;
    double temperature = t0;
    const double coolingMoves = kCoolingMoves * s_.clubs * s_.clubs * s_.clubs;
    uint64_t coolingStart = moves;
    int brokenMoves = 0;
    for (;; ++moves) {
      if (maxMoves > 0 && moves >= maxMoves) break;
      if (moves % kClockPeriod == 0) {
        Publish();
        const double done = share(moves);
        if (done >= 1 || stop()) break;
        // The moves the budget allows: exact for a move budget, else
        // estimated from the pace so far. A cooling with less than two
        // coolings' moves after its start is the last: it stretches to the end.
        const double total = maxMoves > 0 ? double(maxMoves) : moves > 0 && done > 0 ? double(moves) / done : HUGE_VAL;
        const auto last = [&] { return total - double(coolingStart) < 2 * coolingMoves; };
        if (double(moves - coolingStart) >= coolingMoves && !last()) {
          coolingStart = moves;  // reheat, from the best table the chains have seen
          if (board) {
            board->Post(*best_, best);
            board->Take(*best_, best);
          }
          *cur_ = *best_;
          MeasureAll();
        }
        const double progress = double(moves - coolingStart) / (last() ? total - double(coolingStart) : coolingMoves);
        // From the machine-independent exponential, as the 2002 search does.
        // A wave of the population search cools over its share of the fall only.
        const double fall = cooling.from + (cooling.to - cooling.from) * std::min(progress, 1.0);
        temperature = t0 * optimize::ExpNonPositive(kLogCooling * fall);
      }
      Step(temperature);
      brokenMoves += Broken() > 0;
      if ((moves + 1) % kWeightPeriod == 0) {
        // Among tables that break rules the weight rises, clear of them it falls.
        weight_ *= brokenMoves > kWeightPeriod / 2 ? 1.05 : 0.98;
        weight_ = std::clamp(weight_, kWeightFloor * s_.meanDistance, kWeightCeiling * s_.meanDistance);
        brokenMoves = 0;
      }
    }
    Publish();
    if (board) board->Post(*best_, best);
    return moves;
  }

  const Turn& Best() const { return *best_; }
  const Turn& Current() const { return *cur_; }
  void SetWeight(double weight) { weight_ = weight; }
  // After every move taken or refused, the chain's measures are compared
  // with a full evaluation of its table (slow: for tests).
  void CheckEveryMove() { check_ = std::make_unique<Tournament>(t_); }

  // The best standing so far as other threads see it (at most a clock
  // period behind while the chain runs).
  Standing Shown() const {
    std::lock_guard<std::mutex> lock(shownMu_);
    return shown_;
  }

  // One move, kept or not by the Metropolis rule at this temperature.
  void Step(double temperature) {
    if (!Draw()) return;
    Apply();
    // The clubs the move touched, measured again, and the rules naming them.
    int64_t km = curKm_;
    int runs = curRuns_;
    for (int i = 0; i < touched_; ++i) {
      const int a = clubs_[i];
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
      for (int i = 0; i < touched_; ++i)
        for (const int r : rules_.of[clubs_[i]])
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
      Apply();  // every move undoes itself when made again
      if (check_) Check();
      return;
    }
    for (int i = 0; i < touched_; ++i) {
      clubKm_[clubs_[i]] = newKm_[i];
      clubBroken_[clubs_[i]] = newBroken_[i];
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
  enum class Move { SecondOrder, Rounds, Grounds, Schedules, ClubChain, RoundChain };

  int Broken() const { return curBroken_; }
  Standing Now() const { return {curRuns_ + curAcross_, curRules_, curKm_}; }
  void Publish() {
    std::lock_guard<std::mutex> lock(shownMu_);
    shown_ = best;
  }

  // Two different numbers of 1..count (count >= 2), drawn in that order.
  std::pair<int, int> TwoOf(int count) {
    const int first = 1 + rng_.Below(count);
    int second = 1 + rng_.Below(count - 1);
    if (second >= first) ++second;
    return {first, second};
  }

  void TouchAll() {
    touched_ = s_.clubs;
    for (int a = 1; a <= s_.clubs; ++a) clubs_[a - 1] = a;
  }
  void Touch(int a) {
    if (!a || mark_[a] == stamp_) return;
    mark_[a] = stamp_;
    clubs_[touched_++] = a;
  }

  // Draws the next move and the clubs it touches; false when there is none.
  bool Draw() {
    const Turn& x = *cur_;
    const int n = s_.clubs, rounds = s_.turnRounds;
    const int kind = rng_.Below(100);
    touched_ = 0;
    ++stamp_;
    if (rounds >= 2 && kind < s_.cut[0] && s_.turns == 2 && !s_.mirrored) {  // two rounds of the second turn
      move_ = Move::SecondOrder;
      std::tie(p1_, p2_) = TwoOf(rounds);
      TouchAll();
    } else if (rounds >= 2 && kind < s_.cut[1]) {  // two rounds exchanged
      move_ = Move::Rounds;
      std::tie(p1_, p2_) = TwoOf(rounds);
      TouchAll();
    } else if (kind < s_.cut[2]) {  // a pair's grounds exchanged (in both its games)
      move_ = Move::Grounds;
      p1_ = 1 + rng_.Below(n);
      p2_ = x.opp[p1_][1 + rng_.Below(rounds)];
      if (!p2_) return false;
      Touch(p1_);
      Touch(p2_);
    } else if (kind < s_.cut[3] && n >= 3) {  // two clubs exchange their schedules
      move_ = Move::Schedules;
      std::tie(p1_, p2_) = TwoOf(n);
      TouchAll();
    } else if (kind < s_.cut[4] && n >= 4 && n % 2 == 0) {  // two clubs exchange their games in a chain of rounds
      move_ = Move::ClubChain;
      const auto [a, b] = TwoOf(n);
      p1_ = a;
      p2_ = b;
      bool in[kMaxRounds + 1] = {};
      size_ = 0;
      chain_[size_++] = 1 + rng_.Below(rounds);
      in[chain_[0]] = true;
      // Each club takes the other's game of a round in the chain; where it
      // already plays that opponent (at that ground, when pairs meet twice),
      // that round joins the chain, until no game is held twice.
      for (int i = 0; i < size_; ++i) {
        const int q = chain_[i];
        for (const auto& [club, other] : {std::pair{a, b}, std::pair{b, a}}) {
          int opponent = x.opp[other][q];
          if (opponent == club) opponent = other;
          if (!opponent) continue;
          const uint8_t role = x.home[other][q];
          for (int p = 1; p <= rounds; ++p)
            if (!in[p] && x.opp[club][p] == opponent && (s_.meetings == 1 || x.home[club][p] == role)) {
              in[p] = true;
              chain_[size_++] = p;
            }
        }
      }
      if (size_ == rounds) return false;  // every round: the whole exchange, drawn above
      Touch(a);
      Touch(b);
      for (int i = 0; i < size_; ++i) {
        Touch(x.opp[a][chain_[i]]);
        Touch(x.opp[b][chain_[i]]);
      }
    } else if (rounds >= 2) {  // two rounds exchanged for a chain of clubs
      move_ = Move::RoundChain;
      std::tie(p1_, p2_) = TwoOf(rounds);
      Touch(1 + rng_.Below(n));
      for (int i = 0; i < touched_; ++i)
        for (int r : {p1_, p2_}) Touch(x.opp[clubs_[i]][r]);
      if (touched_ == n) return false;  // the whole round: the same as exchanging the rounds
    } else {
      return false;
    }
    return true;
  }

  // Makes the drawn move; made twice, it changes nothing.
  void Apply() {
    Turn& x = *cur_;
    const int n = s_.clubs, rounds = s_.turnRounds;
    switch (move_) {
      case Move::SecondOrder:
        std::swap(x.order[p1_], x.order[p2_]);
        break;
      case Move::Rounds:
        for (int a = 1; a <= n; ++a) {
          std::swap(x.opp[a][p1_], x.opp[a][p2_]);
          std::swap(x.home[a][p1_], x.home[a][p2_]);
        }
        break;
      case Move::Grounds:
        for (int q = 1; q <= rounds; ++q)
          if (x.opp[p1_][q] == p2_) {
            x.home[p1_][q] ^= 1;
            x.home[p2_][q] ^= 1;
          }
        break;
      case Move::Schedules:
        for (int r = 1; r <= rounds; ++r) SwapClubsInRound(x, p1_, p2_, r);
        break;
      case Move::ClubChain:
        for (int i = 0; i < size_; ++i) SwapClubsInRound(x, p1_, p2_, chain_[i]);
        break;
      case Move::RoundChain:
        for (int i = 0; i < touched_; ++i) {
          const int a = clubs_[i];
          std::swap(x.opp[a][p1_], x.opp[a][p2_]);
          std::swap(x.home[a][p1_], x.home[a][p2_]);
        }
        break;
    }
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
  // The drawn move: its kind, two clubs or rounds, the chain of rounds it moves.
  Move move_ = Move::Rounds;
  int p1_ = 0, p2_ = 0, size_ = 0;
  int chain_[kMaxRounds] = {};  // [0..size_): rounds of a club chain
  // The clubs the move touches, [0..touched_), and their measures after it.
  int clubs_[kMaxTeams] = {}, touched_ = 0;
  int64_t newKm_[kMaxTeams] = {};
  int newBroken_[kMaxTeams] = {};
  uint32_t mark_[kMaxTeams + 1] = {}, stamp_ = 0;  // [club 1..N]: touched by the move stamped so
  double weight_ = 1;
  Rng rng_;
  std::unique_ptr<Tournament> check_;
  mutable std::mutex shownMu_;
  Standing shown_;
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
  // A move budget keeps each chain's table its own, the same on every run.
  Board board;
  Board* shared = options.moves > 0 ? nullptr : &board;
  std::atomic<bool> stop{false};
  std::atomic<int> next{0};
  std::atomic<uint64_t> moves{0};
  std::mutex failureMu;
  std::exception_ptr failure;
  const auto work = [&] {
    for (int i = next++; i < count; i = next++) try {
        moves += chains[size_t(i)]->Run(options.moves, begin, options.seconds, [&] { return stop.load(); }, shared);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failureMu);
        if (!failure) failure = std::current_exception();
        stop = true;
      }
  };
  std::vector<std::thread> workers;
  try {
    for (int i = 0; i < std::min(count, cores); ++i) workers.emplace_back(work);
  } catch (const std::system_error&) {
    stop = true;
    for (std::thread& w : workers) w.join();
    throw Error("a thread of the search could not be started");
  }
  // The best chain: fewest league rules broken, then planner's rules, then
  // least travel, then the lowest index.
  const auto bestChain = [&](auto standing) {
    size_t best = 0;
    for (size_t i = 1; i < chains.size(); ++i)
      if (standing(*chains[i]).Before(standing(*chains[best]))) best = i;
    return best;
  };
  const auto report = [&](auto standing) {
    const Standing s = standing(*chains[bestChain(standing)]);
    OptimizeProgress p;
    p.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    p.bestDistance = s.league == 0 ? double(s.km) : std::numeric_limits<double>::infinity();
    p.bestFO = s.league == 0 ? double(s.km) : startObjective;
    p.moves = moves.load();
    hooks.Progress(p);
  };
  // The calling thread polls the cancel and reports progress while they run.
  std::atomic<int> running{int(workers.size())};
  std::thread waiter([&] {
    for (std::thread& w : workers) w.join();
    running = 0;
  });
  try {
    while (running.load() > 0) {
      std::this_thread::sleep_for(kPollPeriod);
      if (hooks.Cancelled()) {
        stop = true;
        result.cancelled = true;
      }
      report([](const Chain& c) { return c.Shown(); });
    }
  } catch (...) {
    stop = true;
    waiter.join();
    throw;
  }
  waiter.join();
  if (failure) std::rethrow_exception(failure);
  report([](const Chain& c) { return c.best; });

  const size_t best = bestChain([](const Chain& c) { return c.best; });
  league::ToTable(chains[best]->Best(), shape, t);
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
  CopyTable(t.Schedule, t.SavedSchedule);
  t.SavedDistance = t.TotalDistance;
  result.moves = moves.load();
  result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  result.feasible = t.NI2 == 0 && t.NI3 == 0 && t.LeagueBreaks() == 0;
  if (options.rules) {
    for (const Rule& r : options.rules->List)
      if (RuleBroken(t.Schedule, r)) result.brokenLines.push_back(r.Line);
    result.rulesBroken = int32_t(result.brokenLines.size());
    result.rulesMet = result.rulesBroken == 0;
  }
  return result;
}

}  // namespace zv
