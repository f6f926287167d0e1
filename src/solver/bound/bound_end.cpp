// The end-aware bound. The root relaxation (bound.cpp) lets every club end
// the season away at its cheapest place at once, which no table can do. This
// model keeps the same trips and adds what the season's end imposes; every
// part below holds for every table without surplus games and without a third
// away game in a row, whatever the distances (each leg is charged at its
// direct distance, as the walk charges it):
//
// Exact trips. A club's open trip is its last run of away games: it has one
// exactly when its last game is away, none otherwise. An open trip of two
// games costs home -> first -> second, in the order played. A closed trip is
// followed by a home game that ends it, and each home run ends at most one
// trip, so closed trips are at most the home runs: home games minus pairs of
// consecutive home games (counted where the model sees them, in the window).
//
// Last games. A club plays n - 1 games in R rounds, one at most a round, so
// its k-th game from the end falls in round n - k or later. The window starts
// one round before the earliest last game, so each club's last two games are
// inside it. There each club takes one pattern of home / away / no game per
// round, consistent with its games before the window, with no third away
// game in a row; the games of the window are binary variables (i hosts j in
// round r), each at the pair's venue and played at most once, each club at
// most once a round. The open trip's last venue is the host of the last game,
// in that game's round, and a two-game open trip's first venue the host of
// the game before it. A host plays in that round, so its own pattern has a
// game there: ends cannot all fall on the cheapest hosts.
//
// Symmetry. Clubs with identical distance rows (one place) and named by no
// rule are interchangeable: exchanging two of them maps a table to one of the
// same km. Some best table has their travels in club order, so asking for
// that order keeps the optimum.
//
// Every table thus gives a feasible point costing its travel; the model's
// optimum, and any bound the solver proves on it, is at most that travel.
#include "solver/bound/bound_end.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "CbcModel.hpp"
#include "CglClique.hpp"
#include "CglCutGenerator.hpp"
#include "CglGomory.hpp"
#include "CglKnapsackCover.hpp"
#include "CglMixedIntegerRounding2.hpp"
#include "CglZeroHalf.hpp"
#include "ClpSimplex.hpp"
#include "ClpSolve.hpp"
#include "CoinPackedMatrix.hpp"
#include "OsiClpSolverInterface.hpp"
#include "OsiCuts.hpp"
#include "solver/bound/cbc_run.h"

namespace zv {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Patterns grow as 3^width: wider windows are cut to this many rounds, where
// the last two games may then fall before the window and are left free.
constexpr int kMaxWindow = 8;
// Passes of cuts after the relaxation (each resolve 11 to 22 s on the shipped
// data; a third adds about 100 km). A count, not the clock, ends them, so
// that the bound is the same on every machine that has the time.
constexpr int kCutPasses = 2;

class Builder {
 public:
  int Row(double lo, double up) {
    rowLo_.push_back(lo);
    rowUp_.push_back(up);
    return int(rowLo_.size()) - 1;
  }
  int Col(double cost, bool integer = true, double lo = 0, double up = 1) {
    cost_.push_back(cost);
    colLo_.push_back(lo);
    colUp_.push_back(up);
    integer_.push_back(integer);
    return int(cost_.size()) - 1;
  }
  void Add(int row, int col, double v) {
    rows_.push_back(row);
    cols_.push_back(col);
    vals_.push_back(v);
  }
  void Bounds(int col, double lo, double up) {
    colLo_[size_t(col)] = std::max(colLo_[size_t(col)], lo);
    colUp_[size_t(col)] = std::min(colUp_[size_t(col)], up);
  }
  OsiClpSolverInterface Solver() const {
    OsiClpSolverInterface s;
    // Columns past the last entry and rows without entries still count.
    CoinPackedMatrix matrix(true, rows_.data(), cols_.data(), vals_.data(),
                            CoinBigIndex(vals_.size()));
    matrix.setDimensions(int(rowLo_.size()), int(cost_.size()));
    s.loadProblem(matrix, colLo_.data(), colUp_.data(), cost_.data(), rowLo_.data(), rowUp_.data());
    for (size_t c = 0; c < cost_.size(); ++c)
      if (integer_[c]) s.setInteger(int(c));
    return s;
  }
  const std::vector<double>& Costs() const { return cost_; }

