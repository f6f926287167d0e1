// One annealing chain of the optimizer: its moves (venue flips, chains of games
// exchanged between two rounds, whole rounds exchanged), its adaptive weight,
// and the repair of tables with surplus games that comes before.
#include "solver/optimize_chain.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "model/error.h"
#include "solver/fast_schedule.h"

namespace zv::optimize {

namespace {

// Temperatures (km) at the start and at the end of the whole search; in
// between they fall geometrically with the fraction of the budget spent.
constexpr double kStartTemperature = 1500;
constexpr double kEndTemperature = 15;
constexpr int kTemperatureEvery = 1024;  // moves between temperature updates

// The repair of surplus games judges trials by the run's own objective, whose
// weights put NI2 and NI3 before any travel; this temperature lets the travel
// wander meanwhile.
constexpr double kRepairTemperature = 300;
constexpr int kRepairFlipOdds = 4;  // one trial in this many is a venue flip
// Odd constants that give the repair and each thread draws of their own.
constexpr uint64_t kRepairSeedMix = 0x5851f42d4c957f2dull;
constexpr uint64_t kThreadSeedMix = 0xd1b54a32d192ed03ull;
constexpr uint32_t kGuideTieSpread = 64;  // random tie-break below 1 km
// Strategic oscillation on the weight of a third away game: raised while the
// chain sits among tables that have some, lowered while it sits among tables
// that have none, so the search crosses the border from both sides.
constexpr double kStartWeightNI3 = 1500;
constexpr double kMinWeightNI3 = 100;
constexpr double kMaxWeightNI3 = 200000;
constexpr double kWeightRaise = 1.05;
constexpr double kWeightLower = 0.98;
constexpr int kAdaptEvery = 256;  // moves between weight adjustments

// Move mix, out of kMixTotal; the rest exchanges whole rounds.
constexpr int kMixTotal = 1000;
constexpr int kMixFlip = 150;
constexpr int kMixFlipPair = 200;
constexpr int kMixKempe = 600;
constexpr int kMixTeam = 40;
constexpr int kGuided = 900;  // of kMixTotal round-chain moves, guided ones
// Larger chains are rarely kept and cost a walk per club: clubs in a chain of
// games between two rounds, opponents in a chain of two clubs' games.
constexpr int kMaxChain = 6;
constexpr int kMaxTeamChain = 6;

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


bool RepairSurplus(const Tournament& t, Table& table, uint64_t seed, uint64_t maxMoves,
                   uint64_t* moves) {
  auto scratch = std::make_unique<Tournament>();
  for (int x = 0; x <= kTeams; ++x)
    for (int y = 0; y <= kTeams; ++y) scratch->Distances[x][y] = t.Distances[x][y];
  std::memcpy(&scratch->Schedule, &table, sizeof(Table));
  auto fs = std::make_unique<FastSchedule>();
  fs->Load(*scratch);
  Rng rng;
  rng.Seed(seed ^ kRepairSeedMix);
  auto cell = [&](int pos) -> GameSlot& {
    return table[pos % FastSchedule::kRoundStride][pos / FastSchedule::kRoundStride];
  };
  double fo = fs->NI2() * kWeightNI2 + fs->NI3() * kWeightNI3 + fs->TotalDistance();
  uint64_t i = 0;
  for (; i < maxMoves && fs->NI2() > 0; ++i) {
    int round, slot;
    do {
      round = rng.Below(kRounds) + 1;
      slot = rng.Below(kSlots) + 1;
    } while (table[slot][round].TeamA == 0);
    const int p = FastSchedule::Position(slot, round);
    const bool flip = rng.Below(kRepairFlipOdds) == 0;
    int q = 0;
    if (flip) {
      fs->TryFlip(p);
    } else {
      int round2 = rng.Below(kRounds - 1) + 1;
      if (round2 >= round) ++round2;
      q = FastSchedule::Position(rng.Below(kSlots) + 1, round2);
      fs->TrySwap(p, q);
    }
    const double proposed = fs->ProposedObjective();
    const double delta = proposed - fo;
    if (delta <= 0 || rng.Unit() <= ExpNonPositive(-delta / kRepairTemperature)) {
      fs->Keep();
      fo = proposed;
      if (flip)
        cell(p).TeamA = -cell(p).TeamA;
      else
        std::swap(cell(p), cell(q));
    } else {
      fs->Undo();
    }
  }
  *moves = i;
  return fs->NI2() == 0;
}

void ToClubRounds(const Table& table, ClubRounds& rounds) {
  std::memset(&rounds, 0, sizeof rounds);
  for (int k = 1; k <= kRounds; ++k)
    for (int l = 1; l <= kSlots; ++l) {
      const GameSlot& c = table[l][k];
      if (c.TeamA == 0) continue;
      const int a = ClubA(c), b = c.TeamB, host = HostOf(c);
      rounds.opponent[a][k] = uint8_t(b);
      rounds.opponent[b][k] = uint8_t(a);
      rounds.venue[a][k] = rounds.venue[b][k] = uint8_t(host);
    }
}

void ToTable(const ClubRounds& rounds, Table& table) {
  std::memset(&table, 0, sizeof(Table));
  for (int k = 1; k <= kRounds; ++k) {
    int slot = 1;
    for (int x = 1; x <= kTeams; ++x) {
      const int y = rounds.opponent[x][k];
      if (y <= x) continue;  // no game, or listed with its lower club
      table[slot++][k] = rounds.venue[x][k] == x ? GameSlot{x, y} : GameSlot{-x, y};
    }
  }
}

void Chain::Init(const Tournament& t, uint64_t seed, int index) {
  for (int x = 0; x <= kTeams; ++x)
    for (int y = 0; y <= kTeams; ++y) dist_[x][y] = uint32_t(TeamDistance(t, x, y));
  uint64_t mixed = seed;
  rng_.Seed(SplitMix(mixed) ^ (uint64_t(index) * kThreadSeedMix));
  weightNI3_ = kStartWeightNI3;
}

void Chain::IndexRounds(int club) {
  for (int k = 1; k <= kRounds; ++k)
    if (now_.opponent[club][k]) roundOf_[club][now_.opponent[club][k]] = uint8_t(k);
}

void Chain::Load(const ClubRounds& rounds) {
  now_ = rounds;
  for (int x = 1; x <= kTeams; ++x) IndexRounds(x);
  total_ = 0;
  ni3_ = 0;
  for (int x = 1; x <= kTeams; ++x) {
    const Walk w = WalkClub(x);
    travel_[x] = w.travel;
    teamNi3_[x] = w.ni3;
    total_ += int32_t(w.travel);
    ni3_ += w.ni3;
  }
  NoteBest();
}

void Chain::OfferBest(const ClubRounds& rounds, double distance) {
  if (hasBest_ && distance >= double(bestDistance_)) return;
  best_ = rounds;
  bestDistance_ = int64_t(distance);
  hasBest_ = true;
}

// The club walk over the club's rounds: trips from home or from the last
// venue, back home before a home game, nothing at the end.
Chain::Walk Chain::WalkClub(int club) const {
  const uint8_t* venue = now_.venue[club];
  uint32_t travel = 0;
  int32_t ni3 = 0;
  int streak = 0, at = club;
  for (int k = 1; k <= kRounds; ++k) {
    const int v = venue[k];
    if (v == 0) continue;
    if (v == club) {
      if (streak) travel += dist_[at][club];
      streak = 0;
      at = club;
    } else {
      travel += dist_[at][v];
      at = v;
      ++streak;
      ni3 += streak > 2;
    }
  }
  return {travel, ni3};
}

// A new trial: no club touched yet, the totals kept for an undo.
void Chain::BeginTrial() {
  ++stamp_;
  nTouched_ = 0;
  oldTotal_ = total_, oldNi3Total_ = ni3_;
}

void Chain::Touch(int club) {
  if (clubStamp_[club] == stamp_) return;
  clubStamp_[club] = stamp_;
  touched_[nTouched_] = club;
  oldTravel_[nTouched_] = travel_[club];
  oldNi3_[nTouched_] = teamNi3_[club];
  ++nTouched_;
}

void Chain::Rewalk() {
  for (int i = 0; i < nTouched_; ++i) {
    const int x = touched_[i];
    const Walk w = WalkClub(x);
    total_ += int64_t(int32_t(w.travel)) - int32_t(travel_[x]);
    ni3_ += w.ni3 - teamNi3_[x];
    travel_[x] = w.travel;
    teamNi3_[x] = w.ni3;
  }
}

void Chain::Restore() {
  for (int i = 0; i < nTouched_; ++i) {
    travel_[touched_[i]] = oldTravel_[i];
    teamNi3_[touched_[i]] = oldNi3_[i];
  }
  total_ = oldTotal_;
  ni3_ = oldNi3Total_;
}

void Chain::ExchangeRounds(int club, int round1, int round2) {
  std::swap(now_.opponent[club][round1], now_.opponent[club][round2]);
  std::swap(now_.venue[club][round1], now_.venue[club][round2]);
}

void Chain::FlipGame(int club, int round) {
  const int other = now_.opponent[club][round];
  const uint8_t host = uint8_t(now_.venue[club][round] == club ? other : club);
  now_.venue[club][round] = now_.venue[other][round] = host;
}

bool Chain::Accept(double delta, double temperature) {
  if (delta <= 0) return true;
  const double q = delta / temperature;
  if (q > kCertainReject) return false;
  return rng_.Unit() <= ExpNonPositive(-q);
}

void Chain::NoteBest() {
  if (ni3_ != 0) return;
  OfferBest(now_, double(total_));
}

int Chain::OtherRound(int round) {
  int other = rng_.Below(kRounds - 1) + 1;
  return other >= round ? other + 1 : other;
}

bool Chain::TryFlip(double temperature) {
  const int club = rng_.Below(kTeams) + 1, round = rng_.Below(kRounds) + 1;
  if (now_.opponent[club][round] == 0) return false;
  const double before = Energy();
  BeginTrial();
  Touch(club);
  Touch(now_.opponent[club][round]);
  FlipGame(club, round);
  Rewalk();
  if (Accept(Energy() - before, temperature)) return true;
  FlipGame(club, round);
  Restore();
  return false;
}

// Two games of one club change venue together; with one home and one away
// game its home and away counts stay.
bool Chain::TryFlipPair(double temperature) {
  const int club = rng_.Below(kTeams) + 1, round1 = rng_.Below(kRounds) + 1;
  const int round2 = OtherRound(round1);
  if (now_.opponent[club][round1] == 0 || now_.opponent[club][round2] == 0) return false;
  const double before = Energy();
  BeginTrial();
  Touch(club);
  Touch(now_.opponent[club][round1]);
  Touch(now_.opponent[club][round2]);
  FlipGame(club, round1);
  FlipGame(club, round2);
  Rewalk();
  if (Accept(Energy() - before, temperature)) return true;
  FlipGame(club, round1);
  FlipGame(club, round2);
  Restore();
  return false;
}

// The games of two rounds form paths and cycles through the clubs (each club
// has at most one game in each round). Exchanging the rounds of one such
// component keeps every club at one game per round; with wholeRounds, all of
// them are exchanged.
bool Chain::TryKempe(double temperature, bool wholeRounds) {
  const int start = rng_.Below(kTeams) + 1, round1 = rng_.Below(kRounds) + 1;
  if (now_.opponent[start][round1] == 0) return false;
  int round2 = OtherRound(round1);
  const int host = now_.venue[start][round1];
  if (!wholeRounds && host != start && rng_.Below(kMixTotal) < kGuided) {
    // Guided: this away game goes next to the club's away game at the venue
    // nearest to this one, so that the two can become one trip.
    int nearest = 0;
    uint32_t best = UINT32_MAX;
    for (int k = 1; k <= kRounds; ++k) {
      const int v = now_.venue[start][k];
      if (v == 0 || v == start || k == round1) continue;
      const uint32_t d = dist_[v][host] * kGuideTieSpread + uint32_t(rng_.Below(kGuideTieSpread));
      if (d < best) best = d, nearest = k;
    }
    if (nearest == 0) return false;
    round2 = nearest + (rng_.Below(2) ? 1 : -1);
    if (round2 < 1 || round2 > kRounds || round2 == round1) return false;
  }
  const double before = Energy();
  BeginTrial();
  if (wholeRounds) {
    for (int x = 1; x <= kTeams; ++x)
      if (now_.opponent[x][round1] || now_.opponent[x][round2]) Touch(x);
  } else {
    // touched_ doubles as the work list: every club in it brings in its
    // opponents of both rounds.
    Touch(start);
    for (int i = 0; i < nTouched_; ++i) {
      const int x = touched_[i];
      if (now_.opponent[x][round1]) Touch(now_.opponent[x][round1]);
      if (now_.opponent[x][round2]) Touch(now_.opponent[x][round2]);
    }
    if (nTouched_ > kMaxChain) return false;
  }
  for (int i = 0; i < nTouched_; ++i) ExchangeRounds(touched_[i], round1, round2);
  Rewalk();
  const bool kept = Accept(Energy() - before, temperature);
  if (!kept) {
    for (int i = 0; i < nTouched_; ++i) ExchangeRounds(touched_[i], round1, round2);
    Restore();
  } else {
    for (int i = 0; i < nTouched_; ++i) {
      const int x = touched_[i];
      for (int k : {round1, round2})
        if (now_.opponent[x][k]) roundOf_[x][now_.opponent[x][k]] = uint8_t(k);
    }
  }
  return kept;
}

// Two clubs exchange their games against a chain of common opponents: for
// every y of the chain the games (a, y) and (b, y) exchange rounds, and y
// keeps its venue in each round. Club a then plays in the rounds where b met
// those opponents, so a's game there joins the chain, and so on until it
// closes or meets a round where the other club has no game.
bool Chain::TryTeamChain(double temperature) {
  const int a = rng_.Below(kTeams) + 1;
  int b;
  if (rng_.Below(2)) {
    b = rng_.Below(kTeams - 1) + 1;
    if (b >= a) ++b;
  } else {  // a neighbour: their exchange changes little for the two
    b = 0;
    uint32_t best = UINT32_MAX;
    for (int x = 1; x <= kTeams; ++x) {
      if (x == a) continue;
      const uint32_t d = dist_[a][x] * kGuideTieSpread + uint32_t(rng_.Below(kGuideTieSpread));
      if (d < best) best = d, b = x;
    }
  }
  const int start = rng_.Below(kTeams) + 1;
  if (start == a || start == b) return false;
  ++stamp_;
  int n = 0;
  clubStamp_[start] = stamp_;
  chain_[n++] = start;
  for (int i = 0; i < n; ++i) {
    const int y = chain_[i];
    chainA_[i] = roundOf_[a][y];
    chainB_[i] = roundOf_[b][y];
    for (const int z : {int(now_.opponent[a][chainB_[i]]), int(now_.opponent[b][chainA_[i]])}) {
      if (z == 0 || clubStamp_[z] == stamp_) continue;
      if (n >= kMaxTeamChain) return false;
      clubStamp_[z] = stamp_;
      chain_[n++] = z;
    }
  }
  const double before = Energy();
  BeginTrial();
  Touch(a);
  Touch(b);
  for (int i = 0; i < n; ++i) Touch(chain_[i]);
  for (int i = 0; i < nTouched_; ++i) {
    std::memcpy(savedOpponent_[i], now_.opponent[touched_[i]], kRounds + 1);
    std::memcpy(savedVenue_[i], now_.venue[touched_[i]], kRounds + 1);
  }
  for (int i = 0; i < n; ++i) {
    now_.opponent[a][chainA_[i]] = now_.venue[a][chainA_[i]] = 0;
    now_.opponent[b][chainB_[i]] = now_.venue[b][chainB_[i]] = 0;
  }
  for (int i = 0; i < n; ++i) {
    const int y = chain_[i], ra = chainA_[i], rb = chainB_[i];
    const uint8_t hostA = now_.venue[y][ra] == y ? uint8_t(y) : uint8_t(b);
    const uint8_t hostB = now_.venue[y][rb] == y ? uint8_t(y) : uint8_t(a);
    now_.opponent[y][ra] = uint8_t(b), now_.opponent[b][ra] = uint8_t(y);
    now_.venue[y][ra] = now_.venue[b][ra] = hostA;
    now_.opponent[y][rb] = uint8_t(a), now_.opponent[a][rb] = uint8_t(y);
    now_.venue[y][rb] = now_.venue[a][rb] = hostB;
  }
  Rewalk();
  const bool kept = Accept(Energy() - before, temperature);
  if (!kept) {
    for (int i = 0; i < nTouched_; ++i) {
      std::memcpy(now_.opponent[touched_[i]], savedOpponent_[i], kRounds + 1);
      std::memcpy(now_.venue[touched_[i]], savedVenue_[i], kRounds + 1);
    }
    Restore();
  } else {
    for (int i = 0; i < nTouched_; ++i) IndexRounds(touched_[i]);
  }
  return kept;
}

void Chain::AdaptWeight() {
  if (++adaptCount_ < kAdaptEvery) return;
  adaptCount_ = 0;
  weightNI3_ *= ni3_ > 0 ? kWeightRaise : kWeightLower;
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
    else if (kind < kMixFlip + kMixFlipPair + kMixKempe)
      kept = TryKempe(temperature, false);
    else if (kind < kMixFlip + kMixFlipPair + kMixKempe + kMixTeam)
      kept = TryTeamChain(temperature);
    else
      kept = TryKempe(temperature, true);
    if (kept) NoteBest();
    AdaptWeight();
  }
}

}  // namespace zv::optimize
