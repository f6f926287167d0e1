// The population search over a team of processes.
//
// Each wave every process runs the league's own annealing, for the wave's
// share of the budget, from the table it was given; then all exchange what
// they hold (its standing and its table, a few hundred bytes), rank the
// population the same way everywhere (the fewest league rules broken, then
// planner's rules, then km; ties to the lower rank), and the elite (the best
// few) go on from their own tables while the others go on from the best.
// Both annealings cool over their budget (the league search more than once
// where its coolings are short), so each wave is given its share of the
// temperature's fall (OptimizeOptions::cooling): a table taken over is not
// thrown away by a hot start, and the population cools as one search would.
//
// A move budget decides everything from the move counts: the waves' moves,
// their seeds and the exchange, so the same seed, processes, threads and
// moves give the same table. With a time budget rank 0 tells everyone, before
// each wave, how long it runs and which share of the cooling it covers, so
// that all stop together whatever their clocks.
//
// The relaxation's venues (optimize_hosts.h) take a core 2 to 5 s in a child
// process: the first wave asks for them when the whole budget would (10 M
// moves per thread, or 10 s: RelaxationVenueUse::Auto), and later waves go on
// from tables that hold them without solving them again.
#include "solver/search/population.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "model/error.h"
#include "model/evaluate.h"
#include "model/rules.h"
#include "solver/search/optimize_table.h"

namespace zv {

namespace {

using Clock = std::chrono::steady_clock;

// The whole budget that pays for the relaxation's venues (see optimize.h).
constexpr uint64_t kVenueMinMoves = 10000000;
constexpr double kVenueMinSeconds = 10;
constexpr uint64_t kRankSeedStep = 0x9e3779b97f4a7c15ull;  // odd: every rank its own seed
constexpr uint64_t kWaveSeedStep = 0xd1b54a32d192ed03ull;
// A time budget with less than this left starts no further wave.
constexpr double kLeastWaveSeconds = 0.05;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Bytes in a fixed order (little-endian), the same on every machine.
class Writer {
 public:
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) s_.push_back(char(uint8_t(v >> (8 * i))));
  }
  void F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
  }
  void I8(int v) { s_.push_back(char(int8_t(v))); }
  std::string& Text() { return s_; }

 private:
  std::string s_;
};

class Reader {
 public:
  explicit Reader(const std::string& s) : s_(s) {}
  uint64_t U64() {
    Need(8);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(s_[at_ + size_t(i)])) << (8 * i);
    at_ += 8;
    return v;
  }
  double F64() {
    const uint64_t bits = U64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  int I8() {
    Need(1);
    return int8_t(s_[at_++]);
  }

 private:
  void Need(size_t n) const {
    if (s_.size() - at_ < n) throw Error(Message(MessageId::MeasuresDiffer));
  }
  const std::string& s_;
  size_t at_ = 0;
};

// What a process holds after a wave: its standing and its table.
struct Member {
  bool failed = false;  // its wave threw; it holds no table worth taking
  bool cancelled = false;
  int64_t league = 0, rules = 0;  // league rules broken (NI2, NI3 and the rest), planner's rules broken
  int64_t km = 0;
  uint64_t moves = 0, movesAfterStop = 0;
  std::string cells;  // the table, two bytes a cell over the league's slots and rounds
  int rank = 0;

  bool Before(const Member& o) const {
    return std::tie(failed, league, rules, km, rank) < std::tie(o.failed, o.league, o.rules, o.km, o.rank);
  }
};

void Measure(Tournament& t) {
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
}

int64_t RulesBroken(const Tournament& t, const Rules* rules) {
  int64_t n = 0;
  if (rules)
    for (const Rule& r : rules->List) n += RuleBroken(t.Schedule, r);
  return n;
}

// The member's record of t, measured afresh.
Member Record(Tournament& t, const Rules* rules) {
  Measure(t);
  Member m;
  m.league = int64_t(t.NI2) + t.NI3 + t.LeagueBreaks();
  m.rules = RulesBroken(t, rules);
  m.km = std::llround(t.TotalDistance);
  for (int l = 1; l <= t.Slots(); ++l)
    for (int k = 1; k <= t.Rounds(); ++k) {
      m.cells.push_back(char(int8_t(t.Schedule[l][k].TeamA)));
      m.cells.push_back(char(int8_t(t.Schedule[l][k].TeamB)));
    }
  return m;
}

std::string Encode(const Member& m) {
  Writer w;
  w.U64(uint64_t(m.failed) | uint64_t(m.cancelled) << 1);
  w.U64(uint64_t(m.league));
  w.U64(uint64_t(m.rules));
  w.U64(uint64_t(m.km));
  w.U64(m.moves);
  w.U64(m.movesAfterStop);
  w.U64(m.cells.size());
  w.Text() += m.cells;
  return std::move(w.Text());
}

