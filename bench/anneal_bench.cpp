// Times a whole annealing run the literal way and the fast way from the same
// start on the shipped data, and checks that both end in the same state.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "model/error.h"
#include "model/tournament.h"
#include "solver/anneal.h"
#include "solver/anneal_literal.h"
#include "solver/sequences.h"

namespace {

constexpr int kFastRepeats = 5;  // the fast run is timed as the best of these
constexpr double kTargetRatio = 100;
constexpr int kExitMismatch = 1;
constexpr int kExitUsage = 2;
constexpr int kLevels = 638;  // temperatures 1600 * 0.95^k above 1e-11

using Clock = std::chrono::steady_clock;

bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// Every field a run writes, compared to the bit.
std::string Differences(const zv::Tournament& a, const zv::Tournament& b) {
  std::string d;
  auto check = [&d](bool same, const char* name) {
    if (!same) d += std::string(d.empty() ? "" : ", ") + name;
  };
  check(SameBytes(a.Schedule, b.Schedule, sizeof a.Schedule), "Schedule");
  check(SameBytes(a.SavedSchedule, b.SavedSchedule, sizeof a.SavedSchedule), "SavedSchedule");
  check(SameBytes(&a.FO, &b.FO, sizeof a.FO), "FO");
  check(SameBytes(&a.TotalDistance, &b.TotalDistance, sizeof a.TotalDistance), "TotalDistance");
  check(SameBytes(&a.SavedDistance, &b.SavedDistance, sizeof a.SavedDistance), "SavedDistance");
  check(a.NI2 == b.NI2, "NI2");
  check(a.NI3 == b.NI3, "NI3");
  check(SameBytes(a.TeamNI3, b.TeamNI3, sizeof a.TeamNI3), "TeamNI3");
  check(SameBytes(a.TeamTravel, b.TeamTravel, sizeof a.TeamTravel), "TeamTravel");
  check(a.RandomState == b.RandomState, "RandomState");
  return d;
}

template <typename Run>
double Seconds(Run run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Returns false when the two runs end differently.
// With fastOnly the literal run is skipped (for profiling the fast one).
bool Compare(const char* name, const zv::Tournament& start, bool fastOnly) {
  zv::RunHooks quiet;
  const double moves = double(zv::kRunSAmax) * kLevels;
  if (fastOnly) {
    auto fast = std::make_unique<zv::Tournament>(start);
    const double s =
        Seconds([&] { zv::AnnealSchedule(*fast, zv::kRunSAmax, zv::kRunAlfa, zv::kRunT0, quiet); });
    std::printf("%s\n  fast:    %9.3f s  %12.0f moves/s  %8.1f ns/move\n", name, s, moves / s,
                s / moves * 1e9);
    return true;
  }
  auto literal = std::make_unique<zv::Tournament>(start);
  const double literalSeconds = Seconds([&] {
    zv::AnnealScheduleLiteral(*literal, zv::kRunSAmax, zv::kRunAlfa, zv::kRunT0, quiet);
  });
  double fastSeconds = 0;
  std::string differences;
  for (int i = 0; i < kFastRepeats; ++i) {
    auto fast = std::make_unique<zv::Tournament>(start);
    const double s =
        Seconds([&] { zv::AnnealSchedule(*fast, zv::kRunSAmax, zv::kRunAlfa, zv::kRunT0, quiet); });
    if (i == 0 || s < fastSeconds) fastSeconds = s;
    if (differences.empty()) differences = Differences(*literal, *fast);
  }
  const double ratio = literalSeconds / fastSeconds;
  std::printf("%s\n", name);
  std::printf("  literal: %9.3f s  %12.0f moves/s  %8.1f ns/move\n", literalSeconds,
              moves / literalSeconds, literalSeconds / moves * 1e9);
  std::printf("  fast:    %9.3f s  %12.0f moves/s  %8.1f ns/move  (best of %d)\n", fastSeconds,
              moves / fastSeconds, fastSeconds / moves * 1e9, kFastRepeats);
  std::printf("  ratio:   %9.1f  (target %.0f: %s)\n", ratio, kTargetRatio,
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
