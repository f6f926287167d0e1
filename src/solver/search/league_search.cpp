// The search for any league but 2002.
//
// The problem: N clubs play a round robin of one or two turns; in two turns
// each pair meets once at each ground and the second turn repeats the first
// round by round with the grounds exchanged (a mirrored league plays it
// after a gap of empty rounds, if any). A club travels from home to its
// first away game, from venue to venue along a run of away games, home
// before its next home game, and home after its last game where the league
// counts that trip. No club may play more away (or home) games in a row than
// the league allows; the planner's rules (a fixed game, rounds a club may
// not host, two clubs never both at home) are kept where the search can.
// Find the table of least travel.
//
// The table is held as its first turn, each club's opponent and ground per
// round, and the order in which the second turn plays the first turn's
// rounds with the grounds exchanged (the same order in a mirrored league),
// so every table the search visits is a double round robin with each pair
// once at each ground. Its moves keep that: two rounds exchanged; a pair's
// grounds exchanged (in both turns); two clubs exchanging their whole
// schedules; two rounds exchanged for a club and the chain of clubs its
// games there pull along; and, where the league is not mirrored, two rounds
// of the second turn exchanged. A repeat (a pair in the last round of one
// turn and the first of the next) counts as a broken rule where the league
// has no-repeat. A league of two turns that is not mirrored and plays them
// in as many rounds as they need is held whole instead, its season one
// "turn" in which each pair meets twice: its two games then move freely
// between the halves, a pair's grounds are exchanged in both its games at
// once, and a pair in two rounds in a row anywhere is a repeat.
//
// Runs too long and rules broken are counted and weighed, the weight rising
// while a chain stays among such tables and falling while it stays clear of
// them, between a fifth of a mean distance and five, starting at five: cheap
// enough, once it has fallen, that the chain crosses broken tables between
// valid ones. The temperature falls geometrically from 0.6 to 0.1 mean
// distances over a cooling whose length grows with the cube of the clubs;
// then the chain reheats from the best
// table it has seen, so that a small league is cooled many times over its
// budget and a large one once, stretched to the end. Weight and temperature
// are shares of the mean distance, so the search does not depend on the
// unit of the distances. A move changes the table in place and measures
// again only the clubs it touched; refused, it is made again, which undoes it.
// Chains run on at most as many threads as there are cores; each is
// deterministic for its seed, so a move budget gives the same table on
// every machine for the same seed and thread count.
#include "solver/search/league_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cmath>
#include <limits>
#include <tuple>
#include <memory>
#include <thread>
#include <vector>

#include "model/error.h"
#include "model/evaluate.h"
#include "solver/initial.h"
#include "solver/search/optimize_numbers.h"

