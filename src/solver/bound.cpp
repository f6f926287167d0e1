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
// Travel is kept per club in 32 bits and wraps; when the distances are large
// enough that a club's travel could wrap, only the trivial bound is given.
#include "solver/bound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "CbcModel.hpp"
#include "CbcSolver.hpp"
#include "CoinPackedMatrix.hpp"
#include "OsiClpSolverInterface.hpp"

namespace zv {

namespace {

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

LowerBoundResult ComputeTravelBound(const std::vector<std::vector<int32_t>>& distance,
                                    bool toOptimum, double maxSeconds) {
  return ComputeTravelBound(distance, {}, toOptimum, maxSeconds);
}

LowerBoundResult ComputeTravelBound(const std::vector<std::vector<int32_t>>& distance,
                                    const std::vector<std::pair<int, int>>& hosts, bool toOptimum,
                                    double maxSeconds) {
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const int n = static_cast<int>(distance.size());
  if (n < 2) return {0, elapsed()};

  // A club charges at most one leg per away game and one way home per
  // closed trip: 2 (n - 1) legs. Past 32 bits its travel wraps to anything.
  int64_t largest = 0, smallest = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (i != j) {
        largest = std::max(largest, std::abs(int64_t(distance[i][j])));
        smallest = std::min(smallest, int64_t(distance[i][j]));
      }
  const int64_t legs = 2 * int64_t(n - 1);
  if (legs * largest > std::numeric_limits<int32_t>::max())
    return {double(n) * std::numeric_limits<int32_t>::min(), elapsed()};
  if (largest == 0) return {0, elapsed()};  // nothing to travel; spares the solver a degenerate LP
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
  model.setLogLevel(0);
  CbcSolverUsefulData data;
  data.noPrinting_ = true;
  data.useSignalHandler_ = false;
  CbcMain0(model, data);
  // By default the root node only, with CBC's cuts: for 26 clubs branching
  // and the heuristics gain a few hundred km of bound for minutes. The limit
  // counts CPU seconds, which the root node stays well within (1 to 4 s), so
  // the bound does not depend on the machine's load.
  const std::string seconds = std::to_string(maxSeconds);
  std::vector<const char*> argv = {"bound", "-log", "0", "-sec", seconds.c_str()};
  if (toOptimum)
    argv.insert(argv.end(), {"-allowableGap", "0", "-ratioGap", "0"});
  else
    argv.insert(argv.end(), {"-maxNodes", "0", "-heuristicsOnOff", "off", "-feasibilityPump",
                             "off", "-preprocess", "off"});
  argv.insert(argv.end(), {"-solve", "-quit"});
  CbcMain1(int(argv.size()), argv.data(), model, [](CbcModel*, int) { return 0; }, data);
  // Venues no table can meet leave nothing to bound: the bound without them
  // holds for every table all the same.
  if (!hosts.empty() && (model.isProvenInfeasible() || model.isInitialSolveProvenPrimalInfeasible()))
    return ComputeTravelBound(distance, {}, toOptimum, maxSeconds);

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
  bound = std::max(bound, trivial);  // also when the solver gave up early
  return {bound, elapsed()};
}

LowerBoundResult ComputeLowerBound(const Tournament& t, const Rules* rules) {
  std::vector<std::vector<int32_t>> distance(kTeams, std::vector<int32_t>(kTeams, 0));
  for (int i = 0; i < kTeams; ++i)
    for (int j = 0; j < kTeams; ++j) distance[i][j] = TeamDistance(t, i + 1, j + 1);
  // Only the fixed venues enter the relaxation, which has no rounds.
  std::vector<std::pair<int, int>> hosts;
  if (rules)
    for (const Rule& r : rules->List)
      if ((r.Kind == RuleKind::Game || r.Kind == RuleKind::Venue) && IsClub(r.A) && IsClub(r.B))
        hosts.emplace_back(r.A - 1, r.B - 1);
  return ComputeTravelBound(distance, hosts);
}

}  // namespace zv