Member Decode(const std::string& s, int rank, size_t cellBytes) {
  Reader r(s);
  Member m;
  const uint64_t flags = r.U64();
  m.failed = flags & 1;
  m.cancelled = flags & 2;
  m.league = int64_t(r.U64());
  m.rules = int64_t(r.U64());
  m.km = int64_t(r.U64());
  m.moves = r.U64();
  m.movesAfterStop = r.U64();
  const uint64_t size = r.U64();
  if (!m.failed && size != cellBytes) throw Error(Message(MessageId::MeasuresDiffer));
  for (uint64_t i = 0; i < size; ++i) m.cells.push_back(char(r.I8()));
  m.rank = rank;
  return m;
}

// Takes m's table into t and checks it against a full evaluation: the same
// games as t held, and the standing m claimed.
void Take(Tournament& t, const Member& m, const Rules* rules) {
  struct Held {
    Table cells;
  };
  auto held = std::make_unique<Held>();
  Table* table = &held->cells;
  CopyTable(t.Schedule, *table);
  size_t at = 0;
  for (int l = 1; l <= t.Slots(); ++l)
    for (int k = 1; k <= t.Rounds(); ++k) {
      (*table)[l][k].TeamA = int8_t(m.cells[at++]);
      (*table)[l][k].TeamB = int8_t(m.cells[at++]);
    }
  if (!optimize::SameGames(t.Schedule, *table)) throw Error(Message(MessageId::GameLostOrChanged));
  CopyTable(*table, t.Schedule);
  Measure(t);
  if (int64_t(t.NI2) + t.NI3 + t.LeagueBreaks() != m.league || RulesBroken(t, rules) != m.rules ||
      std::llround(t.TotalDistance) != m.km)
    throw Error(Message(MessageId::MeasuresDiffer));
}

// How long a wave runs and which share of the cooling it covers.
struct Wave {
  bool stop = false;
  uint64_t moves = 0;  // per thread; 0 under a time budget
  double seconds = 0;
  double from = 0, to = 1;
};

std::string Encode(const Wave& w) {
  Writer b;
  b.U64(w.stop);
  b.U64(w.moves);
  b.F64(w.seconds);
  b.F64(w.from);
  b.F64(w.to);
  return std::move(b.Text());
}

Wave DecodeWave(const std::string& s) {
  Reader r(s);
  Wave w;
  w.stop = r.U64() != 0;
  w.moves = r.U64();
  w.seconds = r.F64();
  w.from = r.F64();
  w.to = r.F64();
  return w;
}

// The hooks a wave's search gets: rank 0 tells the front end the
// population's best so far and the time and moves of the whole run; every
// process hears its own front end's cancel.
class WaveHooks : public OptimizeHooks {
 public:
  WaveHooks(OptimizeHooks& outer, bool speaks, Clock::time_point started, double best, uint64_t movesBefore)
      : outer_(outer), speaks_(speaks), started_(started), best_(best), movesBefore_(movesBefore) {}
  void Progress(const OptimizeProgress& p) override {
    if (!speaks_) return;
    OptimizeProgress q = p;
    q.seconds = Seconds(started_);
    if (best_ < q.bestDistance) q.bestDistance = q.bestFO = best_;
    q.moves = movesBefore_ + p.moves;
    outer_.Progress(q);
  }
  bool Cancelled() override {
    if (!cancelled && outer_.Cancelled()) cancelled = true;
    return cancelled;
  }
  bool cancelled = false;

 private:
  OptimizeHooks& outer_;
  const bool speaks_;
  const Clock::time_point started_;
  const double best_;
  const uint64_t movesBefore_;
};

}  // namespace

uint64_t MemberSeed(uint64_t seed, int rank) { return seed + uint64_t(rank) * kRankSeedStep; }

