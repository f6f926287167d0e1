// The optimizer's km after given times on the shipped data, from the start-up
// and the official table over several seeds, beside the run's own annealing.
//
// usage: zv_optimize_bench [--times 5,15,30,60] [--seeds 5] [--threads 2] [--no-anneal]
//                          [--budgets] [--start-up-only]
//
// One search per start and seed runs to the last time point; the best km at
// each point is read from its progress. With --budgets each time point is a
// search of its own, given that time (the optimizer plans its cooling over
// its budget, so this is what a user gets from `--seconds S`); the figures
// after 10, 60 and 600 s on the start-up table come from
//   zv_optimize_bench --budgets --times 10,60,600 --start-up-only --no-anneal The annealing gets the same time as
// more moves per temperature (the run's own cooling, start temperature and
// moves, scaled by the time of one standard run), one thread, from the same
// start, with the generator started at the seed instead of its usual state.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "commands/tables.h"
#include "model/error.h"
#include "model/tournament.h"
#include "solver/run2002/anneal.h"
#include "solver/bound/bound.h"
#include "solver/search/optimize.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitError = 1;

using Clock = std::chrono::steady_clock;

struct Args {
  std::vector<double> times = {5, 15, 30, 60};
  int seeds = 5;
  int threads = 2;
  bool anneal = true;
  bool budgets = false;
  bool startUpOnly = false;
};

bool Parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string s = argv[i];
    if (s == "--no-anneal") {
      a.anneal = false;
    } else if (s == "--budgets") {
      a.budgets = true;
    } else if (s == "--start-up-only") {
      a.startUpOnly = true;
    } else if ((s == "--times" || s == "--seeds" || s == "--threads") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (s == "--times") {
        a.times.clear();
        for (size_t p = 0; p <= v.size();) {
          const size_t q = std::min(v.find(',', p), v.size());
          const double t = std::atof(v.substr(p, q - p).c_str());
          if (!(t > 0)) return false;
          a.times.push_back(t);
          p = q + 1;
        }
        std::sort(a.times.begin(), a.times.end());
      } else {
        const int n = std::atoi(v.c_str());
        if (n < 1) return false;
        (s == "--seeds" ? a.seeds : a.threads) = n;
      }
    } else {
      return false;
    }
  }
  return !a.times.empty();
}

// The best km at each time point, read from the progress.
class Recorder : public zv::OptimizeHooks {
 public:
  explicit Recorder(const std::vector<double>& times)
      : times_(times), best_(times.size(), std::numeric_limits<double>::infinity()) {}
  void Progress(const zv::OptimizeProgress& p) override {
    for (size_t i = 0; i < times_.size(); ++i)
      if (p.seconds <= times_[i] + kSlack) best_[i] = p.bestDistance;
    last_ = p.bestDistance;
  }
  // Points the search did not reach by time get its final value.
  std::vector<double> Result() const {
    std::vector<double> r = best_;
    for (size_t i = 0; i < r.size(); ++i)
      if (!std::isfinite(r[i]) || (i + 1 == r.size())) r[i] = last_;
    return r;
  }

 private:
  static constexpr double kSlack = 0.25;  // a meeting just after the point still counts
  std::vector<double> times_;
  std::vector<double> best_;
  double last_ = std::numeric_limits<double>::infinity();
};

void Prepare(zv::Tournament& t, bool official) {
  zv::PrepareSolution(t, ZV_DATA_DIR);
  if (official) zv::LoadOfficialTable(t, ZV_DATA_DIR);
}

struct Summary {
  double median, best;
};
Summary Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front()};  // the upper median for an even count
}