namespace zv {

namespace {

using optimize::Rng;
using optimize::SplitMix;

// Start and end temperature, floor and ceiling of the weight of a broken
// rule, all in mean distances between two clubs.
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

// The first turn: [club 1..N][round 1..T], opponent 0 for a rest; and
// order[s], s in 1..T: the first-turn round the second turn plays s-th.
struct Turn {
  uint8_t opp[kMaxTeams + 1][kMaxRounds + 1];
  uint8_t home[kMaxTeams + 1][kMaxRounds + 1];
  uint8_t order[kMaxRounds + 1];
};

// What the search needs of the league, built once.
struct Shape {
  int clubs = 0, turnRounds = 0, turns = 1, secondStart = 0;
  int maxAway = 0, maxHome = 0;
  bool tripHome = false, mirrored = false, noRepeat = false;
  int meetings = 1;  // of each pair within the held "turn": 2 for a season held whole
  double meanDistance = 1;
  int cut[5] = {};  // [kind 0..4]: the moves' cumulative shares, in percent (SetShares)
};

// The kinds of move, cumulative, in percent: at 8 clubs or fewer 10 %
// second-turn round exchanges (else round exchanges), 15 % round exchanges,
// 30 % a pair's grounds, 7 % schedules, 8 % club chains and 30 % round
// chains. The moves that walk about every club's season (rounds, schedules,
// round chains) cost as much as a pair's move times the clubs and are
// seldom taken in a large league, so their shares fall as 8/N there, each
// kind keeping its share of the time; the pair's grounds and the club
// chains take the rest, 30 to 8.
void SetShares(Shape& s) {
  const double f = 8.0 / std::max(s.clubs, 8);
  const double second = 10 * f, rounds = 15 * f, schedules = 7 * f, roundChain = 30 * f;
  const double rest = 100 - second - rounds - schedules - roundChain;
  double sum = 0;
  int i = 0;
  for (const double share : {second, rounds, rest * 30 / 38, schedules, rest * 8 / 38}) {
    sum += share;
    s.cut[i++] = int(sum + 0.5);
  }
}

Shape ShapeOf(const Tournament& t) {
  Shape s;
  const League& l = t.league;
  s.clubs = l.Clubs;
  s.turnRounds = l.Clubs % 2 == 0 ? l.Clubs - 1 : l.Clubs;
  s.turns = l.Turns;
  s.secondStart = l.Mirrored ? l.Rounds / 2 + 1 : s.turnRounds + 1;
  s.maxAway = l.MaxAwayRun;
  s.maxHome = l.MaxHomeRun;
  s.tripHome = l.TripHomeAtEnd;
  s.mirrored = l.Mirrored;
  s.noRepeat = l.NoRepeat;
  if (l.OneSeason()) {
    s.turns = 1;
    s.turnRounds *= 2;
    s.meetings = 2;
  }
  double sum = 0;
  for (int a = 1; a <= s.clubs; ++a)
    for (int b = a + 1; b <= s.clubs; ++b) sum += std::abs(double(TeamDistance(t, a, b)));
  const double pairs = s.clubs * (s.clubs - 1) / 2.0;
  s.meanDistance = sum > 0 ? sum / pairs : 1;
  SetShares(s);
  return s;
}

// The season round of first-turn round r in turn 0 or 1.
int SeasonRound(const Shape& s, int turn, int r) { return turn == 0 ? r : s.secondStart + r - 1; }

// The table's first turn when it has the league's form: every pair once in
// rounds 1..T, each club at most once a round, each later round one of them
// with the grounds exchanged (in the same order for a mirrored league), and
// nothing else; false otherwise.
bool FromTable(const Tournament& t, const Shape& s, Turn& turn) {
  std::memset(&turn, 0, sizeof turn);
  int met = 0;
  for (int k = 1; k <= t.Rounds(); ++k)
    for (int l = 1; l <= t.Slots(); ++l) {
      const GameSlot& c = t.Schedule[l][k];
      if (IsEmpty(c)) continue;
      const int h = HostOf(c), g = GuestOf(c);
      if (!IsLeagueClub(t, h) || !IsLeagueClub(t, g) || h == g || k > s.turnRounds) {
        if (k <= s.turnRounds || s.turns == 1) return false;
        continue;  // the second turn: checked below
      }
      if (turn.opp[h][k] || turn.opp[g][k]) return false;
      turn.opp[h][k] = uint8_t(g);
      turn.opp[g][k] = uint8_t(h);
      turn.home[h][k] = 1;
      ++met;
    }
  if (met != s.meetings * s.clubs * (s.clubs - 1) / 2) return false;
  for (int a = 1; a <= s.clubs; ++a) {  // every pair once (twice: once at each ground)
    std::vector<int> seen(size_t(s.clubs) + 1, 0), hosted(size_t(s.clubs) + 1, 0);
    for (int r = 1; r <= s.turnRounds; ++r)
      if (const int b = turn.opp[a][r]) {
        if (++seen[size_t(b)] > s.meetings) return false;
        if (turn.home[a][r] && ++hosted[size_t(b)] > 1) return false;
      }
  }
  for (int r = 1; r <= s.turnRounds; ++r) turn.order[r] = uint8_t(r);
  if (s.turns == 2) {
    // Each second-turn round is a first-turn round with the grounds exchanged.
    std::vector<bool> used(size_t(s.turnRounds) + 1, false);
    int second = 0;
    for (int k = s.turnRounds + 1; k <= t.Rounds(); ++k) {
      const int pos = k - s.secondStart + 1;
      int from = 0, games = 0;
      for (int l = 1; l <= t.Slots(); ++l) {
        const GameSlot& c = t.Schedule[l][k];
        if (IsEmpty(c)) continue;
        const int h = HostOf(c), g = GuestOf(c);
        if (pos < 1 || pos > s.turnRounds || !IsLeagueClub(t, h) || !IsLeagueClub(t, g)) return false;
        int r = 0;
        for (int q = 1; q <= s.turnRounds && !r; ++q)
          if (turn.opp[h][q] == g && turn.home[g][q]) r = q;
        if (!r || (from && r != from)) return false;
        from = r;
        ++games;
      }
      if (!from) continue;
      int inFirst = 0;
      for (int a = 1; a <= s.clubs; ++a) inFirst += turn.opp[a][from] && turn.home[a][from];
      if (games != inFirst || used[size_t(from)] || (s.mirrored && from != pos)) return false;
      used[size_t(from)] = true;
      turn.order[pos] = uint8_t(from);
      second += games;
    }
    if (second != met) return false;
  }
  return true;
}

void ToTable(const Turn& turn, const Shape& s, Tournament& t) {
  ClearSchedule(t);
  for (int tn = 0; tn < s.turns; ++tn)
    for (int pos = 1; pos <= s.turnRounds; ++pos) {
      const int r = tn == 0 ? pos : turn.order[pos];
      int slot = 1;
      for (int a = 1; a <= s.clubs; ++a) {
        const int b = turn.opp[a][r];
        if (!b || !turn.home[a][r]) continue;
        t.Schedule[slot++][SeasonRound(s, tn, pos)] = tn == 0 ? GameSlot{a, b} : GameSlot{b, a};
      }
    }
}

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

// One chain: the current table, changed in place by each move and changed
// back when the move is refused; the travel and broken runs of each club
// kept, so that a move measures only the clubs it touched.
class Chain {
 public:
  Chain(const Tournament& t, const Shape& s, const Rules* rules, const Turn& start, uint64_t seed)
      : t_(t), s_(s), rules_(rules) {
    for (int a = 1; a <= s.clubs; ++a)
      for (int b = 1; b <= s.clubs; ++b) dist_[a][b] = TeamDistance(t, a, b);
    cur_ = std::make_unique<Turn>(start);
    best_ = std::make_unique<Turn>(start);
    rng_.Seed(seed);
    // From the ceiling: a chain leaves its valid start only as the weight
    // falls, so a short search does not end among broken tables.
    weight_ = kWeightCeiling * s.meanDistance;
    MeasureAll();
    bestKm_ = curKm_;
    bestBroken_ = curBroken_;
  }

