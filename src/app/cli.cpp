// zuvodevezi-cli: the scriptable twin of the desktop program. It prepares the
// initial table, runs the given steps in order and prints the measures.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/cli_args.h"
#include "app/json.h"
#include "export/club_measures.h"
#include "export/writers.h"
#include "io/encoding.h"
#include "io/formats.h"
#include "io/optimized_report.h"
#include "io/readers.h"
#include "io/rules_file.h"
#include "io/textfile.h"
#include "model/error.h"
#include "model/rules.h"
#include "model/tournament.h"
#include "solver/anneal.h"
#include "solver/bound.h"
#include "solver/optimize.h"
#include "solver/sequences.h"

namespace {

constexpr const char* kProg = "zuvodevezi-cli";
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr const char* kStdoutName = "standard output";

constexpr const char* kUsage =
    "usage: zuvodevezi-cli [--dir DIR] [--json] [--seed N] [--threads K]\n"
    "                      [--seconds S | --moves N] [STEP ...]\n"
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
    "  optimize                       search for the least travel with NI2 = NI3 = 0,\n"
    "                                 write the report otimizada-HHMMSS.txt\n"
    "  clubs                          print each club's km, games, trips, runs, byes\n"
    "  rules                          print the rules of restricoes.txt, each kept or broken\n"
    "  export csv FILE                write the table as CSV, one row per game\n"
    "  export ics DIR                 write one iCalendar file per club into DIR\n"
    "  export robinx FILE             write the table as RobinX (ITC2021) XML\n"
    "Export targets are relative to the working directory, not to DIR.\n"
    "The optimizer's options: --seed N (default 1), --threads K (default: the\n"
    "cores), --seconds S (default 30), --moves N (per thread; replaces the time\n"
    "limit, and makes the result the same for the same seed and threads).\n"
    "After start-up and each step but table, bound, clubs, rules and export it\n"
    "prints the measures (NR, the broken rules, when DIR has restricoes.txt);\n"
    "--json prints every line as one JSON object.\n";

using zv::cli::JsonCp1252;
using zv::cli::JsonNumber;
using zv::cli::JsonString;
using zv::cli::Options;
using zv::cli::Step;

int Usage(const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n%s", kProg, problem.c_str(), kUsage);
  return kExitUsage;
}

// Sends what was printed on its way; a failed write (a full disk, a closed
// terminal) ends the command with a message instead of going unnoticed.
void FlushOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw zv::Error(std::strerror(errno), kStdoutName);
}

// The planner's rules of DIR; NR is shown only when DIR has a rules file.
zv::Rules g_rules;

// ", \"NR\": n" (JSON) or " NR=n" (text) for the current table, or nothing.
std::string RulesMeasure(const zv::Tournament& t, bool json) {
  if (!g_rules.Present) return {};
  const std::string n = std::to_string(zv::CountBroken(t.Schedule, g_rules));
  return json ? ", \"NR\": " + n : " NR=" + n;
}

void PrintMeasures(const zv::Tournament& t, const Options& o, const std::string& step,
                   const zv::RunResult* run) {
  if (o.json) {
    std::string line = "{\"step\": " + JsonString(step) + ", \"FO\": " + JsonNumber(t.FO) +
                       ", \"TotalDistance\": " + JsonNumber(t.TotalDistance) +
                       ", \"NI2\": " + std::to_string(t.NI2) + ", \"NI3\": " + std::to_string(t.NI3) +
                       RulesMeasure(t, true);
    if (run)
      line += ", \"StartTime\": " + JsonString(zv::LocaleToUtf8(t.StartTime)) + ", \"EndTime\": " +
              JsonString(zv::LocaleToUtf8(t.EndTime)) + ", \"report\": " + JsonString(run->report);
    std::printf("%s}\n", line.c_str());
  } else {
    std::printf("%-8s FO=%s TotalDistance=%s NI2=%d NI3=%d%s", step.c_str(), JsonNumber(t.FO).c_str(),
                JsonNumber(t.TotalDistance).c_str(), t.NI2, t.NI3, RulesMeasure(t, false).c_str());
    if (run)
      std::printf(" StartTime=%s EndTime=%s report=%s", t.StartTime.c_str(), t.EndTime.c_str(),
                  run->report.c_str());
    std::printf("\n");
  }
  FlushOutput();
}

// A name for the terminal: UTF-8, with control bytes drawn as their control
// pictures (LF as U+240A, DEL as U+2421) so that a game stays on one line.
std::string Visible(const std::string& cp1252) {
  std::string out;
  for (char c : zv::Cp1252ToUtf8(cp1252)) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      const unsigned picture = b == 0x7F ? 0x2421 : 0x2400 + b;
      out += char(0xE0 | (picture >> 12));
      out += char(0x80 | ((picture >> 6) & 0x3F));
      out += char(0x80 | (picture & 0x3F));
    } else {
      out += c;
    }
  }
  return out;
}

