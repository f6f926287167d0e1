// The end-aware bound: each of its parts, alone and together, never above the
// best table of small leagues found by brute force (distances that break the
// triangle inequality, clubs that share a place, byes, a planner's rules),
// and equal to it where the season's end is all the root relaxation misses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/rules.h"
#include "solver/bound/bound.h"
#include "solver/bound/bound_end.h"

namespace {

using Distances = std::vector<std::vector<int32_t>>;
constexpr int64_t kNone = std::numeric_limits<int64_t>::max() / 4;

// Clubs at `places` places (clubs of one place at distance 0, with identical
// rows), distances between places drawn from [lo, hi]: the triangle
// inequality fails freely.
Distances PlacedDistances(int n, int places, int32_t lo, int32_t hi, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int32_t> pick(lo, hi);
  Distances between(size_t(places), std::vector<int32_t>(size_t(places), 0));
  for (int i = 0; i < places; ++i)
    for (int j = i + 1; j < places; ++j) between[i][j] = between[j][i] = pick(gen);
  Distances d(size_t(n), std::vector<int32_t>(size_t(n), 0));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) d[i][j] = between[i % places][j % places];
  return d;
}

// The least travel of any single round robin of the clubs in `rounds`
// rounds, each club at most once a round, no third away game in a row, every
// rule kept; each club starts at home and ends where its last game was.
// Rounds are filled one by one; kNone when no table exists.
class BruteForce {
 public:
  BruteForce(const Distances& d, int rounds, const zv::BoundRules& rules)
      : d_(d), n_(int(d.size())), rounds_(rounds), rules_(rules) {
    for (const auto& row : d) least_ = std::min(least_, int64_t(*std::min_element(row.begin(), row.end())));
  }

  int64_t Best() {
    played_.assign(size_t(n_ * n_), false);
    at_.resize(size_t(n_));
    for (int t = 0; t < n_; ++t) at_[size_t(t)] = t;
    away_.assign(size_t(n_), 0);
    left_.assign(size_t(n_), n_ - 1);
    busy_.assign(size_t(n_), false);
    home_.assign(size_t(n_), false);
    best_ = kNone;
    Round(1, 0, 0);
    return best_;
  }

 private:
  bool Allowed(int host, int guest, int round) const {
    for (const auto& [h, g] : rules_.hosts)
      if (h == guest && g == host) return false;
    for (const auto& g : rules_.games) {
      if (g.host == guest && g.guest == host) return false;
      if (g.host == host && g.guest == guest && g.round != round) return false;
    }
    for (const auto& [c, r] : rules_.noHome)
      if (c == host && r == round) return false;
    for (const auto& [a, b] : rules_.notTogether)
      if ((a == host && home_[size_t(b)]) || (b == host && home_[size_t(a)])) return false;
    return true;
  }
  // A fixed game of this round that was not played in it.
  bool MissedFixedGame(int round) const {
    for (const auto& g : rules_.games)
      if (g.round == round && !played_[size_t(g.host * n_ + g.guest)]) return true;
    return false;
  }