  // Runs until its moves are made, or the search's time budget from begin
  // is spent, or stop() says so; returns the moves made.
  template <class Stop>
  uint64_t Run(uint64_t maxMoves, std::chrono::steady_clock::time_point begin, double budgetSeconds, Stop stop) {
    using Clock = std::chrono::steady_clock;
    const double t0 = kStartTemperature * s_.meanDistance;
    double temperature = t0;
    const double coolingMoves = kCoolingMoves * s_.clubs * s_.clubs * s_.clubs;
    uint64_t moves = 0, coolingStart = 0;
    int brokenMoves = 0;
    for (;; ++moves) {
      if (maxMoves > 0 && moves >= maxMoves) break;
      if (moves % kClockPeriod == 0) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        const double share =
            maxMoves > 0 ? double(moves) / double(maxMoves) : elapsed / std::max(budgetSeconds, 1e-9);
        if (share >= 1 || stop()) break;
        // The moves the budget allows: exact for a move budget, else
        // estimated from the pace so far. A cooling with less than two
        // coolings' moves after its start is the last: it stretches to the end.
        const double total = maxMoves > 0 ? double(maxMoves) : moves > 0 && share > 0 ? double(moves) / share : HUGE_VAL;
        const auto last = [&] { return total - double(coolingStart) < 2 * coolingMoves; };
        if (double(moves - coolingStart) >= coolingMoves && !last()) {
          coolingStart = moves;  // reheat, from the best table this chain has seen
          *cur_ = *best_;
          MeasureAll();
        }
        const double progress = double(moves - coolingStart) / (last() ? total - double(coolingStart) : coolingMoves);
        // From the machine-independent exponential, as the 2002 search does.
        temperature = t0 * optimize::ExpNonPositive(kLogCooling * std::min(progress, 1.0));
      }
      Step(temperature);
      brokenMoves += curBroken_ > 0;
      if ((moves + 1) % kWeightPeriod == 0) {
        // Among tables that break rules the weight rises, clear of them it falls.
        weight_ *= brokenMoves > kWeightPeriod / 2 ? 1.05 : 0.98;
        weight_ = std::clamp(weight_, kWeightFloor * s_.meanDistance, kWeightCeiling * s_.meanDistance);
        brokenMoves = 0;
      }
    }
    return moves;
  }