// The table as one JSON object: the rounds in order, each the list of its
// games in slot order; a side that is no club, and its stadium, are null.
void PrintTableJson(const zv::Tournament& t) {
  std::string line = "{\"step\": \"table\", \"rounds\": [";
  for (int k = 1; k <= zv::kRounds; ++k) {
    line += k > 1 ? ", [" : "[";
    bool first = true;
    for (int l = 1; l <= zv::kSlots; ++l) {
      const zv::GameSlot& c = t.Schedule[l][k];
      if (c.TeamA == 0) continue;  // an empty slot, as in the text table
      const int32_t host = zv::HostOf(c);
      const int32_t guest = zv::GuestOf(c);
      line += first ? "{" : ", {";
      first = false;
      line += "\"slot\": " + std::to_string(l);
      line += ", \"host\": " + (zv::IsClub(host) ? JsonCp1252(t.TeamNames[host]) : "null");
      line += ", \"guest\": " + (zv::IsClub(guest) ? JsonCp1252(t.TeamNames[guest]) : "null");
      line += ", \"stadium\": " + (zv::IsClub(host) ? JsonCp1252(t.StadiumNames[host]) : "null") + "}";
    }
    line += "]";
  }
  line += "]}";
  std::printf("%s\n", line.c_str());
}

void PrintTable(const zv::Tournament& t, bool json) {
  if (json) {
    PrintTableJson(t);
  } else {
    for (int k = 1; k <= zv::kRounds; ++k) {
      std::printf("Rodada %d\n", k);
      for (int l = 1; l <= zv::kSlots; ++l) {
        const zv::GameSlot& c = t.Schedule[l][k];
        if (c.TeamA == 0) continue;  // an empty slot, as the windows and the report show it
        std::printf("  Jogo %2d: %s X %s\n", l, Visible(zv::SideName(t, zv::HostOf(c))).c_str(),
                    Visible(zv::SideName(t, zv::GuestOf(c))).c_str());
      }
    }
  }
  FlushOutput();
}

