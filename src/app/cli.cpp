// zuvodevezi-cli: the scriptable twin of the desktop program. It prepares the
// initial table, runs the given steps in order and prints the measures.
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/cli_args.h"
#include "app/json.h"
#include "io/encoding.h"
#include "io/formats.h"
#include "io/readers.h"
#include "io/textfile.h"
#include "model/error.h"
#include "model/tournament.h"
#include "solver/anneal.h"
#include "solver/bound.h"
#include "solver/sequences.h"

namespace {

constexpr const char* kProg = "zuvodevezi-cli";
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: zuvodevezi-cli [--dir DIR] [--json] [STEP ...]\n"
    "\n"
    "Reads times.txt from DIR (default: the working directory), builds the\n"
    "initial table, then runs each STEP in order on the same table:\n"
    "  run                            anneal (3300 moves x 638 levels), write the report\n"
    "  initial                        build a new initial table\n"
    "  official                       load Campeonato_2002.txt\n"
    "  swap ROUND1 GAME1 ROUND2 GAME2 exchange two games\n"
    "  flip ROUND GAME                change the venue of one game\n"
    "  table                          print the current table, host first\n"
    "  bound                          print a proven lower bound on the km of\n"
    "                                 any table with NI2 = NI3 = 0\n"
    "After start-up and each step but table and bound it prints the measures;\n"
    "--json prints them as one JSON object per line.\n";

using zv::cli::JsonNumber;
using zv::cli::JsonString;
using zv::cli::Options;
using zv::cli::Step;

int Usage(const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n%s", kProg, problem.c_str(), kUsage);
  return kExitUsage;
}

void PrintMeasures(const zv::Tournament& t, const Options& o, const std::string& step,
                   const zv::RunResult* run) {
  if (o.json) {
    std::string line = "{\"step\": " + JsonString(step) + ", \"FO\": " + JsonNumber(t.FO) +
                       ", \"TotalDistance\": " + JsonNumber(t.TotalDistance) +
                       ", \"NI2\": " + std::to_string(t.NI2) + ", \"NI3\": " + std::to_string(t.NI3);
    if (run)
      line += ", \"StartTime\": " + JsonString(t.StartTime) + ", \"EndTime\": " +
              JsonString(t.EndTime) + ", \"report\": " + JsonString(run->report);
    std::printf("%s}\n", line.c_str());
  } else {
    std::printf("%-8s FO=%s TotalDistance=%s NI2=%d NI3=%d", step.c_str(), JsonNumber(t.FO).c_str(),
                JsonNumber(t.TotalDistance).c_str(), t.NI2, t.NI3);
    if (run)
      std::printf(" StartTime=%s EndTime=%s report=%s", t.StartTime.c_str(), t.EndTime.c_str(),
                  run->report.c_str());
    std::printf("\n");
  }
  std::fflush(stdout);
}

void PrintTable(const zv::Tournament& t) {
  for (int k = 1; k <= zv::kRounds; ++k) {
    std::printf("Rodada %d\n", k);
    for (int l = 1; l <= zv::kSlots; ++l) {
      const zv::GameSlot& c = t.Schedule[l][k];
      if (c.TeamA == 0) continue;  // an empty slot, as the windows and the report show it
      std::printf("  Jogo %2d: %s X %s\n", l, zv::Cp1252ToUtf8(zv::SideName(t, zv::HostOf(c))).c_str(),
                  zv::Cp1252ToUtf8(zv::SideName(t, zv::GuestOf(c))).c_str());
    }
  }
  std::fflush(stdout);
}

// The bound leaves the table alone, so it prints no measures.
void PrintBound(const zv::LowerBoundResult& b, const Options& o) {
  if (o.json)
    std::printf("{\"step\": \"bound\", \"LowerBound\": %s, \"Seconds\": %s}\n",
                JsonNumber(b.LowerBound).c_str(), JsonNumber(std::round(b.Seconds * 1000) / 1000).c_str());
  else
    std::printf("%-8s LowerBound=%s Seconds=%s\n", "bound", JsonNumber(b.LowerBound).c_str(),
                JsonNumber(std::round(b.Seconds * 1000) / 1000).c_str());
  std::fflush(stdout);
}

// Tells the user what a reader noticed: misspelt names, dropped lines, LF-only files.
void ReportNotices(const zv::ReadNotices& n,
                   const char* droppedWhat = "beyond the table were dropped") {
  if (n.bareLineFeeds)
    std::fprintf(stderr, "%s: warning: %s: lines end in LF, not CR LF; read as the platform does\n",
                 kProg, n.file.c_str());
  if (!n.unmatchedLines.empty()) {
    std::string lines;
    for (int l : n.unmatchedLines) lines += (lines.empty() ? "" : ", ") + std::to_string(l);
    std::fprintf(stderr, "%s: warning: %s: no club of times.txt has the name on line(s) %s; stored as no club\n",
                 kProg, n.file.c_str(), lines.c_str());
  }
  if (n.droppedLines > 0)
    std::fprintf(stderr, "%s: warning: %s: %d line(s) %s\n", kProg, n.file.c_str(), n.droppedLines,
                 droppedWhat);
}

// The bar the window shows, drawn on a terminal: one update per temperature level.
class TerminalProgress : public zv::RunHooks {
 public:
  explicit TerminalProgress(bool enabled) : enabled_(enabled) {}
  void SetProgress(int position) override {
    if (!enabled_) return;
    const int clamped = position < 0 ? 0 : position;
    const int filled = clamped * kWidth / zv::kProgressMax;
    if (filled == last_) return;
    last_ = filled;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), clamped * 100 / zv::kProgressMax);
    std::fflush(stderr);
  }
  void HideProgress() override {
    if (enabled_) std::fprintf(stderr, "\r%*s\r", kWidth + 8, "");
  }

 private:
  static constexpr int kWidth = 40;
  bool enabled_;
  int last_ = -1;
};

