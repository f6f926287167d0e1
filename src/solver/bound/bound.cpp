// The lower bound on travel: a relaxation of the schedule that forgets rounds,
// solved as an integer program with CBC.
//
// Why it is a lower bound. Take any single round robin table with no surplus
// game and no third away game in a row. Each club's walk splits its away games
// into runs of one or two consecutive away games. A run followed by a home
// game is a closed trip, charged home -> a -> home or home -> a -> b -> home;
// a run that ends the season is an open trip, charged home -> a or
// home -> a -> b, with no way back. Rounds without a game change nothing, and
// every leg is charged as the direct distance, so the walk's travel is exactly
// the sum of its trips' costs: no triangle inequality is needed. Each closed
// trip is followed by its own home game, so a club with A away games among
// its n - 1 games has at most n - 1 - A closed trips, and at most one open
// trip. The integer program below keeps exactly these facts: the venue of
// each pair is free (one of the two hosts), each club covers the venues where
// it plays away by trips of one or two venues, at most one of them open, with
// the count of closed trips limited as said; an open trip of two venues is
// charged from the nearer one, which is never more than either order costs.
// Every such table gives a feasible point of the program that costs no more
// than the table's travel, so the program's optimum (or any proven bound on
// it) is at most that travel. Costs are whole km, so the optimum is a whole number and a proven
// bound may be rounded up.
//
// Travel is kept per club in 32 bits and wraps; distances large enough that a
// club's travel could wrap are refused.
//
// The solver runs in a forked child: it installs and restores its own SIGINT
// handler (which would take the program's Ctrl-C, or loop on it), prints on
// the standard streams, and may crash when memory is short. The child blocks
// the signals, writes to /dev/null and answers through a pipe; the parent can
// stop waiting at any time and kills it.
#include "solver/bound/bound.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "CbcModel.hpp"
#include "CoinPackedMatrix.hpp"
#include "OsiClpSolverInterface.hpp"
#include "model/error.h"
#include "solver/bound/bound_end.h"
#include "solver/bound/cbc_run.h"

namespace zv {

namespace {

// A rule naming a number beyond any league's clubs is no rule of it.
bool IsSearchClub(int32_t x) { return x >= 1 && x <= kMaxTeams; }

class ModelBuilder {
 public:
  explicit ModelBuilder(int rows) : rowLo_(rows, 0.0), rowUp_(rows, 0.0) {}

  void SetRow(int row, double lo, double up) {
    rowLo_[row] = lo;
    rowUp_[row] = up;
  }

  void AddColumn(double cost, std::initializer_list<std::pair<int, double>> entries) {
    const int col = static_cast<int>(cost_.size());
    for (const auto& [row, value] : entries) {
      rows_.push_back(row);
      cols_.push_back(col);
      values_.push_back(value);
    }
    cost_.push_back(cost);
    colLo_.push_back(0.0);
    colUp_.push_back(1.0);
  }

  // Pins the last column added to value (a venue a rule fixes).
  void FixLastColumn(double value) { colLo_.back() = colUp_.back() = value; }

  OsiClpSolverInterface Solver() const {
    OsiClpSolverInterface s;
    const int n = static_cast<int>(cost_.size());
    const CoinPackedMatrix matrix(true, rows_.data(), cols_.data(), values_.data(),
                                  static_cast<CoinBigIndex>(values_.size()));
    s.loadProblem(matrix, colLo_.data(), colUp_.data(), cost_.data(), rowLo_.data(), rowUp_.data());
    for (int c = 0; c < n; ++c) s.setInteger(c);
    return s;
  }

  const std::vector<double>& Costs() const { return cost_; }