// The bound leaves the table alone, so it prints no measures.
void PrintBound(const zv::LowerBoundResult& b, const Options& o) {
  if (o.json)
    std::printf("{\"step\": \"bound\", \"LowerBound\": %s, \"Seconds\": %s}\n",
                JsonNumber(b.LowerBound).c_str(), JsonNumber(std::round(b.Seconds * 1000) / 1000).c_str());
  else
    std::printf("%-8s LowerBound=%s Seconds=%s\n", "bound", JsonNumber(b.LowerBound).c_str(),
                JsonNumber(std::round(b.Seconds * 1000) / 1000).c_str());
  FlushOutput();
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

// The per-club measures: a text table with a total, or one JSON object.
void PrintClubs(const zv::Tournament& t, const Options& o) {
  zv::ClubMeasures m[zv::kTeams + 1];
  zv::MeasureClubs(t, m);
  std::string line;
  if (o.json) {
    line = "{\"step\": \"clubs\", \"clubs\": [";
    for (int c = 1; c <= zv::kTeams; ++c)
      line += std::string(c > 1 ? ", " : "") + "{\"club\": " +
              JsonString(zv::Cp1252ToUtf8(t.TeamNames[c])) + ", \"km\": " + std::to_string(m[c].km) +
              ", \"home\": " + std::to_string(m[c].home) + ", \"away\": " + std::to_string(m[c].away) +
              ", \"trips\": " + std::to_string(m[c].trips) +
              ", \"longestAwayRun\": " + std::to_string(m[c].longestAwayRun) +
              ", \"NI3\": " + std::to_string(m[c].NI3) + ", \"byes\": " + std::to_string(m[c].byes) +
              (g_rules.Present ? ", \"NR\": " + std::to_string(zv::CountBroken(t.Schedule, g_rules, c)) : "") +
              "}";
    std::printf("%s]}\n", line.c_str());
  } else {
    // Names are padded by characters, not bytes, so that accents keep the columns.
    auto padded = [](const std::string& utf8, size_t width) {
      size_t chars = 0;
      for (unsigned char b : utf8) chars += (b & 0xC0) != 0x80;
      return utf8 + std::string(chars < width ? width - chars : 0, ' ');
    };
    // With a rules file, a last column: the broken rules naming the club.
    std::printf("%s %9s %5s %5s %6s %15s %4s %5s%s\n", padded("club", 16).c_str(), "km", "home", "away",
                "trips", "longestAwayRun", "NI3", "byes", g_rules.Present ? "    NR" : "");
    long long total = 0;
    for (int c = 1; c <= zv::kTeams; ++c) {
      total += m[c].km;
      char nr[16] = "";
      if (g_rules.Present) std::snprintf(nr, sizeof nr, " %5d", zv::CountBroken(t.Schedule, g_rules, c));
      std::printf("%s %9d %5d %5d %6d %15d %4d %5d%s\n",
                  padded(zv::Cp1252ToUtf8(t.TeamNames[c]), 16).c_str(), m[c].km, m[c].home, m[c].away,
                  m[c].trips, m[c].longestAwayRun, m[c].NI3, m[c].byes, nr);
    }
    std::printf("%s %9lld\n", padded("total", 16).c_str(), total);
  }
  FlushOutput();
}

// The planner's rules, each with whether the current table breaks it.
void PrintRules(const zv::Tournament& t, const Options& o) {
  if (o.json) {
    std::string line = "{\"step\": \"rules\", \"NR\": " + std::to_string(zv::CountBroken(t.Schedule, g_rules)) +
                       ", \"rules\": [";
    for (size_t i = 0; i < g_rules.List.size(); ++i) {
      const zv::Rule& r = g_rules.List[i];
      line += std::string(i ? ", " : "") + "{\"line\": " + std::to_string(r.Line) +
              ", \"rule\": " + JsonString(zv::RuleText(t, r)) +
              ", \"broken\": " + (zv::RuleBroken(t.Schedule, r) ? "true" : "false") + "}";
    }
    std::printf("%s]}\n", line.c_str());
  } else if (!g_rules.Present) {
    std::printf("rules    no %s\n", zv::kRulesFile);
  } else {
    for (const zv::Rule& r : g_rules.List)
      std::printf("%-6s line %d: %s\n", zv::RuleBroken(t.Schedule, r) ? "broken" : "kept", r.Line,
                  zv::RuleText(t, r).c_str());
    std::printf("rules    NR=%d\n", zv::CountBroken(t.Schedule, g_rules));
  }
  FlushOutput();
}

// Writes one export; stadiums are read from DIR first, as a report does.
void Export(zv::Tournament& t, const Options& o, const Step& step) {
  const std::string& format = step.args.at(0);
  const std::string& target = step.args.at(1);
  std::vector<std::string> files;
  if (format == "robinx") {
    zv::ExportRobinX(t, target, g_rules.Present ? &g_rules : nullptr);
    files.push_back(target);
  } else {
    zv::ReadNotices n;
    zv::LoadStadiums(t, zv::JoinPath(o.dir, zv::kStadiumsFile), &n);
    ReportNotices(n, "past the 26th (one per club) were ignored");
    if (format == "csv") {
      zv::ExportCsv(t, target, g_rules.Present ? &g_rules : nullptr);
      files.push_back(target);
    } else {
      files = zv::ExportIcs(t, target);
    }
  }
  if (o.json) {
    std::string list;
    for (const std::string& f : files) list += (list.empty() ? "" : ", ") + JsonString(f);
    std::printf("{\"step\": \"export\", \"format\": %s, \"files\": [%s]}\n", JsonString(format).c_str(),
                list.c_str());
  } else {
    std::printf("export   %s: wrote %s\n", format.c_str(),
                format == "ics" ? (std::to_string(files.size()) + " files into " + target).c_str()
                                : target.c_str());
  }
  FlushOutput();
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

// One line on a terminal, rewritten in place: elapsed time, best km, bound, gap.
class OptimizeProgressLine : public zv::OptimizeHooks {
 public:
  OptimizeProgressLine(bool enabled, double bound) : enabled_(enabled), bound_(bound) {}
  void Progress(const zv::OptimizeProgress& p) override {
    if (!enabled_) return;
    std::string best = "-", gap = "-";
    if (std::isfinite(p.bestDistance)) {
      best = JsonNumber(p.bestDistance) + " km";
      if (bound_ > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f %%", 100 * (p.bestDistance - bound_) / bound_);
        gap = buf;
      }
    }
    std::fprintf(stderr, "\r%7.1f s  best %s  bound %s km  gap %s   ", p.seconds, best.c_str(),
                 JsonNumber(bound_).c_str(), gap.c_str());
    std::fflush(stderr);
    shown_ = true;
  }
  void Clear() {
    if (shown_) std::fprintf(stderr, "\r%*s\r", kClearWidth, "");
  }

 private:
  static constexpr int kClearWidth = 79;
  bool enabled_;
  double bound_;
  bool shown_ = false;
};

void RunOptimize(zv::Tournament& t, const Options& o) {
  const double bound = zv::ComputeLowerBound(t, &g_rules).LowerBound;
  t.StartTime = zv::LongTimeString(zv::LocalNow());
  OptimizeProgressLine progress(isatty(STDERR_FILENO), bound);
  zv::OptimizeOptions options;
  options.seed = o.seed;
  options.threads = o.threads;
  options.seconds = o.seconds;
  options.moves = o.moves;
  if (g_rules.Present) options.rules = &g_rules;
  const zv::OptimizeResult r = zv::Optimize(t, options, progress);
  progress.Clear();
  const std::tm now = zv::LocalNow();
  t.EndTime = zv::LongTimeString(now);
  zv::ReadNotices n;
  const std::string report = zv::WriteOptimizedReport(
      t, o.dir, now, zv::OptimizerParameters(r.seed, r.threads, o.moves, o.seconds), &n);
  ReportNotices(n, "past the 26th (one per club) were ignored");
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
  if (o.json) {
    std::printf("{\"step\": \"optimize\", \"FO\": %s, \"TotalDistance\": %s, \"NI2\": %d, "
                "\"NI3\": %d%s, \"LowerBound\": %s, \"Seed\": %llu, \"Threads\": %d, "
                "\"Moves\": %llu, \"Seconds\": %s, \"StartTime\": %s, \"EndTime\": %s, "
                "\"report\": %s}\n",
                JsonNumber(t.FO).c_str(), JsonNumber(t.TotalDistance).c_str(), t.NI2, t.NI3,
                RulesMeasure(t, true).c_str(), JsonNumber(bound).c_str(), static_cast<unsigned long long>(r.seed), r.threads,
                static_cast<unsigned long long>(r.moves), seconds, JsonString(t.StartTime).c_str(),
                JsonString(t.EndTime).c_str(), JsonString(report).c_str());
  } else {
    std::printf("%-8s FO=%s TotalDistance=%s NI2=%d NI3=%d%s LowerBound=%s Seed=%llu Threads=%d "
                "Moves=%llu Seconds=%s StartTime=%s EndTime=%s report=%s\n",
                "optimize", JsonNumber(t.FO).c_str(), JsonNumber(t.TotalDistance).c_str(), t.NI2,
                t.NI3, RulesMeasure(t, false).c_str(), JsonNumber(bound).c_str(), static_cast<unsigned long long>(r.seed),
                r.threads, static_cast<unsigned long long>(r.moves), seconds, t.StartTime.c_str(),
                t.EndTime.c_str(), report.c_str());
  }
  FlushOutput();
}

void RunStep(zv::Tournament& t, const Options& o, const Step& step) {
  if (step.name == "optimize") {
    RunOptimize(t, o);
  } else if (step.name == "run") {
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
  } else if (step.name == "clubs") {
    PrintClubs(t, o);
  } else if (step.name == "rules") {
    PrintRules(t, o);
  } else if (step.name == "export") {
    Export(t, o, step);
  } else if (step.name == "bound") {
    PrintBound(zv::ComputeLowerBound(t, &g_rules), o);
  } else {
    PrintTable(t, o.json);
  }
}

zv::Tournament g_tournament;  // the program's one instance of the shared data

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // Ctrl-C or a kill during a report's write leaves no temporary file behind.
  zv::RemoveTemporaryFilesOnSignals();
  Options o;
  const zv::cli::Parsed parsed = zv::cli::ParseArgs(std::vector<std::string>(argv + 1, argv + argc), o);
  if (parsed.outcome == zv::cli::Outcome::Help) {
    std::fputs(kUsage, stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "%s: %s: %s\n", kProg, kStdoutName, std::strerror(errno));
      return kExitError;
    }
    return 0;
  }
  if (parsed.outcome == zv::cli::Outcome::Usage) return Usage(parsed.problem);
  zv::Tournament& t = g_tournament;
  try {
    zv::ReadNotices n;
    zv::PrepareSolution(t, o.dir, &n);
    ReportNotices(n);
    // Read before any step, so that a bad or contradictory rule stops everything.
    g_rules = zv::LoadRulesIfPresent(t, o.dir);
    PrintMeasures(t, o, "start", nullptr);
    for (const Step& step : o.steps) RunStep(t, o, step);
  } catch (const zv::Error& e) {
    if (e.file().empty())
      std::fprintf(stderr, "%s: %s\n", kProg, e.what());
    else
      std::fprintf(stderr, "%s: %s: %s\n", kProg, e.file().c_str(), e.what());
    return kExitError;
  } catch (const std::exception& e) {
    // Anything else (e.g. memory exhausted) still ends with a message, not an abort.
    std::fprintf(stderr, "%s: %s\n", kProg, e.what());
    return kExitError;
  }
  return 0;
}