void RunStep(zv::Tournament& t, const Options& o, const Step& step) {
  if (step.name == "run") {
    t.StartTime = zv::LongTimeString(zv::LocalNow());
    TerminalProgress progress(isatty(STDERR_FILENO));
    const zv::RunResult r =
        zv::RunAnnealing(t, zv::kRunSAmax, zv::kRunAlfa, zv::kRunT0, o.dir, progress);
    ReportNotices(r.stadiumNotices, "past the 26th (one per club) were ignored");
    PrintMeasures(t, o, step.name, &r);
  } else if (step.name == "initial") {
    zv::ReadNotices n;
    zv::PrepareSolution(t, o.dir, &n);
    ReportNotices(n);
    PrintMeasures(t, o, step.name, nullptr);
  } else if (step.name == "official") {
    zv::ReadNotices n;
    zv::LoadOfficialTable(t, o.dir, &n);
    ReportNotices(n);
    PrintMeasures(t, o, step.name, nullptr);
  } else if (step.name == "swap" || step.name == "flip") {
    zv::cli::ApplyManualMove(t, step);
    PrintMeasures(t, o, step.name, nullptr);
  } else if (step.name == "bound") {
    PrintBound(zv::ComputeLowerBound(t), o);
  } else {
    PrintTable(t);
  }
}

zv::Tournament g_tournament;  // the program's one instance of the shared data

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  Options o;
  const zv::cli::Parsed parsed = zv::cli::ParseArgs(std::vector<std::string>(argv + 1, argv + argc), o);
  if (parsed.outcome == zv::cli::Outcome::Help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (parsed.outcome == zv::cli::Outcome::Usage) return Usage(parsed.problem);
  zv::Tournament& t = g_tournament;
  try {
    zv::ReadNotices n;
    zv::PrepareSolution(t, o.dir, &n);
    ReportNotices(n);
    PrintMeasures(t, o, "start", nullptr);
    for (const Step& step : o.steps) RunStep(t, o, step);
  } catch (const zv::Error& e) {
    if (e.file().empty())
      std::fprintf(stderr, "%s: %s\n", kProg, e.what());
    else
      std::fprintf(stderr, "%s: %s: %s\n", kProg, e.file().c_str(), e.what());
    return kExitError;
  }
  return 0;
}
