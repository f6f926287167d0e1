// The population search on one machine: K members on K threads of this
// process (tests/thread_team.h, what processes under MPI exchange goes
// through memory instead), or one search alone, from a folder's start table,
// through the command's own search (the annealing, no bound beside it).
//
// usage: zv_population_bench DIR [--members K] [--threads T] [--seconds S | --moves M]
//                            [--seed N] [--waves W] [--elite E] [--first SHARE] [--robinx FILE] [--report]
//
// Prints one line: members, threads, seed, km, moves, seconds. --robinx
// writes the table as RobinX (for bench/ttp_check.py), --report writes the
// report into DIR (for tests/checker/check_report.py). With --members 1 the
// search is the plain one, as without a team.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "commands/export.h"
#include "commands/optimize.h"
#include "commands/tables.h"
#include "model/error.h"
#include "model/tournament.h"
#include "solver/search/population.h"
#include "thread_team.h"

namespace {

struct Args {
  std::string dir, robinx;
  int members = 4, threads = 1;
  double seconds = 60;
  uint64_t moves = 0, seed = 1;
  int waves = 0, elite = 0;
  double first = -1;
  bool report = false;
};

bool Parse(int argc, char** argv, Args& a) {
  if (argc < 2) return false;
  a.dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string s = argv[i];
    if (s == "--report") {
      a.report = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (s == "--members") a.members = std::atoi(v);
    else if (s == "--threads") a.threads = std::atoi(v);
    else if (s == "--seconds") a.seconds = std::atof(v);
    else if (s == "--moves") a.moves = std::strtoull(v, nullptr, 10);
    else if (s == "--seed") a.seed = std::strtoull(v, nullptr, 10);
    else if (s == "--waves") a.waves = std::atoi(v);
    else if (s == "--elite") a.elite = std::atoi(v);
    else if (s == "--first") a.first = std::atof(v);
    else if (s == "--robinx") a.robinx = v;
    else return false;
  }
  return a.members >= 1 && a.threads >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!Parse(argc, argv, a)) {
    std::fprintf(stderr, "usage: zv_population_bench DIR [--members K] [--threads T] [--seconds S | --moves M] "
                         "[--seed N] [--waves W] [--elite E] [--first SHARE] [--robinx FILE] [--report]\n");
    return 2;
  }
  try {
    auto start = std::make_unique<zv::Tournament>();
    zv::PrepareSolution(*start, a.dir);
    zv::OptimizeOptions o;
    o.seed = a.seed;
    o.threads = a.threads;
    o.seconds = a.seconds;
    o.moves = a.moves;
    zv::PopulationOptions p;
    p.waves = a.waves;
    p.elite = a.elite;
    p.firstShare = a.first;
    std::unique_ptr<zv::Tournament> t = std::make_unique<zv::Tournament>(*start);
    zv::OptimizeRun run = zv::StartOptimize(o);
    run.search = zv::SearchKind::Anneal;
    zv::OptimizeHooks quiet;
    if (a.members == 1) {
      zv::Search(*t, run, quiet);
    } else {
      std::vector<std::unique_ptr<zv::Tournament>> tables(size_t(a.members));
      std::vector<zv::OptimizeResult> results(size_t(a.members));
      zvtest::RunTeam(a.members, [&](int rank, zvtest::ThreadTeam& team) {
        auto mine = std::make_unique<zv::Tournament>(*start);
        zv::OptimizeOptions options = o;
        options.team = &team;
        zv::OptimizeHooks none;
        results[size_t(rank)] = zv::OptimizePopulation(*mine, options, none, zv::AnnealerFor(mine->league), p);
        tables[size_t(rank)] = std::move(mine);
      });
      t = std::move(tables[0]);
      run.result = results[0];
    }
    std::printf("members=%d threads=%d seed=%llu km=%.0f moves=%llu seconds=%.1f\n", a.members, a.threads,
                (unsigned long long)a.seed, t->TotalDistance, (unsigned long long)run.result.moves,
                run.result.seconds);
    zv::Tournament shown = *start;
    zv::TakeSearchedTable(shown, *t, run);
    if (!a.robinx.empty()) zv::ExportTable(shown, zv::ExportFormat::RobinX, a.robinx, a.dir);
    if (a.report) std::printf("report=%s\n", zv::WriteSearchReport(shown, run, a.dir).c_str());
  } catch (const zv::Error& e) {
    std::fprintf(stderr, "zv_population_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
