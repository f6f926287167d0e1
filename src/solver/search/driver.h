// The driver every annealing search runs on: the threads, the best table
// shared between them, the progress with the best km, the stop (time, moves,
// cancel) and the result's check against a full evaluation. A search gives
// its chains; each chain holds its own representation of a table, its moves
// and its cost.
//
// The chain contract. A chain type C has
//   C::Table      its table (copyable), C::Standing its rank, with
//                 `bool Before(const Standing&) const` (strictly better) and
//                 `double ShownKm() const` (the km a front end sees, +inf
//                 while the table breaks what the search must keep);
//   uint64_t Anneal(uint64_t moves, const Budget&, const std::atomic<bool>& stop)
//                 makes up to `moves` moves (one epoch), looking at the stop
//                 and the budget's clock every few hundred moves; returns the
//                 moves made, fewer only when stopped or the budget is spent;
//   uint64_t Trials() const   its moves so far, readable from any thread
//                 (at most a few hundred behind while it anneals);
//   bool HasBest() const, Standing BestStanding() const, const Table& Best() const;
//   void Offer(const Table&, const Standing&)   takes the table as its best
//                 when it is better than its own.
//
// The meetings. Every chain anneals in epochs of the same number of moves.
// After its epoch m a chain takes the best table the chains posted after
// their epoch m - 1 (the least standing, ties to the lower chain), then posts
// its own best. So a chain waits only for a chain a whole epoch behind, and
// never for the main thread: no thread parks at a meeting of the usual kind.
// What a chain takes depends only on move counts, so a move budget gives the
// same tables for the same seed and chain count on every machine. A time
// budget, whose tables depend on the clock anyway, waits for no chain: it
// takes each chain's latest post. The main thread polls the cancel and the
// clock and reports progress after the first chain's meetings, at least
// every kPollPeriod.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "model/error.h"
#include "model/tournament.h"
#include "solver/search/optimize.h"

namespace zv::search {

using Clock = std::chrono::steady_clock;

// A search's budget: moves per chain, or else seconds from begin.
struct Budget {
  uint64_t moves = 0;  // > 0: the budget is moves; the clock is never read
  double seconds = 0;
  Clock::time_point begin;
  // The share of one whole cooling this budget covers: a population's wave
  // covers a part of it; alone, all of it.
  double coolFrom = 0, coolTo = 1;
  double Cooled(double share) const { return coolFrom + (coolTo - coolFrom) * share; }
  // The share of the budget spent after `done` moves of a chain.
  double Share(uint64_t done) const {
    if (moves > 0) return double(done) / double(moves);
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    return elapsed / std::max(seconds, 1e-9);
  }
  bool ByMoves() const { return moves > 0; }
};

// What the driver hands back: the best chain, the moves, how the search stopped.
struct DriverResult {
  size_t best = 0;          // the chain holding the best table (the lowest on ties)
  bool anyBest = false;     // whether any chain holds a best table
  uint64_t trials = 0;      // every chain's moves
  uint64_t trialsAfterStop = 0;
  bool cancelled = false;
};

// Every chain's moves between meetings.
constexpr uint64_t kEpochMoves = 100000;
constexpr auto kPollPeriod = std::chrono::milliseconds(40);  // the cancel and the clock
constexpr double kProgressPeriod = 0.25;  // seconds between reports through a long epoch

template <class Chain>
class Driver {
  using Table = typename Chain::Table;
  using Standing = typename Chain::Standing;

 public:
  // chains: the search's chains, loaded, each with its own seed.
  Driver(std::vector<std::unique_ptr<Chain>>& chains, const Budget& budget) : chains_(chains), budget_(budget) {
    const size_t n = chains.size();
    slots_[0] = std::make_unique<Slot[]>(n);
    slots_[1] = std::make_unique<Slot[]>(n);
    posted_ = std::make_unique<std::atomic<uint64_t>[]>(n);
    for (size_t i = 0; i < n; ++i) posted_[i].store(0);
  }