OptimizeResult OptimizePopulation(Tournament& t, const OptimizeOptions& options, OptimizeHooks& hooks,
                                  const Annealer& anneal, const PopulationOptions& population) {
  const auto started = Clock::now();
  Team alone;
  Team& team = options.team ? *options.team : alone;
  const int rank = team.Rank(), size = team.Size();
  const bool byMoves = options.moves > 0;
  int waves = population.waves > 0 ? population.waves : kWaves;
  if (byMoves) waves = int(std::min<uint64_t>(uint64_t(waves), options.moves));
  // The share of the budget, and of the cooling, spent at the end of wave i - 1.
  const double first = std::clamp(population.firstShare >= 0 ? population.firstShare : kFirstShare, 0.0, 1.0);
  const auto boundary = [&](int i) {
    return i <= 0 ? 0.0 : i >= waves ? 1.0 : first + (1 - first) * double(i - 1) / double(waves - 1);
  };
  const int elite = std::clamp(population.elite > 0 ? population.elite : size / 4, 1, size);
  const size_t cellBytes = size_t(2 * t.Slots() * t.Rounds());
  const double startFO = t.FO;

  // The first wave asks for the relaxation's venues when the whole budget would.
  RelaxationVenueUse firstVenues = options.venues;
  if (firstVenues == RelaxationVenueUse::Auto)
    firstVenues = (byMoves ? options.moves >= kVenueMinMoves : options.seconds >= kVenueMinSeconds)
                      ? RelaxationVenueUse::Always
                      : RelaxationVenueUse::Never;

  OptimizeResult result;
  result.seed = options.seed;
  bool taken = false;  // result.threads and the rules' conflict from a wave
  std::exception_ptr failure;
  std::vector<Member> members;
  double best = std::numeric_limits<double>::infinity();  // km of the population's best valid table
  uint64_t moves = 0;
  for (int w = 0; w < waves; ++w) {
    Wave wave;
    if (byMoves) {
      const auto movesBy = [&](int i) {
        return i == waves ? options.moves : uint64_t(double(options.moves) * boundary(i));
      };
      wave.moves = movesBy(w + 1) - movesBy(w);
      if (wave.moves == 0) continue;  // a budget of fewer moves than waves
      wave.from = boundary(w);
      wave.to = boundary(w + 1);
    } else {
      // Rank 0's clock times the wave for everyone.
      if (rank == 0) {
        const double total = std::max(options.seconds, 0.0);
        const double elapsed = Seconds(started);
        const double left = total - elapsed;
        wave.stop = w > 0 && left < kLeastWaveSeconds;
        wave.seconds = std::max(total * boundary(w + 1) - elapsed, 0.0);
        wave.from = total > 0 ? std::min(elapsed / total, 1.0) : 1;
        wave.to = boundary(w + 1);
      }
      wave = DecodeWave(team.Broadcast(rank == 0 ? Encode(wave) : std::string()));
      if (wave.stop) break;
    }

    OptimizeOptions o = options;
    o.team = nullptr;
    o.seed = MemberSeed(options.seed, rank) + uint64_t(w) * kWaveSeedStep;
    o.moves = wave.moves;
    o.seconds = wave.seconds;
    o.cooling = {wave.from, wave.to};
    o.venues = w == 0 ? firstVenues : RelaxationVenueUse::Never;
    WaveHooks waveHooks(hooks, rank == 0, started, best, moves);
    Member mine;
    try {
      if (rank == 0 && w > 0) {  // the exchange's best, before the wave
        OptimizeProgress p;
        p.seconds = Seconds(started);
        p.bestDistance = best;
        p.bestFO = std::isfinite(best) ? best : startFO;
        p.moves = moves;
        hooks.Progress(p);
      }
      const OptimizeResult r = anneal(t, o, waveHooks);
      if (!taken) {
        result.threads = r.threads;
        result.rulesConflict = r.rulesConflict;
        taken = true;
      }
      mine = Record(t, options.rules);
      mine.cancelled = r.cancelled || waveHooks.Cancelled();  // a cancel the search did not poll counts too
      mine.moves = r.moves;
      mine.movesAfterStop = r.movesAfterStop;
    } catch (...) {
      failure = std::current_exception();
      mine = Member();
      mine.failed = true;
    }
    if (population.waveEnd && !mine.failed) population.waveEnd(w, rank, t);

    const std::vector<std::string> all = team.AllGather(Encode(mine));
    members.clear();
    for (int i = 0; i < int(all.size()); ++i) members.push_back(Decode(all[size_t(i)], i, cellBytes));
    std::vector<int> order(members.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return members[size_t(a)].Before(members[size_t(b)]); });
    bool stop = false;
    for (const Member& m : members) {
      moves += m.moves;
      result.movesAfterStop += m.movesAfterStop;
      result.cancelled = result.cancelled || m.cancelled;
      stop = stop || m.failed || m.cancelled;
    }
    const Member& top = members[size_t(order[0])];
    if (top.failed) std::rethrow_exception(failure);  // no process holds a table
    if (top.league == 0) best = double(top.km);
    if (stop || w + 1 == waves) break;
    // The elite go on from their own tables, the others from the best.
    const auto eliteEnd = order.begin() + std::min(elite, int(order.size()));
    if (std::find(order.begin(), eliteEnd, rank) == eliteEnd) Take(t, top, options.rules);
  }
  if (failure) std::rethrow_exception(failure);
  // Every process ends on the best table (a time budget may stop before the
  // last wave: rank 0's stop came before it).
  if (!members.empty()) {
    const Member& top = *std::min_element(members.begin(), members.end(),
                                          [](const Member& a, const Member& b) { return a.Before(b); });
    if (top.rank != rank) Take(t, top, options.rules);
  }

  Measure(t);
  t.SavedDistance = t.TotalDistance;
  CopyTable(t.Schedule, t.SavedSchedule);
  if (!taken) result.threads = options.threads;
  result.feasible = t.NI2 == 0 && t.NI3 == 0 && t.LeagueBreaks() == 0;
  if (options.rules)
    for (const Rule& r : options.rules->List)
      if (RuleBroken(t.Schedule, r)) result.brokenLines.push_back(r.Line);
  result.rulesBroken = int32_t(result.brokenLines.size());
  result.rulesMet = result.rulesBroken == 0;
  result.moves = moves;
  result.seconds = Seconds(started);
  if (rank == 0) {
    OptimizeProgress p;
    p.seconds = result.seconds;
    p.bestDistance = result.feasible ? t.TotalDistance : std::numeric_limits<double>::infinity();
    p.bestFO = t.FO;
    p.moves = moves;
    hooks.Progress(p);
  }
  return result;
}

}  // namespace zv