 private:
  std::vector<int> rows_, cols_;
  std::vector<double> vals_;
  std::vector<double> cost_, colLo_, colUp_, rowLo_, rowUp_;
  std::vector<bool> integer_;
};

enum Cell : uint8_t { kBye = 0, kHome = 1, kAway = 2 };

// One club's possible home / away / no-game sequence over the window.
struct Pattern {
  std::vector<uint8_t> cells;
  int lastRound = 0;     // round of the last game (0: none in the window)
  int beforeRound = 0;   // round of the game before it (0: before the window)
  bool endsAway = false;
  int openGames = 0;     // 1 or 2 when known from the window, 0 when not or home
  int homePairs = 0;     // consecutive games both at home
};

std::vector<Pattern> Patterns(int games, int start, int rounds) {
  const int width = rounds - start + 1;
  std::vector<Pattern> list;
  std::vector<uint8_t> cells(size_t(width), 0);
  int64_t total = 1;
  for (int k = 0; k < width; ++k) total *= 3;
  for (int64_t code = 0; code < total; ++code) {
    int64_t c = code;
    for (int k = 0; k < width; ++k, c /= 3) cells[size_t(k)] = uint8_t(c % 3);
    const int inWindow = int(std::count_if(cells.begin(), cells.end(), [](uint8_t x) { return x; }));
    const int before = games - inWindow;
    if (before < 0 || before > start - 1) continue;
    // Games up to round r fit in r rounds.
    bool fits = true;
    int played = before;
    for (int k = 0; k < width && fits; ++k) {
      played += cells[size_t(k)] != kBye;
      fits = played <= start + k;
    }
    if (!fits) continue;
    Pattern p;
    p.cells = cells;
    int awayRun = 0, last = -1, prev = -1;
    bool ok = true;
    for (int k = 0; k < width && ok; ++k) {
      if (cells[size_t(k)] == kBye) continue;
      if (last >= 0 && cells[size_t(last)] == kHome && cells[size_t(k)] == kHome) ++p.homePairs;
      awayRun = cells[size_t(k)] == kAway ? awayRun + 1 : 0;
      ok = awayRun <= 2;
      prev = last;
      last = k;
    }
    if (!ok) continue;
    if (last >= 0) {
      p.lastRound = start + last;
      p.endsAway = cells[size_t(last)] == kAway;
      if (prev >= 0) p.beforeRound = start + prev;
      if (p.endsAway) {
        if (prev >= 0) p.openGames = cells[size_t(prev)] == kAway ? 2 : 1;
        else if (before == 0) p.openGames = 1;
      }
    }
    list.push_back(p);
  }
  return list;
}

// The model's optimum by CBC's branch and bound (small leagues).
double SolveToOptimum(OsiClpSolverInterface& solver, const std::vector<double>& costs,
                      double maxSeconds, bool* infeasible) {
  CbcModel model(solver);
  // Plain branching: on these small models preprocessing, heuristics and
  // cuts cost more than they save (several times the time).
  RunCbc(model, maxSeconds,
         {"-allowableGap", "0", "-ratioGap", "0", "-preprocess", "off", "-heuristicsOnOff", "off",
          "-feasibilityPump", "off", "-cuts", "off"});
  if (model.isProvenInfeasible() || model.isInitialSolveProvenPrimalInfeasible()) {
    *infeasible = true;
    return -kInf;
  }
  if (model.isInitialSolveAbandoned()) return -kInf;
  const double best = model.getBestPossibleObjValue();
  if (!std::isfinite(best)) return -kInf;
  double bound = std::ceil(best - (0.01 + 1e-9 * std::abs(best)));
  // The cost of the solution found, summed exactly: the optimum is no more.
  if (const double* x = model.bestSolution()) {
    double found = 0;
    for (size_t c = 0; c < costs.size(); ++c)
      if (x[c] > 0.5) found += costs[c];
    bound = std::min(bound, found);
  }
  return bound;
}

double Solve(const std::vector<std::vector<int32_t>>& distance, int rounds, const BoundRules& rules,
             bool toOptimum, double maxSeconds, const EndModelParts& parts, bool* infeasible) {
  const int n = int(distance.size());
  const int games = n - 1;
  const auto d = [&](int i, int j) { return double(distance[size_t(i)][size_t(j)]); };
  Builder m;

  // Clubs in interchangeable groups, named by no rule.
  std::vector<bool> named(size_t(n), false);
  for (const auto& [a, b] : rules.hosts) named[size_t(a)] = named[size_t(b)] = true;
  for (const auto& g : rules.games) named[size_t(g.host)] = named[size_t(g.guest)] = true;
  for (const auto& h : rules.noHome) named[size_t(h.first)] = true;
  for (const auto& [a, b] : rules.notTogether) named[size_t(a)] = named[size_t(b)] = true;
  std::vector<int> symmetryRow(size_t(n), -1), symmetryRowAsNext(size_t(n), -1);
  if (parts.symmetry) {
    for (int t = 0; t < n; ++t) {
      if (named[size_t(t)]) continue;
      for (int s = t - 1; s >= 0; --s) {
        if (named[size_t(s)] || distance[size_t(s)][size_t(t)] != 0) continue;
        bool same = true;
        for (int x = 0; x < n && same; ++x)
          if (x != s && x != t) same = distance[size_t(s)][size_t(x)] == distance[size_t(t)][size_t(x)];
        if (!same) continue;
        // travel(s) - travel(t) >= 0, s the previous member of the group.
        const int row = m.Row(0, kInf);
        symmetryRow[size_t(s)] = row;      // s enters with +
        symmetryRowAsNext[size_t(t)] = row;  // t enters with -
        break;
      }
    }
  }

  // Rows of the trip relaxation.
  std::vector<int> cover(size_t(n * n), -1);
  std::vector<int> closedRow(static_cast<size_t>(n), 0), openRow(static_cast<size_t>(n), 0);
  for (int t = 0; t < n; ++t) {
    int later = 0;
    for (int v = 0; v < n; ++v) {
      if (v == t) continue;
      cover[size_t(t * n + v)] = v > t ? m.Row(1, 1) : m.Row(0, 0);
      later += v > t;
    }
    // closed trips + away games (+ home pairs) <= games: each closed trip
    // ends in a home run of its own. Away games of t are sum_{i<t} x_it +
    // sum_{j>t} (1 - x_tj); the constant goes right.
    closedRow[size_t(t)] = m.Row(-kInf, games - later);
    openRow[size_t(t)] = m.Row(-kInf, 1);
  }
  // Pair variables x_ij, i < j: 1 when i hosts j.
  std::vector<int> pairCol(size_t(n * n), -1);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const int c = m.Col(0);
      pairCol[size_t(i * n + j)] = c;
      m.Add(cover[size_t(j * n + i)], c, -1);
      m.Add(cover[size_t(i * n + j)], c, 1);
      m.Add(closedRow[size_t(j)], c, 1);
      m.Add(closedRow[size_t(i)], c, -1);
    }
  for (const auto& [host, guest] : rules.hosts) {
    const int i = std::min(host, guest), j = std::max(host, guest);
    m.Bounds(pairCol[size_t(i * n + j)], host == i ? 1 : 0, host == i ? 1 : 0);
  }