  void Round(int round, int from, int64_t travel) {
    // Each game left adds two legs at most, none below the least distance.
    int64_t gamesLeft = 0;
    for (int l : left_) gamesLeft += l;
    if (travel + gamesLeft * least_ >= best_) return;
    if (round > rounds_) {
      if (std::all_of(left_.begin(), left_.end(), [](int l) { return l == 0; }))
        best_ = std::min(best_, travel);
      return;
    }
    int c = from;
    while (c < n_ && busy_[size_t(c)]) ++c;
    if (c == n_) {
      if (MissedFixedGame(round)) return;
      // Every club must still fit its games in the rounds left.
      for (int t = 0; t < n_; ++t)
        if (left_[size_t(t)] > rounds_ - round) return;
      std::vector<bool> busy = busy_, home = home_;
      busy_.assign(size_t(n_), false);
      home_.assign(size_t(n_), false);
      Round(round + 1, 0, travel);
      busy_ = busy;
      home_ = home;
      return;
    }
    busy_[size_t(c)] = true;
    Round(round, c + 1, travel);  // no game for c this round
    for (int o = c + 1; o < n_; ++o) {
      if (busy_[size_t(o)] || played_[size_t(c * n_ + o)] || played_[size_t(o * n_ + c)]) continue;
      busy_[size_t(o)] = true;
      for (const auto& [host, guest] : {std::pair{c, o}, std::pair{o, c}}) {
        if (away_[size_t(guest)] == 2 || !Allowed(host, guest, round)) continue;
        const int64_t legs = int64_t(d_[size_t(at_[size_t(host)])][size_t(host)]) +
                             d_[size_t(at_[size_t(guest)])][size_t(host)];
        const int hostAt = at_[size_t(host)], guestAt = at_[size_t(guest)];
        const int hostAway = away_[size_t(host)], guestAway = away_[size_t(guest)];
        at_[size_t(host)] = host;
        at_[size_t(guest)] = host;
        away_[size_t(host)] = 0;
        ++away_[size_t(guest)];
        --left_[size_t(host)];
        --left_[size_t(guest)];
        played_[size_t(host * n_ + guest)] = true;
        home_[size_t(host)] = true;
        Round(round, c + 1, travel + legs);
        home_[size_t(host)] = false;
        played_[size_t(host * n_ + guest)] = false;
        ++left_[size_t(host)];
        ++left_[size_t(guest)];
        at_[size_t(host)] = hostAt;
        at_[size_t(guest)] = guestAt;
        away_[size_t(host)] = hostAway;
        away_[size_t(guest)] = guestAway;
      }
      busy_[size_t(o)] = false;
    }
    busy_[size_t(c)] = false;
  }

  const Distances& d_;
  int n_, rounds_;
  const zv::BoundRules& rules_;
  std::vector<bool> played_, busy_, home_;
  std::vector<int> at_, away_, left_;
  int64_t best_ = kNone;
  int64_t least_ = 0;  // the least distance, or 0
};

struct League {
  const char* name;
  int clubs, rounds, places;
  int32_t lo, hi;
};

void PrintTo(const League& c, std::ostream* os) { *os << c.name; }

class EndBoundSmall : public ::testing::TestWithParam<League> {};

