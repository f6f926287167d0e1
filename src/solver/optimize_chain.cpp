// One annealing chain of the optimizer: its moves (venue flips, chains of games
// exchanged between two rounds, whole rounds exchanged) and its adaptive weight.
#include "solver/optimize_chain.h"

#include <algorithm>
#include <cstring>

#include "model/error.h"

namespace zv::optimize {

namespace {

// Temperatures (km) at the start and at the end of the whole search; in
// between they fall geometrically with the fraction of the budget spent.
constexpr double kStartTemperature = 1500;
constexpr double kEndTemperature = 15;
constexpr int kTemperatureEvery = 1024;  // moves between temperature updates

// Weight of a surplus game while repairing a table that has some.
constexpr double kRepairWeightNI2 = 20000;
constexpr double kRepairTemperature = 300;
// Strategic oscillation on the weight of a third away game: raised while the
// chain sits among tables that have some, lowered while it sits among tables
// that have none, so the search crosses the border from both sides.
constexpr double kStartWeightNI3 = 1500;
constexpr double kMinWeightNI3 = 100;
constexpr double kMaxWeightNI3 = 200000;
constexpr double kWeightRaise = 1.05;
constexpr double kWeightLower = 0.98;
constexpr int kAdaptEvery = 256;  // moves between weight adjustments

// Move mix, out of kMixTotal.
constexpr int kMixTotal = 1000;
constexpr int kMixFlip = 400;
constexpr int kMixFlipPair = 100;
constexpr int kMixKempe = 480;  // the rest: whole rounds exchanged

// exp(-delta/T) below e^-40 never beats a draw of 2^-53 or more.
constexpr double kCertainReject = 40;

constexpr double kLn2 = 0.693147180559945309417232121458176568;

// ln x for x > 0 at compile time, by halving into [1, 2) and the atanh series.
constexpr double ConstLog(double x) {
  int k = 0;
  while (x >= 2) x /= 2, ++k;
  while (x < 1) x *= 2, --k;
  const double s = (x - 1) / (x + 1), s2 = s * s;
  double term = s, sum = 0;
  for (int n = 1; n < 80; n += 2) sum += term / n, term *= s2;
  return 2 * sum + k * kLn2;
}
constexpr double kLogCooling = ConstLog(kEndTemperature / kStartTemperature);

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

int ClubA(const GameSlot& c) { return c.TeamA < 0 ? -c.TeamA : c.TeamA; }

}  // namespace

void Rng::Seed(uint64_t seed) {
  for (uint64_t& s : s_) s = SplitMix(seed);
}

double ExpNonPositive(double x) {
  if (!(x > -700)) return 0;  // also NaN
  // x = k ln2 + r, |r| <= ln2 / 2; e^r by its Taylor series.
  const int k = int(x / kLn2 - 0.5);
  const double r = x - k * kLn2;
  double term = 1, sum = 1;
  for (int n = 1; n < 18; ++n) term *= r / n, sum += term;
  double scale = 1;
  for (int i = 0; i > k; --i) scale *= 0.5;
  return sum * scale;
}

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
        throw Error("the table holds a game without two different clubs");
      ++seen[std::min(a, b)][std::max(a, b)];
    }
  for (int x = 1; x <= kTeams; ++x)
    for (int y = x + 1; y <= kTeams; ++y)
      if (seen[x][y] != 1)
        throw Error("the table does not hold every pair of clubs exactly once");
}

void Chain::Init(const Tournament& t, uint64_t seed, int index) {
  for (int x = 0; x <= kTeams; ++x)
    for (int y = 0; y <= kTeams; ++y) scratch_.Distances[x][y] = t.Distances[x][y];
  uint64_t mixed = seed;
  rng_.Seed(SplitMix(mixed) ^ (uint64_t(index) * 0xd1b54a32d192ed03ull));
  weightNI2_ = kRepairWeightNI2;
  weightNI3_ = kStartWeightNI3;
  Load(t.Schedule);
}