 private:
  std::vector<int> rows_, cols_;  // the matrix's entries, one per triple
  std::vector<double> values_;
  std::vector<double> cost_;
  std::vector<double> colLo_, colUp_;
  std::vector<double> rowLo_, rowUp_;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

namespace {

// The largest distance either way between two different clubs.
int64_t LargestDistance(const std::vector<std::vector<int32_t>>& distance) {
  int64_t largest = 0;
  const size_t n = distance.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      if (i != j) largest = std::max(largest, std::abs(int64_t(distance[i][j])));
  return largest;
}

[[noreturn]] void DistanceTooLarge(const std::string& file) {
  throw Error(Message(MessageId::DistanceTooLarge, kMaxSearchDistance), file);
}

// The solver itself, in whatever process calls it. For the job Hosts it
// gives 0 and, in *venues, one character per pair i < j in row order: '1'
// when i hosts j in the best integer solution found at the root node.
double SolveBound(const std::vector<std::vector<int32_t>>& distance,
                  const std::vector<std::pair<int, int>>& hosts, RelaxationJob job, double maxSeconds,
                  std::string* venues = nullptr) {
  const bool toOptimum = job == RelaxationJob::Optimum;
  const int n = static_cast<int>(distance.size());
  if (n < 2) return 0;

  // A club charges at most one leg per away game and one way home per
  // closed trip: 2 (n - 1) legs.
  int64_t smallest = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (i != j) smallest = std::min(smallest, int64_t(distance[i][j]));
  const int64_t legs = 2 * int64_t(n - 1);
  if (LargestDistance(distance) == 0) return 0;  // nothing to travel; spares the solver a degenerate LP
  // Whatever the solver manages, no club travels less than all its legs at
  // the most negative distance (0 when none is negative).
  const double trivial = double(n) * double(legs * smallest);

  const auto d = [&](int i, int j) { return double(distance[i][j]); };
  // Rows: cover[t][v] (n * n, the diagonal unused), open[t], closed[t].
  const auto cover = [n](int t, int v) { return t * n + v; };
  const auto openRow = [n](int t) { return n * n + t; };
  const auto closedRow = [n](int t) { return n * n + n + t; };
  ModelBuilder m(n * n + 2 * n);
  for (int t = 0; t < n; ++t) {
    // Club t's venues where it plays away, minus the trips covering them, are 0.
    for (int v = 0; v < n; ++v)
      if (v != t) m.SetRow(cover(t, v), v > t ? 1 : 0, v > t ? 1 : 0);
    m.SetRow(openRow(t), -kInfinity, 1);
    // closed trips + away games <= n - 1, with the away games written
    // through the pair variables: the constant part moves to the right.
    m.SetRow(closedRow(t), -kInfinity, t);
  }
  // Pair i < j: 1 when i hosts j. Then j plays away at i (cover[j][i] gets
  // -1) and i does not play away at j (cover[i][j] = 1 - x, written + x = 1).
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      m.AddColumn(0, {{cover(j, i), -1}, {cover(i, j), 1}, {closedRow(j), 1}, {closedRow(i), -1}});
      // A venue fixed beforehand: every table meeting the rule has it, so
      // pinning it keeps the bound valid for those tables.
      for (const auto& [host, guest] : hosts)
        if ((host == i && guest == j) || (host == j && guest == i)) m.FixLastColumn(host == i ? 1 : 0);
    }
  for (int t = 0; t < n; ++t) {
    for (int a = 0; a < n; ++a) {
      if (a == t) continue;
      m.AddColumn(2 * d(t, a), {{cover(t, a), 1}, {closedRow(t), 1}});
      m.AddColumn(d(t, a), {{cover(t, a), 1}, {openRow(t), 1}});
      for (int b = a + 1; b < n; ++b) {
        if (b == t) continue;
        m.AddColumn(d(t, a) + d(a, b) + d(b, t),
                    {{cover(t, a), 1}, {cover(t, b), 1}, {closedRow(t), 1}});
        m.AddColumn(std::min(d(t, a), d(t, b)) + d(a, b),
                    {{cover(t, a), 1}, {cover(t, b), 1}, {openRow(t), 1}});
      }
    }
  }

  OsiClpSolverInterface solver = m.Solver();
  solver.messageHandler()->setLogLevel(0);
  CbcModel model(solver);
  // By default the root node only, with CBC's cuts: for 26 clubs branching
  // and the heuristics gain a few hundred km of bound for minutes. The limit
  // counts CPU seconds, which the root node stays well within (1 to 4 s), so
  // the bound does not depend on the machine's load.
  if (toOptimum)
    RunCbc(model, maxSeconds, {"-allowableGap", "0", "-ratioGap", "0"});
  else if (job == RelaxationJob::Hosts)
    // CBC's heuristics find a good integer point at the root; a node limit,
    // not a clock, ends the search, so the same data give the same venues.
    RunCbc(model, maxSeconds, {"-maxNodes", "0"});
  else
    RunCbc(model, maxSeconds,
           {"-maxNodes", "0", "-heuristicsOnOff", "off", "-feasibilityPump", "off", "-preprocess", "off"});
  // Venues no table can meet leave nothing to bound: the bound without them
  // holds for every table all the same.
  if (!hosts.empty() && (model.isProvenInfeasible() || model.isInitialSolveProvenPrimalInfeasible()))
    return SolveBound(distance, {}, job, maxSeconds, venues);

