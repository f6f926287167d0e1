// Times a whole annealing run the literal way and the fast way from the same
// start on the shipped data, and checks that both end in the same state.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "commands/tables.h"
#include "model/error.h"
#include "model/tournament.h"
#include "solver/run2002/anneal.h"
#include "solver/run2002/anneal_literal.h"
#include "tournament_diff.h"

namespace {

constexpr int kFastRepeats = 5;  // the fast run is timed as the best of these
constexpr double kTargetRatio = 100;
constexpr int kExitMismatch = 1;
constexpr int kExitUsage = 2;
constexpr int kLevels = 638;  // temperatures 1600 * 0.95^k above 1e-11

using Clock = std::chrono::steady_clock;

// Processor time of this thread: the machine may be shared, and waiting for
// a core is no part of a run's cost.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Timing {
  double cpu = 0, wall = 0;
};

template <typename Run>
Timing Seconds(Run run) {
  const auto wallStart = Clock::now();
  const double cpuStart = ThreadSeconds();
  run();
  return {ThreadSeconds() - cpuStart,
          std::chrono::duration<double>(Clock::now() - wallStart).count()};
}

// Returns false when the two runs end differently.
void PrintLine(const char* what, const Timing& t, double moves, const char* note) {
  std::printf("  %-8s %8.3f s processor (%8.3f s wall)  %10.0f moves/s  %8.1f ns/move%s\n", what,
              t.cpu, t.wall, moves / t.cpu, t.cpu / moves * 1e9, note);
}

// With fastOnly the literal run is skipped (for profiling the fast one).
bool Compare(const char* name, const zv::Tournament& start, bool fastOnly) {
  zv::AnnealHooks quiet;
  const double moves = double(zv::kRunSAmax) * kLevels;
  if (fastOnly) {
    auto fast = std::make_unique<zv::Tournament>(start);
    const Timing s =
        Seconds([&] { zv::AnnealSchedule(*fast, zv::kRunSAmax, zv::kRunAlfa, zv::kRunT0, quiet); });
    std::printf("%s\n", name);
    PrintLine("fast", s, moves, "");
    return true;
  }
  auto literal = std::make_unique<zv::Tournament>(start);
  const Timing literalTime = Seconds([&] {
    zv::AnnealScheduleLiteral(*literal, zv::kRunSAmax, zv::kRunAlfa, zv::kRunT0, quiet);
  });
  Timing fastTime;
  std::string differences;
  for (int i = 0; i < kFastRepeats; ++i) {
    auto fast = std::make_unique<zv::Tournament>(start);
    const Timing s =
        Seconds([&] { zv::AnnealSchedule(*fast, zv::kRunSAmax, zv::kRunAlfa, zv::kRunT0, quiet); });
    if (i == 0 || s.cpu < fastTime.cpu) fastTime = s;
    const std::string d = zvtest::Difference(*literal, *fast);
    if (differences.empty()) differences = d;
  }
  const double ratio = literalTime.cpu / fastTime.cpu;
  std::printf("%s\n", name);
  PrintLine("literal", literalTime, moves, "");
  PrintLine("fast", fastTime, moves, (" (best of " + std::to_string(kFastRepeats) + ")").c_str());
  std::printf("  ratio:   %9.1f  (processor time; target %.0f: %s)\n", ratio, kTargetRatio,
              ratio >= kTargetRatio ? "met" : "NOT met");
  std::printf("  final FO %.0f, NI2 %d, NI3 %d, RandomState %u: %s\n", literal->FO, literal->NI2,
              literal->NI3, literal->RandomState,
              differences.empty() ? "identical" : ("DIFFERENT in " + differences).c_str());
  std::fflush(stdout);
  return differences.empty();
}

}  // namespace

int main(int argc, char** argv) {
  const bool fastOnly = argc == 2 && std::strcmp(argv[1], "--fast-only") == 0;
  if (argc > 1 && !fastOnly) {
    std::fprintf(stderr, "usage: zv_anneal_bench [--fast-only]\n");
    return kExitUsage;
  }
  try {
    auto t = std::make_unique<zv::Tournament>();
    zv::PrepareSolution(*t, ZV_DATA_DIR);
    bool same = Compare("initial table (after start-up)", *t, fastOnly);
    zv::LoadOfficialTable(*t, ZV_DATA_DIR);
    same &= Compare("official 2002 table", *t, fastOnly);
    return same ? 0 : kExitMismatch;
  } catch (const zv::Error& e) {
    std::fprintf(stderr, "zv_anneal_bench: %s %s\n", e.file().c_str(), e.what());
    return kExitMismatch;
  }
}