// Every part alone, then all together: the model's optimum is at most the
// best table, whatever the distances.
TEST_P(EndBoundSmall, EachPartNeverAboveTheBestTable) {
  const League c = GetParam();
  struct Parts {
    const char* name;
    zv::EndModelParts parts;
  } variants[] = {
      {"none", {false, false, false, false}},  {"open pairs in order", {true, false, false, false}},
      {"window", {false, true, false, false}}, {"window and home runs", {false, true, true, false}},
      {"symmetry", {false, false, false, true}}, {"all", {}},
  };
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    SCOPED_TRACE(seed);
    const Distances d = PlacedDistances(c.clubs, c.places, c.lo, c.hi, seed);
    const int64_t best = BruteForce(d, c.rounds, {}).Best();
    ASSERT_LT(best, kNone);
    // What the product computes, the root node with cuts, part by part.
    for (const Parts& v : variants) {
      SCOPED_TRACE(v.name);
      EXPECT_LE(zv::SolveEndBound(d, c.rounds, {}, false, 60, v.parts), double(best));
    }
    // The whole model's optimum: branching cannot hide a part that cuts off
    // the best table.
    if (seed == 1) {
      const double optimum = zv::SolveEndBound(d, c.rounds, {}, true, 60);
      EXPECT_LE(optimum, double(best));
      EXPECT_GE(optimum, zv::SolveEndBound(d, c.rounds, {}, false, 60));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Leagues, EndBoundSmall,
    ::testing::Values(League{"FourClubsNoBye", 4, 3, 4, 0, 900},
                      League{"FourClubsTwoByes", 4, 5, 4, 0, 900},
                      League{"FourClubsNegative", 4, 4, 4, -300, 900},
                      // A window of six rounds, as the 26 clubs' 24 to 29.
                      League{"FourClubsSixRoundWindow", 4, 7, 4, 0, 900},
                      League{"FiveClubs", 5, 5, 5, 1, 3000},
                      League{"FiveClubsTwoPlaces", 5, 6, 2, 0, 2000},
                      League{"SixClubsThreePlaces", 6, 5, 3, 0, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

// A planner's rules, in the window and before it: the bound with them is at
// most the best table keeping them, and rules no table keeps give the bound
// without them.
TEST(EndBound, RulesEnterTheWindow) {
  const Distances d = PlacedDistances(5, 5, 0, 2000, 4);
  const int rounds = 5;
  ASSERT_EQ(zv::EndWindowStart(5, rounds), 3);
  struct Case {
    const char* name;
    zv::BoundRules rules;
  } cases[] = {
      {"a fixed game in the last round", {{{0, 1}}, {{0, 1, 5}}, {}, {}}},
      {"a fixed game before the window", {{{2, 3}}, {{2, 3, 1}}, {}, {}}},
      {"a fixed venue", {{{4, 0}}, {}, {}, {}}},
      {"no home game in two rounds", {{}, {}, {{1, 4}, {1, 5}}, {}}},
      {"never both at home", {{}, {}, {}, {{0, 2}, {1, 3}}}},
  };
  const double free = zv::SolveEndBound(d, rounds, {}, false, 60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t best = BruteForce(d, rounds, c.rules).Best();
    ASSERT_LT(best, kNone);
    EXPECT_LE(zv::SolveEndBound(d, rounds, c.rules, false, 60), double(best));
  }
  // The pair fixed both ways: no table.
  const zv::BoundRules impossible{{}, {{0, 1, 5}, {1, 0, 4}}, {}, {}};
  EXPECT_EQ(BruteForce(d, rounds, impossible).Best(), kNone);
  EXPECT_EQ(zv::SolveEndBound(d, rounds, impossible, false, 60), free);
}

// A planner's rules as the relaxations take them: clubs 0-based, a "jogo"
// both a venue and a game in its round, "sem-casa" one entry per round.
TEST(EndBound, RulesAsTheRelaxationsTakeThem) {
  zv::Rules rules;
  rules.Present = true;
  rules.List = {{zv::RuleKind::Game, 3, 5, 29, 29, 1},
                {zv::RuleKind::Venue, 7, 2, 0, 0, 2},
                {zv::RuleKind::NoHome, 26, 0, 10, 12, 3},
                {zv::RuleKind::NotTogether, 1, 26, 0, 0, 4}};
  const zv::BoundRules b = zv::BoundRulesOf(&rules);
  EXPECT_EQ(b.hosts, (std::vector<std::pair<int, int>>{{2, 4}, {6, 1}}));
  ASSERT_EQ(b.games.size(), 1u);
  EXPECT_EQ(b.games[0].host, 2);
  EXPECT_EQ(b.games[0].guest, 4);
  EXPECT_EQ(b.games[0].round, 29);
  EXPECT_EQ(b.noHome, (std::vector<std::pair<int, int>>{{25, 10}, {25, 11}, {25, 12}}));
  EXPECT_EQ(b.notTogether, (std::vector<std::pair<int, int>>{{0, 25}}));
  EXPECT_TRUE(zv::BoundRulesOf(nullptr).hosts.empty());
}

// Four clubs in four rounds: the root relaxation's optimum is 694 km below
// the best table, which needs the season's end; the end-aware bound at its
// root node proves exactly the best table.
TEST(EndBound, TightWhereTheEndIsWhatTheRootMisses) {
  const Distances d = PlacedDistances(4, 4, 0, 1000, 1);
  const int64_t best = BruteForce(d, 4, {}).Best();
  EXPECT_EQ(best, 2088);
  EXPECT_EQ(zv::ComputeTravelBound(d, true).LowerBound, 1394);
  EXPECT_EQ(zv::SolveEndBound(d, 4, {}, false, 60), double(best));
}

}  // namespace
