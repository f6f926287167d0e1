// The optimizer of a league of one turn: the least travel it can find among
// tables where no club plays twice in a round and no run is too long.
//
// The problem. The N(N-1)/2 games of a single round robin of N clubs sit in
// the league's rounds (the 2002 league: 325 games of 26 clubs in 29 rounds of
// 13 slots, so every club rests in four). Each club walks its games in order:
// from home to the venue of its first away game, venue to venue along a run
// of away games and back home before its next home game; at the season's end
// home again only where the league counts that trip. Minimise the sum of the
// walks subject to NI2 = 0 (at most one game per club and round), NI3 = 0 (no
// run of away games beyond the league's, two in 2002) and no run of home games
// beyond the league's, where it limits them. With NI2 = 0 the slot of a game
// inside its round does not matter, only each club's order of games and the
// venues.
//
// The search. A start table with surplus games is first repaired by moving
// games between rounds under a penalty (in the 2002 league; another league
// starts from the circle method's table instead). Meanwhile a child process solves the
// lower bound's relaxation for good venues (see optimize_hosts.h); when they
// come in time, the table takes them and the moves keep them, so the search
// only orders games, which measured 2,000 km better after a minute and
// 5,000 km after a few. Then a planner's fixed games and venues are put in
// place (see optimize_rules.h). From then on every move keeps NI2 = 0 and the
// fixed games (see optimize_chain.h and the optimize_moves_* files). Each
// thread anneals its own chain from its own seed (at most as many system
// threads as cores run the chains), the temperature falling geometrically with
// the fraction of the budget spent. Threads meet at the end of every epoch (a
// fixed number of moves each): the best table among them is kept (ties go to
// the lower thread index), and a front end hears the progress. Since decisions
// depend only on move counts, a move budget gives the same table for the same
// seed and thread count on every machine. While the threads run, this thread
// polls the front end's cancel and the clock every few hundredths of a second
// and stops them within a thousand moves.
#include "solver/search/optimize.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "model/error.h"
#include "model/evaluate.h"
#include "solver/initial.h"
#include "solver/run2002/repair.h"
#include "solver/search/optimize_chain.h"
#include "solver/search/optimize_hosts.h"

namespace zv {

namespace {

using optimize::Chain;

constexpr uint64_t kEpochMoves = 100000;      // moves per thread between meetings
constexpr uint64_t kRepairMoves = 20000000;   // give up repairing after this many
constexpr uint64_t kPlannedMovesPerSecond = 2000000;  // first guess of a time budget's pace
constexpr auto kPollPeriod = std::chrono::milliseconds(40);  // cancel and clock, while threads run
// The relaxation's venues take 2 to 5 s of a core: shorter searches choose
// venues themselves, and a time budget waits for them a share of itself at most.
constexpr uint64_t kPinMinMoves = 10000000;  // per thread
constexpr double kPinMinSeconds = 10;
constexpr double kPinMaxWaitShare = 0.3;
constexpr double kProgressPeriod = 0.25;  // seconds between progress reports during a long epoch

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The workers and what they share with this thread. There are never more
// workers than cores: each epoch they take the chains in turn, so that this
// thread, polling the cancel and the clock, is not starved by a crowd of busy
// threads, and a stop reaches every chain within kCheckEvery trials of the
// ones running (a chain not begun makes none). Whatever happens, the
// destructor lets every started worker go and joins it.
class Crew {
 public:
  Crew(std::vector<std::unique_ptr<Chain>>& chains, int workers,
       std::chrono::steady_clock::time_point deadline)
      : chains_(chains), workerCount_(workers), deadline_(deadline) {}
  ~Crew() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      quit_ = true;
    }
    abort_ = true;
    start_.notify_all();
    for (std::thread& w : workers_) w.join();
  }

  // Throws Error when the system refuses a thread; those started are joined then.
  void Start() {
    workers_.reserve(size_t(workerCount_));
    try {
      for (int i = 0; i < workerCount_; ++i) workers_.emplace_back(&Crew::Work, this);
    } catch (const std::system_error& e) {
      throw Error(Message(MessageId::ThreadsNotStarted, e.what()));
    }
  }

