// A proven lower bound on the total travel of any table without surplus games
// and without a third away game in a row, for the clubs and distances loaded.
//
// The solver runs in a child process: its own signal handlers, its output and
// a crash for lack of memory stay out of this program, and the wait for it can
// be cut short at any moment.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/rules.h"
#include "model/tournament.h"
#include "solver/bound/bound_end.h"

namespace zv {

// Which relaxation proved a bound: the root relaxation, which forgets the
// rounds, or the end-aware one, which adds the season's last rounds.
// Trips: a league of two turns, each club's cheapest trips (league_bound.h).
enum class BoundKind { Root, SeasonEnd, Trips };

struct LowerBoundResult {
  double LowerBound = 0;  // km; no table with NI2 = NI3 = 0 travels less
  double Seconds = 0;     // wall time spent computing it
  BoundKind Kind = BoundKind::Root;  // the relaxation that proved LowerBound
  double RootBound = 0;   // the root relaxation's bound, for comparison
};

// The name a front end prints for each kind: "root" or "season-end".
const char* BoundKindName(BoundKind kind);

// The solver's limit in CPU seconds; the root node stays well within it.
constexpr double kBoundCpuSeconds = 8;
// The end-aware relaxation's limit: its linear relaxation takes about 12 s
// of CPU on the shipped data, each of its passes of cuts about 13 s more.
constexpr double kEndBoundCpuSeconds = 55;
// The limit for the venues; the root node and its heuristics take 2 to 5 s.
constexpr double kHostsCpuSeconds = 30;

// No table the bound or the optimizer judges can wrap a club's travel.
constexpr int32_t kMaxSearchDistance = kMaxDistance;

// Throws Error(..., file) when a distance between two clubs is beyond
// kMaxSearchDistance either way.
void CheckSearchDistances(const Tournament& t, const std::string& file = {});

// Computes the bound; throws Error for distances beyond kMaxSearchDistance,
// when the solver cannot be started or dies (e.g. for lack of memory), and
// when *cancel turns true while it waits. With rules, the bound holds for the
// tables that keep them: the venues that "mando" and "jogo" fix are pinned;
// rounds ("jogo"'s round, "sem-casa", "nao-juntos") are not in the relaxation
// and are ignored, which only lowers it.
LowerBoundResult ComputeLowerBound(const Tournament& t, const Rules* rules = nullptr,
                                   const std::atomic<bool>* cancel = nullptr);

// The best bound proven: the root relaxation first, then the end-aware one
// within endSeconds of CPU time; RootBound keeps the first. The rules enter
// the end-aware model where they fall in its window of last rounds. Throws
// as ComputeLowerBound; an end-aware solve that fails or runs out of time
// leaves the root bound.
// rootKnown, when given, hears the root bound as soon as it is known;
// endLowPriority lets other work of this program go before the end-aware part.
LowerBoundResult ComputeBestBound(const Tournament& t, const Rules* rules = nullptr,
                                  const std::atomic<bool>* cancel = nullptr,
                                  double endSeconds = kEndBoundCpuSeconds,
                                  const std::function<void(double)>& rootKnown = {},
                                  bool endLowPriority = false);

// A planner's rules as the relaxations take them (clubs 0-based).
BoundRules BoundRulesOf(const Rules* rules);

// The same bound for a round robin of any n >= 2 clubs, each playing n - 1
// games: distance[i][j] is the symmetric distance between clubs i and j
// (0-based, the diagonal unused). By default the bound the solver proves at
// its root node, which for 26 clubs is fast and deterministic; toOptimum
// solves the relaxation to its optimum (small club counts only). Either is
// rounded up to whole km. Past maxSeconds of CPU time the solver stops and
// its bound so far is given.
LowerBoundResult ComputeTravelBound(const std::vector<std::vector<int32_t>>& distance,
                                    bool toOptimum = false, double maxSeconds = kBoundCpuSeconds);

// What a child process solves: the bound at the root node (heuristics off),
// the relaxation to its optimum, or the venues of a good integer point of the
// relaxation found at its root node, which the optimizer keeps while it
// orders the games.
// SeasonEnd is the end-aware relaxation (bound_end.h) at its root, with cuts.
enum class RelaxationJob { RootBound, Optimum, Hosts, SeasonEnd };

// The bound being computed by a child process, for callers that do other work
// meanwhile. The destructor stops the child if it is still running.
class BoundProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts the child; throws Error as ComputeTravelBound does. lowPriority
  // lets other work of this program (a search) go first.
  BoundProcess(const std::vector<std::vector<int32_t>>& distance,
               const std::vector<std::pair<int, int>>& hosts, bool toOptimum = false,
               double maxSeconds = kBoundCpuSeconds, bool lowPriority = false);
  BoundProcess(const std::vector<std::vector<int32_t>>& distance,
               const std::vector<std::pair<int, int>>& hosts, RelaxationJob job, double maxSeconds,
               bool lowPriority);
  // Any job with a planner's rules; the jobs without rounds take only its venues.
  BoundProcess(const std::vector<std::vector<int32_t>>& distance, const BoundRules& rules,
               RelaxationJob job, double maxSeconds, bool lowPriority, int rounds = kRounds);
  explicit BoundProcess(const Tournament& t, const Rules* rules = nullptr, bool lowPriority = false);
  // The job on the loaded clubs and distances, the rules' venues pinned.
  BoundProcess(const Tournament& t, const Rules* rules, RelaxationJob job, bool lowPriority = false);
  BoundProcess(const Tournament& t, const Rules* rules, RelaxationJob job, double maxSeconds,
               bool lowPriority);
  ~BoundProcess();
  BoundProcess(const BoundProcess&) = delete;
  BoundProcess& operator=(const BoundProcess&) = delete;

  // True once the child has answered or ended; never blocks.
  bool Ready();
  // Waits until Ready, until `until` or until *cancel turns true; gives Ready().
  bool WaitUntil(Clock::time_point until, const std::atomic<bool>* cancel = nullptr);
  // The bound, once Ready; throws Error when the child failed.
  LowerBoundResult Result();
  // For the job Hosts, once Ready: (host, guest) of every pair, 0-based;
  // throws Error when the child failed.
  std::vector<std::pair<int, int>> Hosts();
  // Stops the child now; Result() then throws.
  void Stop();

 private:
  void Read(int timeoutMs);
  void Reap();

  // Reaps the child the moment it ends, whether or not anyone reads its
  // answer, so that it never lingers as a zombie; mutex_ keeps a stop from
  // signalling a process id the system has already given back.
  std::thread reaper_;
  std::mutex mutex_;
  bool reaped_ = false;  // guarded by mutex_

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string answer_;
  int status_ = 0;
  bool ended_ = false;  // the child has been reaped
  bool stopped_ = false;
  Clock::time_point start_;
  double seconds_ = 0;
  int clubs_ = 0;
};

// The same with venues fixed beforehand: hosts holds (host, guest) pairs,
// 0-based. When no table can have those venues, the bound without them.
LowerBoundResult ComputeTravelBound(const std::vector<std::vector<int32_t>>& distance,
                                    const std::vector<std::pair<int, int>>& hosts,
                                    bool toOptimum = false, double maxSeconds = kBoundCpuSeconds);

}  // namespace zv