  if (job == RelaxationJob::Hosts) {
    const double* x = model.bestSolution();
    if (!x) throw Error(Message(MessageId::NoVenues));
    venues->clear();
    for (int c = 0; c < n * (n - 1) / 2; ++c) venues->push_back(x[c] > 0.5 ? '1' : '0');
    return 0;
  }

  // Every leg is a whole number of km, so the optimum is too; the margin
  // absorbs the solver's floating-point tolerances.
  const double best = model.getBestPossibleObjValue();
  double bound = std::ceil(best - (0.01 + 1e-9 * std::abs(best)));
  if (const double* x = model.bestSolution()) {
    // The cost of the solution found, summed exactly: the optimum is no more.
    double found = 0;
    for (size_t c = 0; c < m.Costs().size(); ++c)
      if (x[c] > 0.5) found += m.Costs()[c];
    bound = std::min(bound, found);
  }
  return std::max(bound, trivial);  // also when the solver gave up early
}

constexpr int kChildNice = 10;

// The child's side: solve, answer on fd in one line, end without running
// anything of the parent's (no atexit handlers, no stdio flushes).
[[noreturn]] void ChildSolve(int fd, pid_t parent, const std::vector<std::vector<int32_t>>& distance,
                             const BoundRules& rules, int rounds, RelaxationJob job,
                             double maxSeconds, bool lowPriority) {
  const std::vector<std::pair<int, int>>& hosts = rules.hosts;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the parent
  if (::getppid() != parent) ::_exit(1);
  // Beside a search the bound is the lesser job: the search's threads come first.
  if (lowPriority) ::setpriority(PRIO_PROCESS, 0, kChildNice);
  // Ctrl-C and termination are the parent's business: the solver's handler
  // must not take them, nor stop early and give a weaker bound.
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&set, sig);
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // The solver prints on its own; only a debugging user wants to see it.
  if (!std::getenv("ZV_SOLVER_LOG")) {
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
  }
  std::string answer;
  try {
    if (job == RelaxationJob::SeasonEnd) {
      const double bound =
          LargestDistance(distance) == 0 ? 0 : SolveEndBound(distance, rounds, rules, false, maxSeconds);
      if (!std::isfinite(bound)) throw Error(Message(MessageId::EndBoundNotProven));
      char text[64];
      std::snprintf(text, sizeof text, "ok %.17g\n", bound);
      answer = text;
    } else if (job == RelaxationJob::Hosts) {
      std::string venues;
      SolveBound(distance, hosts, job, maxSeconds, &venues);
      answer = "hosts " + venues + "\n";
    } else {
      char text[64];
      std::snprintf(text, sizeof text, "ok %.17g\n", SolveBound(distance, hosts, job, maxSeconds));
      answer = text;
    }
  } catch (const std::bad_alloc&) {
    answer = "nomem\n";
  } catch (const Error& e) {
    answer = "error " + e.message().Encode() + "\n";
  } catch (const std::exception& e) {
    answer = "error " + Message(MessageId::OutsideText, e.what()).Encode() + "\n";
  } catch (...) {
    answer = "error " + Message(MessageId::BoundSolverFailed).Encode() + "\n";
  }
  for (size_t done = 0; done < answer.size();) {
    const ssize_t w = ::write(fd, answer.data() + done, answer.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += size_t(w);
  }
  ::_exit(0);
}

std::vector<std::vector<int32_t>> ClubDistances(const Tournament& t) {
  const int n = t.Teams();
  std::vector<std::vector<int32_t>> distance(size_t(n), std::vector<int32_t>(size_t(n), 0));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) distance[size_t(i)][size_t(j)] = TeamDistance(t, i + 1, j + 1);
  return distance;
}

// Only the fixed venues enter the relaxation, which has no rounds.
std::vector<std::pair<int, int>> FixedHosts(const Rules* rules) { return BoundRulesOf(rules).hosts; }

}  // namespace

BoundRules BoundRulesOf(const Rules* rules) {
  BoundRules b;
  if (!rules) return b;
  for (const Rule& r : rules->List) {
    const bool inRounds = r.First >= 1 && r.Last <= kMaxRounds && r.First <= r.Last;
    switch (r.Kind) {
      case RuleKind::Game:
        if (!IsSearchClub(r.A) || !IsSearchClub(r.B) || r.A == r.B) break;
        b.hosts.emplace_back(r.A - 1, r.B - 1);
        if (inRounds) b.games.push_back({r.A - 1, r.B - 1, r.First});
        break;
      case RuleKind::Venue:
        if (IsSearchClub(r.A) && IsSearchClub(r.B) && r.A != r.B) b.hosts.emplace_back(r.A - 1, r.B - 1);
        break;
      case RuleKind::NoHome:
        if (IsSearchClub(r.A) && inRounds)
          for (int k = r.First; k <= r.Last; ++k) b.noHome.emplace_back(r.A - 1, k);
        break;
      case RuleKind::NotTogether:
        if (IsSearchClub(r.A) && IsSearchClub(r.B) && r.A != r.B) b.notTogether.emplace_back(r.A - 1, r.B - 1);
        break;
    }
  }
  return b;
}

const char* BoundKindName(BoundKind kind) {
  switch (kind) {
    case BoundKind::SeasonEnd:
      return "season-end";
    case BoundKind::Trips:
      return "trips";
    default:
      return "root";
  }
}

void CheckSearchDistances(const Tournament& t, const std::string& file) {
  if (LargestDistance(ClubDistances(t)) > kMaxSearchDistance) DistanceTooLarge(file);
}

BoundProcess::BoundProcess(const std::vector<std::vector<int32_t>>& distance,
                           const std::vector<std::pair<int, int>>& hosts, bool toOptimum,
                           double maxSeconds, bool lowPriority)
    : BoundProcess(distance, hosts, toOptimum ? RelaxationJob::Optimum : RelaxationJob::RootBound,
                   maxSeconds, lowPriority) {}

BoundProcess::BoundProcess(const std::vector<std::vector<int32_t>>& distance,
                           const std::vector<std::pair<int, int>>& hosts, RelaxationJob job,
                           double maxSeconds, bool lowPriority)
    : BoundProcess(distance, BoundRules{hosts, {}, {}, {}}, job, maxSeconds, lowPriority) {}

BoundProcess::BoundProcess(const std::vector<std::vector<int32_t>>& distance, const BoundRules& rules,
                           RelaxationJob job, double maxSeconds, bool lowPriority, int rounds)
    : start_(Clock::now()) {
  if (LargestDistance(distance) > kMaxSearchDistance) DistanceTooLarge({});
  clubs_ = int(distance.size());
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    throw Error(Message(MessageId::BoundSolverNotStarted, std::strerror(errno)));
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    ChildSolve(fds[1], parent, distance, rules, rounds, job, maxSeconds, lowPriority);
  }
  const int err = errno;
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    throw Error(Message(MessageId::BoundSolverNotStarted, std::strerror(err)));
  }
  fd_ = fds[0];
  // The reaper takes no signal: those are for the threads that hold them back.
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &old);
  reaper_ = std::thread([this] {
    siginfo_t info{};
    while (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    const std::lock_guard<std::mutex> hold(mutex_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
    reaped_ = true;
  });
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

BoundProcess::BoundProcess(const Tournament& t, const Rules* rules, bool lowPriority)
    : BoundProcess(ClubDistances(t), FixedHosts(rules), false, kBoundCpuSeconds, lowPriority) {}

BoundProcess::BoundProcess(const Tournament& t, const Rules* rules, RelaxationJob job, bool lowPriority)
    : BoundProcess(t, rules, job,
                   job == RelaxationJob::Hosts       ? kHostsCpuSeconds
                   : job == RelaxationJob::SeasonEnd ? kEndBoundCpuSeconds
                                                     : kBoundCpuSeconds,
                   lowPriority) {}

BoundProcess::BoundProcess(const Tournament& t, const Rules* rules, RelaxationJob job,
                           double maxSeconds, bool lowPriority)
    : BoundProcess(ClubDistances(t), BoundRulesOf(rules), job, maxSeconds, lowPriority, t.Rounds()) {}

BoundProcess::~BoundProcess() { Stop(); }

void BoundProcess::Stop() {
  if (!ended_ && pid_ > 0) {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      if (!reaped_) ::kill(pid_, SIGKILL);
    }
    stopped_ = true;
    Reap();
  }
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void BoundProcess::Reap() {
  if (reaper_.joinable()) reaper_.join();
  ended_ = true;
  seconds_ = std::chrono::duration<double>(Clock::now() - start_).count();
}

void BoundProcess::Read(int timeoutMs) {
  if (fd_ < 0) return;
  pollfd p{fd_, POLLIN, 0};
  const int r = ::poll(&p, 1, timeoutMs);
  if (r <= 0) return;  // nothing yet (or EINTR: asked again later)
  char buf[512];
  const ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n > 0) {
    answer_.append(buf, size_t(n));
    return;
  }
  // The end of the pipe: the child has answered and ended, or died.
  ::close(std::exchange(fd_, -1));
  Reap();
}

bool BoundProcess::Ready() {
  if (!ended_) Read(0);
  return ended_;
}

bool BoundProcess::WaitUntil(Clock::time_point until, const std::atomic<bool>* cancel) {
  constexpr auto kPoll = std::chrono::milliseconds(50);  // how soon a cancel is seen
  while (!ended_) {
    if (cancel && cancel->load()) return false;
    const auto now = Clock::now();
    if (now >= until) {
      // One last look: an answer that came while nobody was reading counts.
      while (!ended_ && fd_ >= 0) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) break;
        Read(0);
      }
      return ended_;
    }
    const auto wait = std::min<Clock::duration>(until - now, kPoll);
    Read(int(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
  }
  return true;
}

std::vector<std::pair<int, int>> BoundProcess::Hosts() {
  if (ended_ && !stopped_ && answer_.rfind("hosts ", 0) == 0) {
    std::vector<std::pair<int, int>> venues;
    size_t at = 6;
    for (int i = 0; i < clubs_; ++i)
      for (int j = i + 1; j < clubs_; ++j, ++at) {
        if (at >= answer_.size() || (answer_[at] != '0' && answer_[at] != '1'))
          throw Error(Message(MessageId::VenuesGarbled));
        venues.emplace_back(answer_[at] == '1' ? std::make_pair(i, j) : std::make_pair(j, i));
      }
    return venues;
  }
  Result();  // throws the child's failure
  throw Error(Message(MessageId::NoVenues));
}

LowerBoundResult BoundProcess::Result() {
  if (!ended_ || stopped_) throw Error(Message(MessageId::BoundNotComputed));
  if (answer_.rfind("ok ", 0) == 0) return {std::strtod(answer_.c_str() + 3, nullptr), seconds_};
  if (answer_.rfind("hosts ", 0) == 0) throw Error(Message(MessageId::BoundGaveVenues));
  if (answer_.rfind("nomem", 0) == 0) throw Error(Message(MessageId::BoundNoMemory));
  if (answer_.rfind("error ", 0) == 0) {
    std::string text = answer_.substr(6);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // The child's own message, or its text as it came when it came garbled.
    Message message(MessageId::OutsideText, text);
    Message::Decode(text, &message);
    throw Error(Message(message));
  }
  // The solver gives no other reason to end early than resources it lacks.
  if (WIFSIGNALED(status_))
    throw Error(Message(MessageId::BoundSolverCrashed, ::strsignal(WTERMSIG(status_))));
  throw Error(Message(MessageId::BoundSolverNoAnswer, WIFEXITED(status_) ? WEXITSTATUS(status_) : -1));
}

LowerBoundResult ComputeTravelBound(const std::vector<std::vector<int32_t>>& distance,
                                    bool toOptimum, double maxSeconds) {
  return ComputeTravelBound(distance, {}, toOptimum, maxSeconds);
}

LowerBoundResult ComputeTravelBound(const std::vector<std::vector<int32_t>>& distance,
                                    const std::vector<std::pair<int, int>>& hosts, bool toOptimum,
                                    double maxSeconds) {
  BoundProcess p(distance, hosts, toOptimum, maxSeconds);
  p.WaitUntil(BoundProcess::Clock::time_point::max());
  return p.Result();
}

LowerBoundResult ComputeLowerBound(const Tournament& t, const Rules* rules,
                                   const std::atomic<bool>* cancel) {
  BoundProcess p(t, rules);
  if (!p.WaitUntil(BoundProcess::Clock::time_point::max(), cancel)) throw Error(Message(MessageId::Cancelled));
  LowerBoundResult r = p.Result();
  r.RootBound = r.LowerBound;
  return r;
}

LowerBoundResult ComputeBestBound(const Tournament& t, const Rules* rules,
                                  const std::atomic<bool>* cancel, double endSeconds,
                                  const std::function<void(double)>& rootKnown, bool endLowPriority) {
  const auto begin = BoundProcess::Clock::now();
  LowerBoundResult best = ComputeLowerBound(t, rules, cancel);
  if (rootKnown) rootKnown(best.LowerBound);
  if (endSeconds > 0) {
    BoundProcess p(t, rules, RelaxationJob::SeasonEnd, endSeconds, endLowPriority);
    if (!p.WaitUntil(BoundProcess::Clock::time_point::max(), cancel)) throw Error(Message(MessageId::Cancelled));
    try {
      const double end = p.Result().LowerBound;
      if (end > best.LowerBound) {
        best.LowerBound = end;
        best.Kind = BoundKind::SeasonEnd;
      }
    } catch (const Error&) {
      // Out of time or memory: the root bound stands, proven all the same.
    }
  }
  best.Seconds = std::chrono::duration<double>(BoundProcess::Clock::now() - begin).count();
  return best;
}

}  // namespace zv
