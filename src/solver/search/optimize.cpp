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
// thread anneals its own chain from its own seed, the temperature falling
// geometrically with the fraction of the budget spent; the driver
// (driver.h) runs the chains, shares the best table between them, reports
// the progress and stops them. Since decisions depend only on move counts, a
// move budget gives the same table for the same seed and thread count on
// every machine.
#include "solver/search/optimize.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <string>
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

constexpr uint64_t kRepairMoves = 20000000;   // give up repairing after this many
// The relaxation's venues take 2 to 5 s of a core: shorter searches choose
// venues themselves, and a time budget waits for them a share of itself at most.
constexpr uint64_t kPinMinMoves = 10000000;  // per thread
constexpr double kPinMinSeconds = 10;
constexpr double kPinMaxWaitShare = 0.3;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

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
  // The 2002 system's start table has surplus games by its specified
  // generator, and its own repair (run2002/) mends them; another league
  // starts over from the circle method's table.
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

  search::DriverResult run;
  if (!chains.empty() && !result.cancelled && !timeUp) {
    search::Budget budget;
    budget.moves = byMoves ? options.moves : 0;
    budget.seconds = seconds;
    budget.begin = started;
    budget.coolFrom = options.cooling.from;
    budget.coolTo = options.cooling.to;
    search::Driver<Chain> driver(chains, budget);
    run = driver.Run(hooks, repairMoves, startObjective);
    result.cancelled = result.cancelled || run.cancelled;
    moves = repairMoves + run.trials;
    result.movesAfterStop = run.trialsAfterStop;
  }
  if (failure) std::rethrow_exception(failure);

  // The result: the best table found, else the repaired table when it is
  // better than the start, else the start.
  int64_t expected = -1;
  if (run.anyBest) {
    optimize::ToTable(chains[run.best]->Best(), t.Schedule);
    expected = chains[run.best]->BestDistance();
  } else {
    CopyTable(repaired, t.Schedule);
    Measure(t);
    if (t.FO > startObjective) CopyTable(start, t.Schedule);
  }
  if (!optimize::SameGames(start, t.Schedule))
    throw Error(Message(MessageId::GameLostOrChanged));
  search::CheckAndKeep(t, options, expected, true, result);
  result.moves = moves;
  result.seconds = Seconds(started);
  return result;
}

}  // namespace zv