  const Turn& Best() const { return *best_; }
  const Turn& Current() const { return *cur_; }
  void SetWeight(double weight) { weight_ = weight; }
  int64_t BestKm() const { return bestKm_; }
  int BestBroken() const { return bestBroken_; }

  // One move, kept or not by the Metropolis rule at this temperature.
  void Step(double temperature) {
    if (!Draw()) return;
    Apply();
    // The clubs the move touched, measured again.
    int64_t km = curKm_;
    int broken = curBroken_ - curShared_;
    for (int i = 0; i < touched_; ++i) {
      const int a = clubs_[i];
      int b = 0;
      newKm_[i] = ClubTravel(*cur_, a, b);
      newBroken_[i] = b;
      km += newKm_[i] - clubKm_[a];
      broken += b - clubBroken_[a];
    }
    const int shared = SharedBroken(*cur_);
    broken += shared;
    const double delta = double(km - curKm_) + weight_ * (broken - curBroken_);
    if (delta > 0 && rng_.Unit() >= optimize::ExpNonPositive(-delta / temperature)) {
      Apply();  // every move undoes itself when made again
      return;
    }
    for (int i = 0; i < touched_; ++i) {
      clubKm_[clubs_[i]] = newKm_[i];
      clubBroken_[clubs_[i]] = newBroken_[i];
    }
    curKm_ = km;
    curBroken_ = broken;
    curShared_ = shared;
    if (broken < bestBroken_ || (broken == bestBroken_ && km < bestKm_)) {
      *best_ = *cur_;
      bestKm_ = km;
      bestBroken_ = broken;
    }
  }

 private:
  enum class Move { SecondOrder, Rounds, Grounds, Schedules, ClubChain, RoundChain };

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
  // allowed and (a season held whole) its repeats, into broken.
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

  // What no single club's walk holds: a repeat across the turns and the planner's rules.
  int SharedBroken(const Turn& x) const {
    int broken = 0;
    // Where the second turn follows at once and opens with the first turn's
    // last round, every pair of that round meets again.
    if (s_.noRepeat && s_.turns == 2 && s_.secondStart == s_.turnRounds + 1 && x.order[1] == s_.turnRounds)
      for (int a = 1; a <= s_.clubs; ++a) broken += x.opp[a][s_.turnRounds] && x.home[a][s_.turnRounds];
    if (rules_) broken += RulesBroken(x);
    return broken;
  }