void Chain::Load(const Table& table) {
  std::memcpy(&scratch_.Schedule, &table, sizeof(Table));
  std::memcpy(&table_, &table, sizeof(Table));
  fs_.Load(scratch_);
  for (int k = 1; k <= kRounds; ++k) IndexRound(k);
  NoteBest();
}

void Chain::OfferBest(const Table& table, double distance) {
  if (hasBest_ && distance >= bestDistance_) return;
  std::memcpy(&best_, &table, sizeof(Table));
  bestDistance_ = distance;
  hasBest_ = true;
}

double Chain::Energy() const {
  return fs_.TotalDistance() + weightNI3_ * fs_.NI3() + weightNI2_ * fs_.NI2();
}

void Chain::SwapCells(int p, int q) {
  fs_.TrySwap(p, q);
  fs_.Keep();
  std::swap(Cell(p), Cell(q));
  swapP_[nSwaps_] = p;
  swapQ_[nSwaps_] = q;
  ++nSwaps_;
}

void Chain::UndoSwaps() {
  while (nSwaps_ > 0) {
    --nSwaps_;
    const int p = swapP_[nSwaps_], q = swapQ_[nSwaps_];
    fs_.TrySwap(p, q);
    fs_.Keep();
    std::swap(Cell(p), Cell(q));
  }
}

void Chain::FlipCell(int p) {
  fs_.TryFlip(p);
  fs_.Keep();
  Cell(p).TeamA = -Cell(p).TeamA;
}

// Where each club plays in the round (the table has no surplus games here).
void Chain::IndexRound(int round) {
  for (int x = 1; x <= kTeams; ++x) slotOf_[x][round] = 0;
  for (int l = 1; l <= kSlots; ++l) {
    const GameSlot& c = table_[l][round];
    if (c.TeamA == 0) continue;
    slotOf_[ClubA(c)][round] = uint8_t(l);
    slotOf_[c.TeamB][round] = uint8_t(l);
  }
}

int Chain::RandomGame(int& round) {
  for (;;) {
    round = rng_.Below(kRounds) + 1;
    const int slot = rng_.Below(kSlots) + 1;
    if (table_[slot][round].TeamA != 0) return Pos(slot, round);
  }
}

bool Chain::Accept(double delta, double temperature) {
  if (delta <= 0) return true;
  const double q = delta / temperature;
  if (q > kCertainReject) return false;
  return rng_.Unit() <= ExpNonPositive(-q);
}

void Chain::NoteBest() {
  if (fs_.NI2() != 0 || fs_.NI3() != 0) return;
  OfferBest(table_, fs_.TotalDistance());
}

bool Chain::Settle(double before, double temperature) {
  if (Accept(Energy() - before, temperature)) {
    nSwaps_ = 0;
    return true;
  }
  UndoSwaps();
  return false;
}

bool Chain::TryFlip(double temperature) {
  int round;
  const int p = RandomGame(round);
  const double before = Energy();
  FlipCell(p);
  if (Accept(Energy() - before, temperature)) return true;
  FlipCell(p);
  return false;
}

// Two games of one club change venue together: its home and away counts stay.
bool Chain::TryFlipPair(double temperature) {
  int round1;
  const int p = RandomGame(round1);
  const GameSlot& c = Cell(p);
  const int club = rng_.Below(2) ? ClubA(c) : int(c.TeamB);
  int round2 = rng_.Below(kRounds - 1) + 1;
  if (round2 >= round1) ++round2;
  const int slot2 = slotOf_[club][round2];
  if (slot2 == 0) return false;
  const int q = Pos(slot2, round2);
  const double before = Energy();
  FlipCell(p);
  FlipCell(q);
  if (Accept(Energy() - before, temperature)) return true;
  FlipCell(q);
  FlipCell(p);
  return false;
}

