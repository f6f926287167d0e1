// The driver both annealing searches run on: its meetings (what a chain
// takes from the others, and when), the same tables for the same seed,
// chains and move budget however many more chains than cores; and the one
// driver under each search: the 2002 league, a league of two mirrored turns
// and a season held whole give valid tables (measured anew), the same for
// the same seed, and a progress ending on the table returned.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/tables.h"
#include "model/evaluate.h"
#include "model/tournament.h"
#include "solver/initial.h"
#include "solver/run2002/repair.h"
#include "solver/search/driver.h"
#include "solver/search/league_search.h"
#include "solver/search/optimize.h"
#include "solver/search/optimize_chain.h"
#include "solver/search/optimize_rounds.h"
#include "solver/search/optimize_table.h"
#include "temp_dir.h"

namespace {

using namespace zv;

// A chain of the driver's contract whose "table" is a number: each move
// draws one from its seed and move count, the least drawn is its best.
class Toy {
 public:
  using Table = int64_t;
  struct Standing {
    int64_t v = 0;
    bool Before(const Standing& o) const { return v < o.v; }
    double ShownKm() const { return double(v); }
  };
  explicit Toy(uint64_t seed) : seed_(seed) {}
  static int64_t Draw(uint64_t seed, uint64_t move) {
    uint64_t x = seed * 0x9e3779b97f4a7c15ull + move;
    x ^= x >> 31, x *= 0xbf58476d1ce4e5b9ull, x ^= x >> 29;
    return int64_t(x % 1000000007ull);
  }
  uint64_t Anneal(uint64_t moves, const search::Budget&, const std::atomic<bool>& stop) {
    atEpochStart.push_back(best_);
    uint64_t i = 0;
    for (; i < moves && !stop.load(); ++i) best_ = std::min(best_, Draw(seed_, trials_++));
    return i;
  }
  uint64_t Trials() const { return trials_.load(); }
  bool HasBest() const { return true; }
  Standing BestStanding() const { return {best_}; }
  const Table& Best() const { return best_; }
  void Offer(const Table& x, const Standing& s) {
    ++offers;
    if (s.v < best_) best_ = x;
  }
  int offers = 0;
  std::vector<int64_t> atEpochStart;  // its best as each epoch began

