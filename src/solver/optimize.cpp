// The optimizer: the least travel it can find among tables where no club plays
// twice in a round and none plays a third away game in a row.
//
// The problem. The 325 games of a single round robin of 26 clubs sit in 29
// rounds of 13 slots. Each club walks its games in order: from home to the
// venue of its first away game, venue to venue along a run of away games and
// back home before its next home game; nothing is charged at the season's end.
// Minimise the sum of the walks subject to NI2 = 0 (at most one game per club
// and round) and NI3 = 0 (at most two away games in a row). With NI2 = 0 the
// slot of a game inside its round does not matter, only each club's order of
// games and the venues.
//
// The search. A start table with surplus games is first repaired by moving
// games between rounds under a penalty. From then on every move keeps NI2 = 0:
// a venue flip, two flips of one club's games, and the exchange of a chain of
// games between two rounds (the games of two rounds form paths and cycles
// through the clubs; swapping one of them keeps one game per club and round),
// whole rounds included. Third away games are allowed but cost a weight that
// rises while the chain stays among such tables and falls while it stays
// among tables without them (strategic oscillation). Each thread anneals its
// own chain from its own seed, the temperature falling geometrically with the
// fraction of the budget spent. Threads meet at the end of every epoch (a
// fixed number of moves each): the best table among them is kept (ties go to
// the lower thread index), and a front end hears the progress and may cancel. Since decisions depend
// only on move counts, a move budget gives the same table for the same seed
// and thread count on every machine; a time budget stops at the first epoch
// end past the time.
#include "solver/optimize.h"

#include <barrier>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "model/error.h"
#include "solver/anneal_literal.h"
#include "solver/evaluate.h"
#include "solver/optimize_chain.h"