// The games of two rounds form paths and cycles through the clubs (each club
// has at most one game in each round). Exchanging the rounds of one such
// component keeps every club at one game per round; with wholeRounds, all of
// them are exchanged.
bool Chain::TryKempe(double temperature, bool wholeRounds) {
  int round1;
  const int start = RandomGame(round1);
  int round2 = rng_.Below(kRounds - 1) + 1;
  if (round2 >= round1) ++round2;
  const double before = Energy();
  nSwaps_ = 0;
  if (wholeRounds) {
    for (int l = 1; l <= kSlots; ++l)
      if (table_[l][round1].TeamA != 0 || table_[l][round2].TeamA != 0)
        SwapCells(Pos(l, round1), Pos(l, round2));
  } else {
    ++stamp_;
    int n1 = 0, n2 = 0;
    int stack[kTeams];
    int sp = 0;
    auto add = [&](int pos, bool first) {
      if (cellStamp_[pos] == stamp_) return;
      cellStamp_[pos] = stamp_;
      (first ? game1_[n1++] : game2_[n2++]) = pos;
      const GameSlot& c = Cell(pos);
      for (int club : {ClubA(c), int(c.TeamB)})
        if (clubStamp_[club] != stamp_) clubStamp_[club] = stamp_, stack[sp++] = club;
    };
    add(start, true);
    while (sp > 0) {
      const int club = stack[--sp];
      if (slotOf_[club][round1]) add(Pos(slotOf_[club][round1], round1), true);
      if (slotOf_[club][round2]) add(Pos(slotOf_[club][round2], round2), false);
    }
    const int paired = std::min(n1, n2);
    for (int i = 0; i < paired; ++i) SwapCells(game1_[i], game2_[i]);
    // The rest go to empty cells; there are enough, as each round ends with
    // at most one game per club.
    auto toEmpty = [&](int pos, int round) {
      for (int l = 1; l <= kSlots; ++l)
        if (table_[l][round].TeamA == 0) {
          SwapCells(pos, Pos(l, round));
          return;
        }
    };
    for (int i = paired; i < n1; ++i) toEmpty(game1_[i], round2);
    for (int i = paired; i < n2; ++i) toEmpty(game2_[i], round1);
  }
  if (!Settle(before, temperature)) return false;
  IndexRound(round1);
  IndexRound(round2);
  return true;
}

void Chain::AdaptWeight() {
  if (++penaltyCheck_ < kAdaptEvery) return;
  penaltyCheck_ = 0;
  weightNI3_ *= fs_.NI3() > 0 ? kWeightRaise : kWeightLower;
  weightNI3_ = std::clamp(weightNI3_, kMinWeightNI3, kMaxWeightNI3);
}

void Chain::Anneal(uint64_t moves, double fracStart, double fracEnd) {
  double temperature = kStartTemperature;
  for (uint64_t i = 0; i < moves; ++i) {
    if (i % kTemperatureEvery == 0) {
      const double f = fracStart + (fracEnd - fracStart) * double(i) / double(moves);
      temperature = kStartTemperature * ExpNonPositive(kLogCooling * std::clamp(f, 0.0, 1.0));
    }
    const int kind = rng_.Below(kMixTotal);
    bool kept;
    if (kind < kMixFlip)
      kept = TryFlip(temperature);
    else if (kind < kMixFlip + kMixFlipPair)
      kept = TryFlipPair(temperature);
    else
      kept = TryKempe(temperature, kind >= kMixFlip + kMixFlipPair + kMixKempe);
    if (kept) NoteBest();
    AdaptWeight();
  }
  moves_ += moves;
}

// A trial for a table with surplus games: a game goes to another round, into
// an empty cell or in exchange for the game there.
bool Chain::TryRepairMove(double temperature) {
  if (rng_.Below(4) == 0) return TryFlip(temperature);
  int round1;
  const int p = RandomGame(round1);
  int round2 = rng_.Below(kRounds - 1) + 1;
  if (round2 >= round1) ++round2;
  const int q = Pos(rng_.Below(kSlots) + 1, round2);
  const double before = Energy();
  nSwaps_ = 0;
  SwapCells(p, q);
  return Settle(before, temperature);
}

bool Chain::Repair(uint64_t maxMoves) {
  for (uint64_t i = 0; i < maxMoves && fs_.NI2() > 0; ++i) {
    TryRepairMove(kRepairTemperature);
    ++moves_;
  }
  for (int k = 1; k <= kRounds; ++k) IndexRound(k);
  NoteBest();
  return fs_.NI2() == 0;
}

}  // namespace zv::optimize