 private:
  uint64_t seed_;
  std::atomic<uint64_t> trials_{0};
  int64_t best_ = INT64_MAX;
};

// After its epoch m a chain holds the least of its own draws and of every
// chain's best after epoch m - 1; so each chain's best at the end is known
// from the draws alone, whatever the chains and cores. 3 chains, and 40 (more
// than the cores), over budgets ending inside an epoch and on its end.
TEST(Driver, EachChainTakesTheBestPostedAnEpochBefore) {
  struct Case {
    int chains;
    uint64_t moves;
  };
  for (const Case c : {Case{1, 3 * search::kEpochMoves}, Case{3, 2 * search::kEpochMoves + 777},
                       Case{40, 3 * search::kEpochMoves}}) {
    SCOPED_TRACE(std::to_string(c.chains) + " chains, " + std::to_string(c.moves) + " moves");
    const uint64_t epochs = (c.moves + search::kEpochMoves - 1) / search::kEpochMoves;
    // The expected bests, epoch by epoch.
    std::vector<int64_t> best(size_t(c.chains), INT64_MAX);
    std::vector<std::vector<int64_t>> history(size_t(c.chains));
    for (uint64_t m = 0; m < epochs; ++m) {
      const std::vector<int64_t> before = best;
      for (int i = 0; i < c.chains; ++i) history[size_t(i)].push_back(best[size_t(i)]);
      const int64_t shared = m == 0 ? INT64_MAX : *std::min_element(before.begin(), before.end());
      for (int i = 0; i < c.chains; ++i) {
        const uint64_t end = std::min(c.moves, (m + 1) * search::kEpochMoves);
        for (uint64_t k = m * search::kEpochMoves; k < end; ++k)
          best[size_t(i)] = std::min(best[size_t(i)], Toy::Draw(uint64_t(i) + 1, k));
        best[size_t(i)] = std::min(best[size_t(i)], shared);
      }
    }
    std::vector<std::unique_ptr<Toy>> chains;
    for (int i = 0; i < c.chains; ++i) chains.push_back(std::make_unique<Toy>(uint64_t(i) + 1));
    search::Budget budget;
    budget.moves = c.moves;
    budget.begin = search::Clock::now();
    search::Driver<Toy> driver(chains, budget);
    OptimizeHooks quiet;
    const search::DriverResult r = driver.Run(quiet, 0, 0);
    EXPECT_EQ(r.trials, c.moves * uint64_t(c.chains));
    EXPECT_FALSE(r.cancelled);
    for (int i = 0; i < c.chains; ++i) {
      EXPECT_EQ(chains[size_t(i)]->atEpochStart, history[size_t(i)]) << "chain " << i;
      EXPECT_EQ(chains[size_t(i)]->Best(), best[size_t(i)]) << "chain " << i;
    }
    const size_t lowest = size_t(std::min_element(best.begin(), best.end()) - best.begin());
    EXPECT_EQ(r.best, lowest);
    if (c.chains > 1) {
      EXPECT_GT(chains[0]->offers, 0) << "the chains met";
    }
  }
}

// A cancel stops chains that would run for ever; the best so far is kept.
TEST(Driver, ACancelStopsEveryChain) {
  struct CancelSoon : OptimizeHooks {
    int polls = 0;
    bool Cancelled() override { return ++polls > 2; }
    void Progress(const OptimizeProgress& p) override { last = p; }
    OptimizeProgress last;
  };
  std::vector<std::unique_ptr<Toy>> chains;
  for (int i = 0; i < 5; ++i) chains.push_back(std::make_unique<Toy>(uint64_t(i) + 1));
  search::Budget budget;
  budget.moves = uint64_t(1) << 50;
  budget.begin = search::Clock::now();
  search::Driver<Toy> driver(chains, budget);
  CancelSoon hooks;
  const search::DriverResult r = driver.Run(hooks, 0, 0);
  EXPECT_TRUE(r.cancelled);
  EXPECT_TRUE(r.anyBest);
  EXPECT_EQ(hooks.last.bestDistance, double(chains[r.best]->Best()));
  EXPECT_EQ(hooks.last.moves, r.trials);
}

class Recorder : public OptimizeHooks {
 public:
  void Progress(const OptimizeProgress& p) override { last = p, ++calls; }
  OptimizeProgress last;
  int calls = 0;
};

// A league of N clubs on a line with a kink, the circle method's table.
std::unique_ptr<Tournament> League(int clubs, int turns, int rounds, bool mirrored) {
  auto t = std::make_unique<Tournament>();
  zv::League& l = t->league;
  l.Clubs = clubs;
  l.Turns = turns;
  l.Mirrored = mirrored;
  l.Rounds = rounds;
  l.MaxAwayRun = 2;
  l.MaxHomeRun = 2;
  l.NoRepeat = turns == 2;
  l.TripHomeAtEnd = true;
  l.FixturesFile.clear();
  for (int a = 1; a <= clubs; ++a) {
    t->TeamNames[a] = std::string(1, 'C') += std::to_string(a);
    for (int b = a + 1; b <= clubs; ++b) t->Distances[a][b] = 100 * (b - a) + 37 * ((a * b) % 5);
  }
  GenerateInitialSolution(*t);
  EvaluateSchedule(*t);
  ComputeObjective(*t, kWeightNI2, kWeightNI3);
  return t;
}

// Each pair once a turn (at each ground once in two turns), measured anew:
// no club twice in a round, no run too long, no repeat, the mirror kept.
void ExpectValid(const Tournament& searched) {
  auto t = std::make_unique<Tournament>(searched);
  EvaluateSchedule(*t);
  int met[kMaxTeams + 1][kMaxTeams + 1] = {};
  for (int k = 1; k <= t->Rounds(); ++k)
    for (int l = 1; l <= t->Slots(); ++l)
      if (!IsEmpty(t->Schedule[l][k])) ++met[HostOf(t->Schedule[l][k])][GuestOf(t->Schedule[l][k])];
  for (int a = 1; a <= t->Teams(); ++a)
    for (int b = a + 1; b <= t->Teams(); ++b) {
      if (t->league.Turns == 1) EXPECT_EQ(met[a][b] + met[b][a], 1) << a << "-" << b;
      else EXPECT_TRUE(met[a][b] == 1 && met[b][a] == 1) << a << "-" << b;
    }
  EXPECT_EQ(t->NI2 + t->NI3 + t->LeagueBreaks(), 0);
  EXPECT_EQ(t->TotalDistance, searched.TotalDistance);
}

class OneDriver : public zvtest::TempDirTest {};

// The one driver under both searches: the 2002 league, two mirrored turns, a
// season held whole; 3 chains (more meetings than pairs) over budgets of
// several epochs give the same table twice, valid, with the progress's last
// best km its km and the result's moves every chain's.
TEST_F(OneDriver, EveryLeagueGivesTheSameValidTableForASeed) {
  CopyShippedData();
  auto league2002 = std::make_unique<Tournament>();
  PrepareSolution(*league2002, dir_.string());
  struct Case {
    const char* name;
    std::unique_ptr<Tournament> t;
    bool oneTurn;
  };
  Case cases[] = {
      {"2002", std::move(league2002), true},
      {"two mirrored turns", League(8, 2, 14, true), false},
      {"a season held whole", League(8, 2, 15, false), false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptimizeOptions o;
    o.seed = 5;
    o.threads = 3;
    o.moves = 2 * search::kEpochMoves + 500;
    o.venues = RelaxationVenueUse::Never;
    std::unique_ptr<Tournament> got[2];
    for (auto& g : got) {
      g = std::make_unique<Tournament>(*c.t);
      Recorder hooks;
      const OptimizeResult r = c.oneTurn ? Optimize(*g, o, hooks) : OptimizeLeague(*g, o, hooks);
      EXPECT_TRUE(r.feasible);
      EXPECT_GE(r.moves, 3 * o.moves);
      ASSERT_GT(hooks.calls, 0);
      EXPECT_EQ(hooks.last.bestDistance, g->TotalDistance);
      EXPECT_EQ(hooks.last.moves, r.moves);
      ExpectValid(*g);
    }
    EXPECT_EQ(std::memcmp(&got[0]->Schedule, &got[1]->Schedule, sizeof(Table)), 0);
  }
}

// The one-turn chain on the 2002 league: after every single move, kept or
// undone, hot and cold, its km and runs beyond the limit are its table's
// walked anew by the full evaluation.
TEST_F(OneDriver, The2002ChainMeasuresAsTheFullEvaluationAfterEveryMove) {
  CopyShippedData();
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, dir_.string());
  Table table;
  CopyTable(t->Schedule, table);
  uint64_t repairMoves = 0;
  ASSERT_TRUE(optimize::RepairSurplus(*t, table, 1, 20000000, &repairMoves));
  auto start = std::make_unique<optimize::ClubRounds>();
  optimize::ToClubRounds(table, t->Teams(), t->Rounds(), *start);
  auto chain = std::make_unique<optimize::Chain>();
  chain->Init(*t, nullptr, 3, 0);
  chain->Load(*start);
  const std::atomic<bool> go{false};
  auto walked = std::make_unique<Tournament>(*t);
  for (const double f : {0.0, 0.5, 1.0})
    for (int i = 0; i < 3000; ++i) {
      chain->Anneal(1, f, f, go);
      optimize::ToTable(chain->Now(), walked->Schedule);
      EvaluateSchedule(*walked);
      ASSERT_EQ(walked->NI2, 0);
      ASSERT_EQ(chain->Distance(), int64_t(walked->TotalDistance)) << "move " << i << " at " << f;
      ASSERT_EQ(chain->NI3(), walked->NI3) << "move " << i << " at " << f;
    }
}

// The league chain resumes where an epoch left it: checked against the full
// evaluation after every move across the meetings of two chains, in two
// mirrored turns and in a season held whole.
TEST(OneDriverLeague, MeasuresAsTheFullEvaluationAcrossEpochs) {
  for (const bool mirrored : {true, false}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "held whole");
    auto t = League(6, 2, 10, mirrored);
    OptimizeOptions o;
    o.threads = 2;
    o.moves = search::kEpochMoves + 5000;
    OptimizeHooks quiet;
    EXPECT_NO_THROW(OptimizeLeague(*t, o, quiet, true));
    ExpectValid(*t);
  }
}

}  // namespace