  void MeasureAll() {
    curKm_ = 0;
    curBroken_ = 0;
    for (int a = 1; a <= s_.clubs; ++a) {
      clubKm_[a] = ClubTravel(*cur_, a, clubBroken_[a]);
      curKm_ += clubKm_[a];
      curBroken_ += clubBroken_[a];
    }
    curShared_ = SharedBroken(*cur_);
    curBroken_ += curShared_;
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

  int RulesBroken(const Turn& x) const {
    int broken = 0;
    const int last = s_.turns == 2 ? SeasonRound(s_, 1, s_.turnRounds) : s_.turnRounds;
    for (const Rule& rule : rules_->List) {
      switch (rule.Kind) {
        case RuleKind::Game: {
          const int k = rule.First;
          bool played = false;
          for (int tn = 0; tn < s_.turns && !played; ++tn)
            if (const int r = HeldRound(x, tn, k))
              played = x.opp[rule.A][r] == rule.B && (x.home[rule.A][r] != 0) == (tn == 0);
          broken += !played;
          break;
        }
        case RuleKind::Venue:
          break;  // no venue rule in two turns; in one, the pair's ground
        case RuleKind::NoHome:
          for (int k = rule.First; k <= rule.Last && k <= last; ++k) broken += Hosts(x, rule.A, k);
          break;
        case RuleKind::NotTogether:
          for (int k = 1; k <= last; ++k) broken += Hosts(x, rule.A, k) && Hosts(x, rule.B, k);
          break;
      }
    }
    return broken;
  }

  const Tournament& t_;
  const Shape& s_;
  const Rules* rules_;
  int32_t dist_[kMaxTeams + 1][kMaxTeams + 1] = {};  // [club 1..N][club 1..N]
  std::unique_ptr<Turn> cur_, best_;
  int64_t curKm_ = 0, bestKm_ = 0;
  int curBroken_ = 0, bestBroken_ = 0, curShared_ = 0;
  int64_t clubKm_[kMaxTeams + 1] = {};  // [club 1..N]: its travel in the current table
  int clubBroken_[kMaxTeams + 1] = {};  // [club 1..N]: its runs too long and repeats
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
};

// The table's first turn, or the circle method's when the table has not the league's form.
std::unique_ptr<Turn> StartOf(const Tournament& t, const Shape& shape) {
  auto start = std::make_unique<Turn>();
  if (!FromTable(t, shape, *start)) {
    auto fresh = std::make_unique<Tournament>();
    fresh->league = t.league;
    GenerateRoundRobin(*fresh);
    if (!FromTable(*fresh, shape, *start)) throw Error("the league's round robin could not be built");
  }
  return start;
}

}  // namespace

void AnnealLeague(Tournament& t, int32_t SAmax, double Alfa, double T0, AnnealHooks& hooks) {
  const Shape shape = ShapeOf(t);
  const std::unique_ptr<Turn> start = StartOf(t, shape);
  uint64_t seed = t.RandomState;
  auto chain = std::make_unique<Chain>(t, shape, nullptr, *start, SplitMix(seed));
  chain->SetWeight(kWeightNI3);
  for (double T = T0; T > kFinalTemperature; T *= Alfa) {
    for (int32_t i = 0; i < SAmax; ++i) chain->Step(T);
    hooks.SetProgress(ProgressPosition(T));
  }
  t.RandomState = uint32_t(SplitMix(seed));
  ToTable(chain->Current(), shape, t);
  CopyTable(t.Schedule, t.SavedSchedule);
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
}

OptimizeResult OptimizeLeague(Tournament& t, const OptimizeOptions& options, OptimizeHooks& hooks) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begin = Clock::now();
  OptimizeResult result;
  result.seed = options.seed;
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  result.threads = options.threads > 0 ? options.threads : cores;
  const Shape shape = ShapeOf(t);
  const std::unique_ptr<Turn> start = StartOf(t, shape);

  // The chains, each with its own seed; at most one system thread a core.
  const int count = result.threads;
  std::vector<std::unique_ptr<Chain>> chains;
  uint64_t mix = options.seed;
  for (int i = 0; i < count; ++i) chains.push_back(std::make_unique<Chain>(t, shape, options.rules, *start, SplitMix(mix)));
  std::atomic<bool> stop{false};
  std::atomic<int> next{0};
  std::atomic<uint64_t> moves{0};
  const auto work = [&] {
    for (int i = next++; i < count; i = next++)
      moves += chains[size_t(i)]->Run(options.moves, begin, options.seconds, [&] { return stop.load(); });
  };
  std::vector<std::thread> workers;
  try {
    for (int i = 0; i < std::min(count, cores); ++i) workers.emplace_back(work);
  } catch (const std::system_error&) {
    stop = true;
    for (std::thread& w : workers) w.join();
    throw Error("a thread of the search could not be started");
  }
  // The calling thread polls the cancel and reports progress while they run.
  std::atomic<int> running{int(workers.size())};
  std::thread waiter([&] {
    for (std::thread& w : workers) w.join();
    running = 0;
  });
  while (running.load() > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    if (hooks.Cancelled()) {
      stop = true;
      result.cancelled = true;
    }
    OptimizeProgress p;
    p.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    p.bestDistance = std::numeric_limits<double>::infinity();
    p.moves = moves.load();
    hooks.Progress(p);
  }
  waiter.join();

  // The best chain: fewest rules broken, then least travel, then the lowest index.
  size_t best = 0;
  for (size_t i = 1; i < chains.size(); ++i)
    if (chains[i]->BestBroken() < chains[best]->BestBroken() ||
        (chains[i]->BestBroken() == chains[best]->BestBroken() && chains[i]->BestKm() < chains[best]->BestKm()))
      best = i;
  ToTable(chains[best]->Best(), shape, t);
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