  const bool window = parts.window && rounds >= games && games >= 1;
  const int start = window ? EndWindowStart(n, rounds) : 0;
  const int width = window ? rounds - start + 1 : 0;
  // Rows of the end, filled below when the window is in.
  std::vector<int> endAt(size_t(n * n), -1), firstAt(size_t(n * n), -1), openOne(size_t(n), -1),
      openTwo(size_t(n), -1);
  if (window)
    for (int t = 0; t < n; ++t) {
      openRow[size_t(t)] = m.Row(0, 0);  // open trips == patterns ending away
      openOne[size_t(t)] = m.Row(0, kInf);
      openTwo[size_t(t)] = m.Row(0, kInf);
      for (int a = 0; a < n; ++a)
        if (a != t) {
          endAt[size_t(t * n + a)] = m.Row(0, 0);     // open trips ending at a == ends at a
          firstAt[size_t(t * n + a)] = m.Row(0, kInf);  // two-game open trips from a >= ends after a
        }
    }

  const auto addTravel = [&](int t, int col, double cost) {
    if (symmetryRow[size_t(t)] >= 0) m.Add(symmetryRow[size_t(t)], col, cost);
    if (symmetryRowAsNext[size_t(t)] >= 0) m.Add(symmetryRowAsNext[size_t(t)], col, -cost);
  };
  for (int t = 0; t < n; ++t)
    for (int a = 0; a < n; ++a) {
      if (a == t) continue;
      const int cs = m.Col(2 * d(t, a));
      m.Add(cover[size_t(t * n + a)], cs, 1);
      m.Add(closedRow[size_t(t)], cs, 1);
      addTravel(t, cs, 2 * d(t, a));
      const int os = m.Col(d(t, a));
      m.Add(cover[size_t(t * n + a)], os, 1);
      m.Add(openRow[size_t(t)], os, 1);
      if (window) {
        m.Add(openOne[size_t(t)], os, 1);
        m.Add(endAt[size_t(t * n + a)], os, 1);
      }
      addTravel(t, os, d(t, a));
      for (int b = 0; b < n; ++b) {
        if (b == t || b == a) continue;
        if (b > a) {
          const double cost = d(t, a) + d(a, b) + d(b, t);
          const int cd = m.Col(cost);
          m.Add(cover[size_t(t * n + a)], cd, 1);
          m.Add(cover[size_t(t * n + b)], cd, 1);
          m.Add(closedRow[size_t(t)], cd, 1);
          addTravel(t, cd, cost);
        }
        // Open two-game trip: first a, then b, where the season ends. Charged
        // from the nearer venue, it still ends at either (both orders kept).
        if (!parts.orderedOpenPairs && !window && b < a) continue;
        const double cost =
            parts.orderedOpenPairs ? d(t, a) + d(a, b) : std::min(d(t, a), d(t, b)) + d(a, b);
        const int od = m.Col(cost);
        m.Add(cover[size_t(t * n + a)], od, 1);
        m.Add(cover[size_t(t * n + b)], od, 1);
        m.Add(openRow[size_t(t)], od, 1);
        if (window) {
          m.Add(openTwo[size_t(t)], od, 1);
          m.Add(endAt[size_t(t * n + b)], od, 1);
          m.Add(firstAt[size_t(t * n + a)], od, 1);
        }
        addTravel(t, od, cost);
      }
    }