std::string Km(double v, bool feasible = true) {
  if (!std::isfinite(v)) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f%s", v, feasible ? "" : "*");
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!Parse(argc, argv, a)) {
    std::fprintf(stderr,
                 "usage: zv_optimize_bench [--times 5,15,30,60] [--seeds 5] [--threads 2] [--no-anneal]\n"
                 "                         [--budgets] [--start-up-only]\n");
    return kExitUsage;
  }
  try {
    auto t = std::make_unique<zv::Tournament>();
    Prepare(*t, false);
    // Gaps are above the best bound proven, the end-aware one when it finishes.
    const zv::LowerBoundResult bound = zv::ComputeBestBound(*t);
    std::printf("lower bound: %.0f km (%s; root %.0f km; %.2f s)\n", bound.LowerBound,
                zv::BoundKindName(bound.Kind), bound.RootBound, bound.Seconds);

    // The time of one standard run, to scale the annealing's moves.
    double runSeconds = 0;
    if (a.anneal) {
      zv::AnnealHooks quiet;
      const auto s = Clock::now();
      zv::AnnealSchedule(*t, zv::kRunSAmax, zv::kRunAlfa, zv::kRunT0, quiet);
      runSeconds = std::chrono::duration<double>(Clock::now() - s).count();
      std::printf("one standard run: %.3f s\n", runSeconds);
    }

    std::printf("\n| start | seconds | optimizer median | optimizer best | gap (median) | annealing median | annealing best | optimizer by seed | moves/s per thread |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    bool anyInfeasible = false;
    for (const bool official : {false, true}) {
      if (official && a.startUpOnly) break;
      std::vector<std::vector<double>> opt(a.times.size()), ann(a.times.size()), pace(a.times.size());
      std::vector<bool> annFeasible(a.times.size(), true);
      for (int seed = 1; seed <= a.seeds; ++seed) {
        zv::OptimizeOptions o;
        o.seed = uint64_t(seed);
        o.threads = a.threads;
        if (a.budgets) {
          for (size_t i = 0; i < a.times.size(); ++i) {
            Prepare(*t, official);
            o.seconds = a.times[i];
            zv::OptimizeHooks quiet;
            const zv::OptimizeResult r = zv::Optimize(*t, o, quiet);
            opt[i].push_back(r.feasible ? t->TotalDistance : std::numeric_limits<double>::infinity());
            pace[i].push_back(double(r.moves) / r.seconds / r.threads);
          }
        } else {
          Prepare(*t, official);
          o.seconds = a.times.back();
          Recorder rec(a.times);
          const zv::OptimizeResult res = zv::Optimize(*t, o, rec);
          const std::vector<double> r = rec.Result();
          for (size_t i = 0; i < r.size(); ++i) {
            opt[i].push_back(r[i]);
            pace[i].push_back(double(res.moves) / res.seconds / res.threads);
          }
        }
        if (!a.anneal) continue;
        for (size_t i = 0; i < a.times.size(); ++i) {
          Prepare(*t, official);
          t->RandomState = uint32_t(seed);
          zv::AnnealHooks quiet;
          const int samax = std::max(1, int(std::lround(zv::kRunSAmax * a.times[i] / runSeconds)));
          zv::AnnealSchedule(*t, samax, zv::kRunAlfa, zv::kRunT0, quiet);
          if (t->NI2 != 0 || t->NI3 != 0) annFeasible[i] = false, anyInfeasible = true;
          ann[i].push_back(t->TotalDistance);
        }
      }
      for (size_t i = 0; i < a.times.size(); ++i) {
        const Summary s = Summarise(opt[i]);
        char gap[32] = "-";
        if (bound.LowerBound > 0)
          std::snprintf(gap, sizeof gap, "%.1f %%", 100 * (s.median - bound.LowerBound) / bound.LowerBound);
        std::string annMedian = "-", annBest = "-";
        if (a.anneal) {
          const Summary sa = Summarise(ann[i]);
          annMedian = Km(sa.median, annFeasible[i]), annBest = Km(sa.best, annFeasible[i]);
        }
        std::string bySeed;
        for (const double v : opt[i]) bySeed += (bySeed.empty() ? "" : ", ") + Km(v);
        std::printf("| %s | %g | %s | %s | %s | %s | %s | %s | %.2f M |\n", official ? "official" : "start-up",
                    a.times[i], Km(s.median).c_str(), Km(s.best).c_str(), gap, annMedian.c_str(),
                    annBest.c_str(), bySeed.c_str(), Summarise(pace[i]).median / 1e6);
        std::fflush(stdout);
      }
    }
    if (anyInfeasible) std::printf("\n* some of these annealing tables kept NI2 or NI3 above 0\n");
  } catch (const zv::Error& e) {
    std::fprintf(stderr, "zv_optimize_bench: %s %s\n", e.file().c_str(), e.what());
    return kExitError;
  }
  return 0;
}