  // Runs one epoch on every chain; poll() is called every kPollPeriod meanwhile
  // and returns true to stop the chains early.
  template <class Poll>
  void RunEpoch(uint64_t moves, double fracStart, double fracEnd, Poll poll) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      moves_ = moves, fracStart_ = fracStart, fracEnd_ = fracEnd;
      next_ = 0;
      pending_ = int(workers_.size());
      ++epoch_;
    }
    start_.notify_all();
    std::unique_lock<std::mutex> lock(mu_);
    while (pending_ > 0) {
      if (finished_.wait_for(lock, kPollPeriod, [&] { return pending_ == 0; })) break;
      lock.unlock();
      if (!abort_ && poll()) {
        abort_ = true;
        trialsAtStop_ = Trials();
      }
      lock.lock();
    }
  }

  bool Aborted() const { return abort_; }
  // Trials of every chain so far, and of them those made after a poll stopped the chains.
  uint64_t Trials() const {
    uint64_t n = 0;
    for (const auto& c : chains_) n += c->Trials();
    return n;
  }
  uint64_t TrialsAfterStop() const { return abort_ ? Trials() - trialsAtStop_ : 0; }

 private:
  void Work() {
    uint64_t seen = 0;
    for (;;) {
      uint64_t moves;
      double fracStart, fracEnd;
      {
        std::unique_lock<std::mutex> lock(mu_);
        start_.wait(lock, [&] { return quit_ || epoch_ != seen; });
        if (quit_) return;
        seen = epoch_;
        moves = moves_, fracStart = fracStart_, fracEnd = fracEnd_;
      }
      for (size_t i; (i = next_.fetch_add(1)) < chains_.size();)
        chains_[i]->Anneal(moves, fracStart, fracEnd, abort_, deadline_);
      std::lock_guard<std::mutex> lock(mu_);
      if (--pending_ == 0) finished_.notify_one();
    }
  }

  std::vector<std::unique_ptr<Chain>>& chains_;
  const int workerCount_;
  const std::chrono::steady_clock::time_point deadline_;
  std::vector<std::thread> workers_;
  std::mutex mu_;
  std::condition_variable start_, finished_;
  uint64_t epoch_ = 0;
  int pending_ = 0;
  bool quit_ = false;
  uint64_t moves_ = 0;
  double fracStart_ = 0, fracEnd_ = 0;
  std::atomic<size_t> next_{0};
  std::atomic<bool> abort_{false};
  uint64_t trialsAtStop_ = 0;
};

// Whether some club plays twice in a round of the table.
bool HasSurplus(const LeagueShape& league, const Table& table) {
  for (int k = 1; k <= league.Rounds; ++k) {
    bool seen[kMaxTeams + 1] = {};
    for (int l = 1; l <= league.Slots(); ++l) {
      const GameSlot& c = table[l][k];
      if (IsEmpty(c)) continue;
      for (const int x : {ClubA(c), int(c.TeamB)}) {
        if (x < 1 || x > league.Clubs) continue;
        if (seen[x]) return true;
        seen[x] = true;
      }
    }
  }
  return false;
}

// Measures and FO of t's table as after a run.
void Measure(Tournament& t) {
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
}

}  // namespace