  if (window) {
    // Game variables y[i][j][k]: i hosts j in round start + k.
    std::vector<int> y(size_t(n * n * width), -1);
    const auto Y = [&](int i, int j, int k) -> int& { return y[size_t((i * n + j) * width + k)]; };
    std::vector<int> homeRow(size_t(n * width)), awayRow(size_t(n * width));
    for (int t = 0; t < n; ++t)
      for (int k = 0; k < width; ++k) {
        homeRow[size_t(t * width + k)] = m.Row(0, 0);
        awayRow[size_t(t * width + k)] = m.Row(0, 0);
      }
    std::vector<std::vector<int>> together;  // rows: two clubs' home games in a round <= 1
    for (size_t r = 0; r < rules.notTogether.size(); ++r) {
      together.emplace_back();
      for (int k = 0; k < width; ++k) together.back().push_back(m.Row(-kInf, 1));
    }
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        // sum_k y_ijk <= x_ij and sum_k y_jik <= 1 - x_ij: at the pair's venue, once.
        const int atI = m.Row(-kInf, 0), atJ = m.Row(-kInf, 1);
        m.Add(atI, pairCol[size_t(i * n + j)], -1);
        m.Add(atJ, pairCol[size_t(i * n + j)], 1);
        for (int k = 0; k < width; ++k)
          for (const auto& [h, g, row] : {std::tuple{i, j, atI}, std::tuple{j, i, atJ}}) {
            const int c = m.Col(0);
            Y(h, g, k) = c;
            m.Add(row, c, 1);
            m.Add(homeRow[size_t(h * width + k)], c, 1);
            m.Add(awayRow[size_t(g * width + k)], c, 1);
            for (size_t r = 0; r < rules.notTogether.size(); ++r)
              if (rules.notTogether[r].first == h || rules.notTogether[r].second == h)
                m.Add(together[r][size_t(k)], c, 1);
          }
      }
    // A fixed game in the window is played there; one before it leaves the
    // pair nothing in the window. A club kept from hosting hosts nothing.
    for (const auto& g : rules.games) {
      for (int k = 0; k < width; ++k) {
        m.Bounds(Y(g.host, g.guest, k), 0, start + k == g.round ? 1 : 0);
        if (start + k == g.round) m.Bounds(Y(g.host, g.guest, k), 1, 1);
        m.Bounds(Y(g.guest, g.host, k), 0, 0);
      }
    }
    for (const auto& [club, round] : rules.noHome)
      if (round >= start && round <= rounds)
        for (int j = 0; j < n; ++j)
          if (j != club) m.Bounds(Y(club, j, round - start), 0, 0);

