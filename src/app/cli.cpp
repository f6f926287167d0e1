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

#include "io/encoding.h"
#include "io/formats.h"
#include "io/integer.h"
#include "io/readers.h"
#include "io/textfile.h"
#include "model/error.h"
#include "model/tournament.h"
#include "solver/anneal.h"
#include "solver/moves.h"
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
    "After start-up and each step but table it prints the measures;\n"
    "--json prints them as one JSON object per line.\n";

struct Step {
  std::string name;
  std::vector<std::string> args;  // the numbers as typed
};

struct Options {
  std::string dir = ".";
  bool json = false;
  std::vector<Step> steps;
};

int Usage(const char* problem) {
  std::fprintf(stderr, "%s: %s\n%s", kProg, problem, kUsage);
  return kExitUsage;
}

// Whole values print as plain integers, others in the shortest exact form.
std::string JsonNumber(double v) {
  char buf[64];
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e18) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
  }
  if (!std::isfinite(v)) return "null";
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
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

// Tells the user what a reader noticed: misspelt names, dropped lines, LF-only files.
void ReportNotices(const zv::ReadNotices& n) {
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
    std::fprintf(stderr, "%s: warning: %s: %d line(s) beyond the table were dropped\n", kProg,
                 n.file.c_str(), n.droppedLines);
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

bool ParseArgs(int argc, char** argv, Options& o, int& exitCode) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& s = a[i];
    if (s == "--help" || s == "-h") {
      std::fputs(kUsage, stdout);
      exitCode = 0;
      return false;
    }
    if (s == "--json") {
      o.json = true;
    } else if (s == "--dir") {
      if (i + 1 >= a.size()) return exitCode = Usage("--dir needs a directory"), false;
      o.dir = a[++i];
    } else if (s.rfind("--dir=", 0) == 0) {
      o.dir = s.substr(6);
    } else if (s == "run" || s == "initial" || s == "official" || s == "table") {
      o.steps.push_back({s, {}});
    } else if (s == "swap" || s == "flip") {
      const size_t n = s == "swap" ? 4 : 2;
      if (a.size() - 1 - i < n)
        return exitCode = Usage((s + " needs " + std::to_string(n) + " numbers").c_str()), false;
      o.steps.push_back({s, std::vector<std::string>(a.begin() + i + 1, a.begin() + i + 1 + n)});
      i += n;
    } else {
      return exitCode = Usage(("unknown argument '" + s + "'").c_str()), false;
    }
  }
  return true;
}

void RunStep(zv::Tournament& t, const Options& o, const Step& step) {
  if (step.name == "run") {
    t.StartTime = zv::LongTimeString(zv::LocalNow());
    TerminalProgress progress(isatty(STDERR_FILENO));
    const zv::RunResult r =
        zv::RunAnnealing(t, zv::kRunSAmax, zv::kRunAlfa, zv::kRunT0, o.dir, progress);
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
  } else if (step.name == "swap") {
    // Each number is converted before the next is looked at, as the boxes do.
    const int32_t round1 = zv::StrToInt(step.args[0]);
    const int32_t game1 = zv::StrToInt(step.args[1]);
    const int32_t round2 = zv::StrToInt(step.args[2]);
    const int32_t game2 = zv::StrToInt(step.args[3]);
    zv::SwapGames(t, game1, round1, game2, round2);
    PrintMeasures(t, o, step.name, nullptr);
  } else if (step.name == "flip") {
    const int32_t round = zv::StrToInt(step.args[0]);
    const int32_t game = zv::StrToInt(step.args[1]);
    zv::FlipVenue(t, game, round);
    PrintMeasures(t, o, step.name, nullptr);
  } else {
    PrintTable(t);
  }
}

zv::Tournament g_tournament;  // the program's one instance of the shared data

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  Options o;
  int exitCode = 0;
  if (!ParseArgs(argc, argv, o, exitCode)) return exitCode;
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