namespace zv {

namespace {

using optimize::Chain;

constexpr uint64_t kEpochMoves = 100000;      // moves per thread between meetings
constexpr uint64_t kRepairMoves = 20000000;   // give up repairing after this many
constexpr uint64_t kPlannedMovesPerSecond = 2000000;  // first guess of a time budget's pace
constexpr double kStopSlack = 0.5;  // stop when the next epoch would end more than half past the time

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

OptimizeResult Optimize(Tournament& t, const OptimizeOptions& options, OptimizeHooks& hooks) {
  const auto started = std::chrono::steady_clock::now();
  optimize::RequireRoundRobin(t.Schedule);
  Table start;
  CopyTable(t.Schedule, start);

  int threads = options.threads;
  if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
  const bool byMoves = options.moves > 0;

  // A table with surplus games is repaired first; the search keeps none.
  double startObjective = 0;
  {
    auto probe = std::make_unique<Tournament>();
    CopyTable(start, probe->Schedule);
    for (int x = 0; x <= kTeams; ++x)
      for (int y = 0; y <= kTeams; ++y) probe->Distances[x][y] = t.Distances[x][y];
    EvaluateSchedule(*probe);
    ComputeObjective(*probe, kWeightNI2, kWeightNI3);
    startObjective = probe->FO;
  }
  Table repaired;
  CopyTable(start, repaired);
  uint64_t moves = 0;
  if (!optimize::RepairSurplus(t, repaired, options.seed, kRepairMoves, &moves))
    throw Error("no table without surplus games was found");
  auto first = std::make_unique<optimize::ClubRounds>();
  optimize::ToClubRounds(repaired, *first);

  std::vector<std::unique_ptr<Chain>> chains;
  for (int i = 0; i < threads; ++i) {
    chains.push_back(std::make_unique<Chain>());
    chains.back()->Init(t, options.seed, i);
    chains.back()->Load(*first);
  }

  OptimizeResult result;
  result.threads = threads;
  result.seed = options.seed;

  // The epoch's plan, written by the coordinator between meetings.
  uint64_t epochMoves = kEpochMoves;
  double fracStart = 0, fracEnd = 0;
  bool stop = false;
  uint64_t perThreadDone = 0;
  const double seconds = options.seconds > 0 ? options.seconds : 0;
  auto plan = [&](double elapsed, double lastEpochSeconds) {
    if (byMoves) {
      const uint64_t left = options.moves - perThreadDone;
      epochMoves = std::min<uint64_t>(kEpochMoves, left);
      fracStart = double(perThreadDone) / double(options.moves);
      fracEnd = double(perThreadDone + epochMoves) / double(options.moves);
      stop = left == 0;
    } else {
      fracStart = seconds > 0 ? elapsed / seconds : 1;
      const double pace = lastEpochSeconds > 0 ? lastEpochSeconds
                                               : double(kEpochMoves) / kPlannedMovesPerSecond;
      fracEnd = seconds > 0 ? (elapsed + pace) / seconds : 1;
      stop = elapsed + kStopSlack * pace >= seconds;  // the nearer end of an epoch
    }
  };

  // Workers and the coordinator (this thread) meet twice per epoch: once when
  // every chain has run it, once when the coordinator has planned the next.
  std::barrier meet(threads + 1);
  auto work = [&](int index) {
    Chain& chain = *chains[index];
    for (;;) {
      meet.arrive_and_wait();  // the plan is ready
      if (stop) return;
      chain.Anneal(epochMoves, fracStart, fracEnd);
      meet.arrive_and_wait();  // done
    }
  };

  plan(Seconds(started), 0);
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) workers.emplace_back(work, i);
  double lastEpochEnd = Seconds(started);
  std::exception_ptr failure;
  for (;;) {
    meet.arrive_and_wait();  // release the workers with the plan
    if (stop) break;
    meet.arrive_and_wait();  // all chains have finished the epoch
    perThreadDone += epochMoves;
    moves += epochMoves * uint64_t(threads);
    // Share the best table: the least km, ties to the lower thread.
    int bestChain = -1;
    for (int i = 0; i < threads; ++i)
      if (chains[i]->HasBest() &&
          (bestChain < 0 || chains[i]->BestDistance() < chains[bestChain]->BestDistance()))
        bestChain = i;
    OptimizeProgress progress;
    progress.seconds = Seconds(started);
    progress.moves = moves;
    progress.bestDistance = std::numeric_limits<double>::infinity();
    progress.bestFO = startObjective;
    if (bestChain >= 0) {
      for (int i = 0; i < threads; ++i)
        if (i != bestChain) chains[i]->OfferBest(chains[bestChain]->Best(), chains[bestChain]->BestDistance());
      progress.bestDistance = chains[bestChain]->BestDistance();
      progress.bestFO = progress.bestDistance;
    }
    // A front end that throws stops the search; the workers are let go first.
    try {
      hooks.Progress(progress);
      result.cancelled = hooks.Cancelled();
    } catch (...) {
      failure = std::current_exception();
    }
    if (result.cancelled || failure) {
      stop = true;
    } else {
      const double now = Seconds(started);
      plan(now, now - lastEpochEnd);
      lastEpochEnd = now;
    }
  }
  for (std::thread& w : workers) w.join();
  if (failure) std::rethrow_exception(failure);

  // The result: the best table without third away games, else the repaired
  // table when it is better than the start, else the start.
  double expected = -1;
  if (chains[0]->HasBest()) {
    optimize::ToTable(chains[0]->Best(), t.Schedule);
    expected = chains[0]->BestDistance();
  } else {
    CopyTable(repaired, t.Schedule);
    EvaluateSchedule(t);
    ComputeObjective(t, kWeightNI2, kWeightNI3);
    if (t.FO > startObjective) CopyTable(start, t.Schedule);
  }
  if (!optimize::SameGames(start, t.Schedule))
    throw Error("the optimizer lost or changed a game");
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
  if (expected >= 0 && (t.NI2 != 0 || t.NI3 != 0 || t.TotalDistance != expected))
    throw Error("the optimizer's measures differ from a full evaluation");
  t.SavedDistance = t.TotalDistance;
  CopyTable(t.Schedule, t.SavedSchedule);

  result.moves = moves;
  result.seconds = Seconds(started);
  return result;
}

}  // namespace zv