  // Runs the chains to the end of the budget, a cancel, or a front end's
  // error (rethrown here once every thread is joined). Throws Error when the
  // system refuses a thread. `baseMoves` are counted in the progress's moves
  // before the chains' own (a repair's, say); startFO is the progress's
  // objective while no chain has a table it may show.
  DriverResult Run(OptimizeHooks& hooks, uint64_t baseMoves, double startFO) {
    DriverResult r;
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = int(std::min<size_t>(chains_.size(), size_t(cores)));
    std::vector<std::thread> threads;
    running_.store(workers);
    try {
      for (int w = 0; w < workers; ++w) threads.emplace_back(&Driver::Work, this, w, workers);
    } catch (const std::system_error& e) {
      Abort();
      running_ -= workers - int(threads.size());
      for (std::thread& th : threads) th.join();
      throw Error(Message(MessageId::ThreadsNotStarted, e.what()));
    }
    std::exception_ptr failure;
    uint64_t trialsAtStop = 0;
    bool stopped = false;
    const auto stopNow = [&] {
      if (stopped) return;
      stopped = true;
      Abort();
      trialsAtStop = Trials();
    };
    const auto report = [&] {
      if (failure) return;
      try {
        hooks.Progress(Progress(baseMoves, startFO));
      } catch (...) {
        failure = std::current_exception();
        stopNow();
      }
    };
    double lastReport = 0;
    bool met = false;
    for (uint64_t seen = 0;;) {
      {
        // Woken when the first chain has met the others (as often as the
        // meetings, about every kEpochMoves), or the last worker ends; no
        // worker waits for this thread.
        std::unique_lock<std::mutex> lock(doneMu_);
        done_.wait_for(lock, kPollPeriod, [&] { return running_.load() == 0 || meetings_.load() != seen; });
        if (running_.load() == 0) break;
        met = meetings_.load() != seen;
        seen = meetings_.load();
      }
      if (!stopped) {
        try {
          if (hooks.Cancelled()) {
            r.cancelled = true;
            stopNow();
          }
        } catch (...) {
          failure = std::current_exception();
          stopNow();
        }
        if (!budget_.ByMoves() && budget_.Share(0) >= 1) stopNow();
      }
      // After a meeting, and a few times a second through a long epoch.
      const double now = std::chrono::duration<double>(Clock::now() - budget_.begin).count();
      if (met || now - lastReport >= kProgressPeriod) {
        lastReport = now;
        report();
      }
    }
    for (std::thread& th : threads) th.join();
    if (workerFailure_) std::rethrow_exception(workerFailure_);
    if (failure) std::rethrow_exception(failure);
    r.trials = Trials();
    r.trialsAfterStop = stopped ? r.trials - trialsAtStop : 0;
    for (size_t i = 0; i < chains_.size(); ++i)
      if (chains_[i]->HasBest() &&
          (!r.anyBest || chains_[i]->BestStanding().Before(chains_[r.best]->BestStanding()))) {
        r.best = i;
        r.anyBest = true;
      }
    // The last report: the best table returned, every chain joined.
    if (!failure) {
      OptimizeProgress p = Progress(baseMoves, startFO);
      p.bestDistance = r.anyBest ? chains_[r.best]->BestStanding().ShownKm() : std::numeric_limits<double>::infinity();
      p.bestFO = std::isfinite(p.bestDistance) ? p.bestDistance : startFO;
      try {
        hooks.Progress(p);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
    return r;
  }

 private:
  struct Slot {
    std::mutex mu;
    std::unique_ptr<Table> table;
    Standing standing{};
    bool has = false;
  };

  uint64_t Trials() const {
    uint64_t n = 0;
    for (const auto& c : chains_) n += c->Trials();
    return n;
  }

  void Abort() { stop_.store(true); }

  // The best table posted so far, as the front end sees it.
  OptimizeProgress Progress(uint64_t baseMoves, double startFO) {
    bool has = false;
    Standing best{};
    for (int parity = 0; parity < 2; ++parity)
      for (size_t i = 0; i < chains_.size(); ++i) {
        Slot& s = slots_[parity][i];
        std::lock_guard<std::mutex> lock(s.mu);
        if (s.has && (!has || s.standing.Before(best))) best = s.standing, has = true;
      }
    OptimizeProgress p;
    p.seconds = std::chrono::duration<double>(Clock::now() - budget_.begin).count();
    p.bestDistance = has ? best.ShownKm() : std::numeric_limits<double>::infinity();
    p.bestFO = std::isfinite(p.bestDistance) ? p.bestDistance : startFO;
    p.moves = baseMoves + Trials();
    return p;
  }

  // After epoch m of chain i: the best posted after epoch m - 1, then its own.
  void Meet(size_t i, uint64_t m) {
    Chain& c = *chains_[i];
    const size_t n = chains_.size();
    if (m >= 1 && !stop_.load()) {
      Slot* const prior = slots_[(m - 1) % 2].get();
      size_t best = n;
      Standing bestStanding{};
      Slot* from = prior;
      bool stopped = false;
      for (size_t j = 0; j < n && !stopped; ++j) {
        // Wait for chain j's post of epoch m - 1, unless the search stops
        // (then the chain only posts its own).
        for (int spins = 0; budget_.ByMoves() && posted_[j].load(std::memory_order_acquire) < m; ++spins) {
          if ((stopped = stop_.load())) break;
          if (spins < 64) std::this_thread::yield();
          else std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (stopped || j == i) continue;
        // A time budget waits for no one: it takes a chain's latest post.
        for (Slot* slots : {prior, budget_.ByMoves() ? prior : slots_[m % 2].get()}) {
          std::lock_guard<std::mutex> lock(slots[j].mu);
          if (slots[j].has && (best == n || slots[j].standing.Before(bestStanding))) {
            best = j;
            from = slots;
            bestStanding = slots[j].standing;
          }
        }
      }
      if (best < n && !stopped) {
        std::lock_guard<std::mutex> lock(from[best].mu);
        if (!c.HasBest() || from[best].standing.Before(c.BestStanding())) c.Offer(*from[best].table, from[best].standing);
      }
    }
    Slot& mine = slots_[m % 2][i];
    if (c.HasBest()) {
      std::lock_guard<std::mutex> lock(mine.mu);
      if (!mine.table) mine.table = std::make_unique<Table>();
      *mine.table = c.Best();
      mine.standing = c.BestStanding();
      mine.has = true;
    }
    posted_[i].store(m + 1, std::memory_order_release);
    if (i == 0) {
      meetings_.fetch_add(1);
      done_.notify_one();
    }
  }

  // Worker w of `workers` runs chains w, w + workers, ... an epoch each in turn.
  void Work(int w, int workers) {
    try {
      std::vector<size_t> mine;
      for (size_t i = size_t(w); i < chains_.size(); i += size_t(workers)) mine.push_back(i);
      std::vector<uint64_t> done(mine.size(), 0);
      for (uint64_t m = 0;; ++m) {
        bool any = false;
        for (size_t k = 0; k < mine.size(); ++k) {
          if (stop_.load()) break;
          uint64_t moves = kEpochMoves;
          if (budget_.ByMoves()) moves = std::min(moves, budget_.moves - std::min(budget_.moves, done[k]));
          if (moves == 0) continue;
          const uint64_t made = chains_[mine[k]]->Anneal(moves, budget_, stop_);
          done[k] += made;
          Meet(mine[k], m);
          // A chain that made fewer moves than asked stopped or spent its time.
          if (made == moves && (budget_.ByMoves() ? done[k] < budget_.moves : budget_.Share(0) < 1)) any = true;
        }
        if (!any || stop_.load()) break;
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(failureMu_);
      if (!workerFailure_) workerFailure_ = std::current_exception();
      Abort();
    }
    // Its chains post no more: no one waits for them.
    for (size_t i = size_t(w); i < chains_.size(); i += size_t(workers))
      posted_[i].store(std::numeric_limits<uint64_t>::max(), std::memory_order_release);
    std::lock_guard<std::mutex> lock(doneMu_);
    if (--running_ == 0) done_.notify_one();
  }

  std::vector<std::unique_ptr<Chain>>& chains_;
  const Budget budget_;
  std::unique_ptr<Slot[]> slots_[2];
  std::unique_ptr<std::atomic<uint64_t>[]> posted_;  // [chain]: epochs posted
  std::atomic<bool> stop_{false};
  std::atomic<int> running_{0};
  std::atomic<uint64_t> meetings_{0};  // of the first chain
  std::mutex doneMu_;
  std::condition_variable done_;
  std::mutex failureMu_;
  std::exception_ptr workerFailure_;
};

// The table the search returns, written into t by the caller, measured
// again: it must hold the km the chain kept (and, where the chain says so,
// break none of the league's rules). Keeps it as the saved table and fills
// the result's rules.
void CheckAndKeep(Tournament& t, const OptimizeOptions& options, int64_t expectedKm, bool expectValid,
                  OptimizeResult& result);

}  // namespace zv::search