OptimizeResult Optimize(Tournament& t, const OptimizeOptions& options, OptimizeHooks& hooks) {
  const auto started = std::chrono::steady_clock::now();
  if (t.league.Turns != 1 || t.Rounds() > optimize::kChainRounds)
    throw Error(Message(MessageId::OptimizerRounds, optimize::kChainRounds));
  optimize::RequireRoundRobin(t.Schedule, t.league);
  Table start;
  CopyTable(t.Schedule, start);

  int threads = options.threads;
  if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
  const bool byMoves = options.moves > 0;
  const double seconds = options.seconds > 0 ? options.seconds : 0;

  OptimizeResult result;
  result.threads = threads;
  result.seed = options.seed;

  // The front end's cancel and the clock, polled from this thread only.
  std::exception_ptr failure;
  bool timeUp = false;
  auto poll = [&] {
    try {
      if (hooks.Cancelled()) result.cancelled = true;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!byMoves && Seconds(started) >= seconds) timeUp = true;
    return result.cancelled || timeUp || failure != nullptr;
  };

  double startObjective = 0;
  {
    auto probe = std::make_unique<Tournament>();
    probe->league = t.league;
    CopyTable(start, probe->Schedule);
    std::memcpy(probe->Distances, t.Distances, sizeof t.Distances);
    Measure(*probe);
    startObjective = probe->FO;
  }

  // Rules that contradict each other are named; the search keeps the others.
  Rules keepable;
  if (options.rules) {
    keepable = *options.rules;
    result.rulesConflict = optimize::SetAsideConflicts(keepable, t);
  }
  const Rules* kept = options.rules ? &keepable : nullptr;

  // The relaxation's venues are solved for meanwhile, for searches long
  // enough to pay for them; a move budget always waits for them, so that its
  // table stays the same.
  std::unique_ptr<optimize::RelaxationVenues> venues;
  const bool longEnough = byMoves ? options.moves >= kPinMinMoves : seconds >= kPinMinSeconds;
  // The relaxation's trips are of one or two away games.
  const bool relaxationHolds = t.league.MaxAwayRun >= 1 && t.league.MaxAwayRun <= 2;
  if (relaxationHolds && (options.venues == RelaxationVenueUse::Always ||
                          (options.venues == RelaxationVenueUse::Auto && longEnough)))
    venues = std::make_unique<optimize::RelaxationVenues>(t, kept);

  // A table with surplus games is repaired first; the search keeps none.
  Table repaired;
  CopyTable(start, repaired);
  uint64_t repairMoves = 0;
  bool noSurplus = true;
  if (Is2002(t.league)) {
    noSurplus = optimize::RepairSurplus(t, repaired, options.seed, kRepairMoves, &repairMoves, poll);
  } else if (HasSurplus(t.league, start)) {
    auto circle = std::make_unique<Tournament>();
    circle->league = t.league;
    GenerateRoundRobin(*circle);
    CopyTable(circle->Schedule, repaired);
  }
  uint64_t moves = repairMoves;  // the repair's trials count as moves
  if (failure) std::rethrow_exception(failure);
  if (!noSurplus && !result.cancelled && !timeUp)
    throw Error(Message(MessageId::NoTableWithoutSurplus));

  auto rules = std::make_unique<optimize::SearchRules>();
  optimize::CompileRules(kept, t.league, *rules);
  auto first = std::make_unique<optimize::ClubRounds>();
  std::vector<std::unique_ptr<Chain>> chains;
  double lastBest = std::numeric_limits<double>::infinity();
  if (noSurplus) {
    optimize::ToClubRounds(repaired, t.Teams(), t.Rounds(), *first);
    auto pins = std::make_unique<optimize::HostPins>();
    bool pinned = false;
    if (venues) {
      const auto deadline =
          byMoves ? std::chrono::steady_clock::time_point::max()
                  : started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds * kPinMaxWaitShare));
      pinned = venues->Wait(deadline, poll, *pins);
      venues.reset();
      if (failure) std::rethrow_exception(failure);
      if (pinned) optimize::ApplyPins(*pins, *first);
    }
    optimize::PlaceFixedGames(*rules, *first, options.seed);
    for (int i = 0; i < threads; ++i) {
      chains.push_back(std::make_unique<Chain>());
      chains.back()->Init(t, rules.get(), options.seed, i);
      if (pinned) chains.back()->Pin(*pins);
      chains.back()->Load(*first);
    }
  }

  if (!chains.empty() && !result.cancelled && !timeUp) {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const auto deadline =
        byMoves ? std::chrono::steady_clock::time_point::max()
                : started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(seconds));
    const int workers = std::min(threads, cores);
    const int chainsPerWorker = (threads + workers - 1) / workers;
    Crew crew(chains, workers, deadline);
    crew.Start();
    uint64_t perThreadDone = 0;  // in a move budget, every chain makes the same moves
    double lastEpochEnd = Seconds(started), lastEpochSeconds = 0, lastReport = 0;
    for (;;) {
      uint64_t epochMoves = kEpochMoves;
      double fracStart, fracEnd;
      if (byMoves) {
        const uint64_t left = options.moves - perThreadDone;
        if (left == 0) break;
        epochMoves = std::min<uint64_t>(kEpochMoves, left);
        fracStart = double(perThreadDone) / double(options.moves);
        fracEnd = double(perThreadDone + epochMoves) / double(options.moves);
      } else {
        const double elapsed = Seconds(started);
        // Before the first epoch is timed: each worker runs its share of the chains.
        const double planned = double(kEpochMoves) / kPlannedMovesPerSecond * double(chainsPerWorker);
        const double pace = lastEpochSeconds > 0 ? lastEpochSeconds : planned;
        fracStart = seconds > 0 ? elapsed / seconds : 1;
        fracEnd = seconds > 0 ? (elapsed + pace) / seconds : 1;
      }
      // A wave of the population search: its share of one whole cooling.
      const double coolingSpan = options.cooling.to - options.cooling.from;
      fracStart = options.cooling.from + coolingSpan * fracStart;
      fracEnd = options.cooling.from + coolingSpan * fracEnd;
      OptimizeProgress progress;
      progress.bestDistance = lastBest;
      progress.bestFO = std::isfinite(lastBest) ? lastBest : startObjective;
      progress.moves = moves;
      crew.RunEpoch(epochMoves, fracStart, fracEnd, [&] {
        // A long epoch (many threads on few cores) still reports a few times a second.
        const double now = Seconds(started);
        if (now - lastReport >= kProgressPeriod) {
          lastReport = now;
          progress.seconds = now;
          try {
            hooks.Progress(progress);
          } catch (...) {
            failure = std::current_exception();
          }
        }
        return poll();
      });
      moves = repairMoves + crew.Trials();
      perThreadDone += epochMoves;
      // Share the best table: the least km, ties to the lower thread.
      int bestChain = -1;
      for (int i = 0; i < threads; ++i)
        if (chains[i]->HasBest() &&
            (bestChain < 0 ||
             chains[bestChain]->BetterThan(chains[i]->BestBroken(), chains[i]->BestDistance())))
          bestChain = i;
      if (bestChain >= 0) {
        const Chain& best = *chains[bestChain];
        for (int i = 0; i < threads; ++i)
          if (i != bestChain) chains[i]->OfferBest(best.Best(), best.BestBroken(), best.BestDistance());
        lastBest = double(best.BestDistance());
      }
      progress.seconds = lastReport = Seconds(started);
      progress.moves = moves;
      progress.bestDistance = lastBest;
      progress.bestFO = std::isfinite(lastBest) ? lastBest : startObjective;
      if (!failure) {
        try {
          hooks.Progress(progress);
        } catch (...) {
          failure = std::current_exception();
        }
      }
      if (failure || crew.Aborted() || poll()) break;
      const double now = Seconds(started);
      lastEpochSeconds = now - lastEpochEnd;
      lastEpochEnd = now;
    }
    result.movesAfterStop = crew.TrialsAfterStop();
  }
  if (failure) std::rethrow_exception(failure);

  // The result: the best table found, else the repaired table when it is
  // better than the start, else the start.
  int64_t expected = -1;
  if (!chains.empty() && chains[0]->HasBest()) {
    optimize::ToTable(chains[0]->Best(), t.Schedule);
    expected = chains[0]->BestDistance();
  } else {
    CopyTable(repaired, t.Schedule);
    Measure(t);
    if (t.FO > startObjective) CopyTable(start, t.Schedule);
  }
  if (!optimize::SameGames(start, t.Schedule))
    throw Error(Message(MessageId::GameLostOrChanged));
  Measure(t);
  // Club travel is kept in 32 bits by the evaluation; the search counts in 64.
  if (expected >= 0 &&
      (t.NI2 != 0 || t.NI3 != 0 || t.LeagueBreaks() != 0 ||
       (expected <= std::numeric_limits<int32_t>::max() && t.TotalDistance != double(expected))))
    throw Error(Message(MessageId::MeasuresDiffer));
  t.SavedDistance = t.TotalDistance;
  CopyTable(t.Schedule, t.SavedSchedule);

  result.feasible = t.NI2 == 0 && t.NI3 == 0 && t.LeagueBreaks() == 0;
  if (options.rules) {
    for (const Rule& rule : options.rules->List)
      if (RuleBroken(t.Schedule, rule)) result.brokenLines.push_back(rule.Line);
    result.rulesBroken = int32_t(result.brokenLines.size());
  }
  result.rulesMet = result.rulesBroken == 0;
  result.moves = moves;
  result.seconds = Seconds(started);
  return result;
}

}  // namespace zv