    // Each club's pattern.
    const std::vector<Pattern> patterns = Patterns(games, start, rounds);
    std::vector<int> endRound(size_t(n * width)), firstRound(size_t(n * width));
    for (int t = 0; t < n; ++t) {
      for (int k = 0; k < width; ++k) {
        endRound[size_t(t * width + k)] = m.Row(0, 0);
        firstRound[size_t(t * width + k)] = m.Row(0, 0);
      }
      const int one = m.Row(1, 1);
      for (const Pattern& p : patterns) {
        const int c = m.Col(0);
        m.Add(one, c, 1);
        for (int k = 0; k < width; ++k) {
          if (p.cells[size_t(k)] == kHome) m.Add(homeRow[size_t(t * width + k)], c, -1);
          if (p.cells[size_t(k)] == kAway) m.Add(awayRow[size_t(t * width + k)], c, -1);
        }
        if (p.endsAway) {
          m.Add(openRow[size_t(t)], c, -1);
          m.Add(endRound[size_t(t * width + p.lastRound - start)], c, -1);
        }
        if (p.openGames == 1) m.Add(openOne[size_t(t)], c, -1);
        if (p.openGames == 2) {
          m.Add(openTwo[size_t(t)], c, -1);
          m.Add(firstRound[size_t(t * width + p.beforeRound - start)], c, -1);
        }
        if (parts.homeRuns && p.homePairs > 0) m.Add(closedRow[size_t(t)], c, p.homePairs);
      }
      // Ends at a in round k only where a hosts t then; the first game of a
      // two-game open trip likewise. Each is a variable that joins the
      // venue's row and the round's row, at most the game a hosts t in k.
      const auto hostedThere = [&](int atRow, int roundRow, int a, int k) {
        const int v = m.Col(0, false);
        m.Add(atRow, v, -1);
        m.Add(roundRow, v, 1);
        const int row = m.Row(0, kInf);
        m.Add(row, Y(a, t, k), 1);
        m.Add(row, v, -1);
      };
      for (int a = 0; a < n; ++a) {
        if (a == t) continue;
        for (int k = 0; k < width; ++k) {
          hostedThere(endAt[size_t(t * n + a)], endRound[size_t(t * width + k)], a, k);
          hostedThere(firstAt[size_t(t * n + a)], firstRound[size_t(t * width + k)], a, k);
        }
      }
    }
  }

  OsiClpSolverInterface solver = m.Solver();
  solver.messageHandler()->setLogLevel(0);
  if (toOptimum) return SolveToOptimum(solver, m.Costs(), maxSeconds, infeasible);

  // The linear relaxation first, then CBC's cuts at the root from its basis,
  // within the rest of the CPU time.
  const std::clock_t begin = std::clock();
  solver.getModelPtr()->setMaximumSeconds(maxSeconds);
  // Primal simplex after presolve: 12 s here, where the plain dual takes
  // several times as long.
  ClpSolve how;
  how.setSolveType(ClpSolve::usePrimal);
  solver.setSolveOptions(how);
  solver.initialSolve();
  if (solver.isProvenPrimalInfeasible()) {
    *infeasible = true;
    return -kInf;
  }
  if (!solver.isProvenOptimal()) return -kInf;  // out of time
  double best = solver.getObjValue();
  // With ZV_SOLVER_LOG the solver's process keeps its streams: its progress, for measuring.
  const bool log = std::getenv("ZV_SOLVER_LOG") != nullptr;
  const auto cpu = [&] { return double(std::clock() - begin) / CLOCKS_PER_SEC; };
  if (log) std::fprintf(stderr, "end-aware relaxation: LP %.1f km after %.1f s\n", best, cpu());
  // Rounds of cuts on the solved relaxation, each resolved from its basis;
  // a round that does not end optimal within the time adds nothing.
  CglGomory gomory;
  gomory.setLimit(100);
  CglZeroHalf zeroHalf;
  CglClique clique;
  clique.setStarCliqueReport(false);
  clique.setRowCliqueReport(false);
  CglKnapsackCover knapsack;
  CglMixedIntegerRounding2 mir;
  CglCutGenerator* generators[] = {&gomory, &zeroHalf, &clique, &knapsack, &mir};
  for (int pass = 0; pass < kCutPasses; ++pass) {
    const double spent = double(std::clock() - begin) / CLOCKS_PER_SEC;
    if (spent >= maxSeconds) break;
    OsiCuts cuts;
    for (CglCutGenerator* g : generators) g->generateCuts(solver, cuts);
    if (cuts.sizeRowCuts() == 0) break;
    solver.applyCuts(cuts);
    solver.getModelPtr()->setMaximumSeconds(maxSeconds - spent);
    solver.resolve();
    if (!solver.isProvenOptimal()) break;
    const double raised = solver.getObjValue();
    if (log) std::fprintf(stderr, "end-aware relaxation: pass %d, %d cuts, %.1f km after %.1f s\n", pass + 1,
                          cuts.sizeRowCuts(), raised, cpu());
      if (raised < best + 1) {
      best = std::max(best, raised);
      break;
    }
    best = raised;
  }
  return std::ceil(best - (0.01 + 1e-9 * std::abs(best)));
}

}  // namespace

int EndWindowStart(int clubs, int rounds) {
  return std::max({1, clubs - 2, rounds - kMaxWindow + 1});
}

double SolveEndBound(const std::vector<std::vector<int32_t>>& distance, int rounds,
                     const BoundRules& rules, bool toOptimum, double maxSeconds,
                     const EndModelParts& parts) {
  const int n = int(distance.size());
  if (n < 2) return 0;
  bool infeasible = false;
  double bound = Solve(distance, rounds, rules, toOptimum, maxSeconds, parts, &infeasible);
  // Rules no table can keep bound nothing; the model without them holds for every table.
  const bool anyRule = !rules.hosts.empty() || !rules.games.empty() || !rules.noHome.empty() ||
                       !rules.notTogether.empty();
  if (infeasible && anyRule) bound = Solve(distance, rounds, {}, toOptimum, maxSeconds, parts, &infeasible);
  return bound;
}

}  // namespace zv
