// zuvodevezi-cli: the scriptable twin of the desktop program. It prepares the
// initial table, runs the given steps in order and prints the measures.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_args.h"
#include "app/json.h"
#include "app/record.h"
#include "commands/export.h"
#include "commands/optimize.h"
#include "commands/run.h"
#include "commands/import.h"
#include "commands/tables.h"
#include "io/league_file.h"
#include "solver/bound/league_bound.h"
#include "export/club_measures.h"
#include "io/encoding.h"
#include "io/readers.h"
#include "io/rules_file.h"
#include "io/file_error.h"
#include "io/temp_cleanup.h"
#include "model/error.h"
#include "model/league_counts.h"
#include "model/rules.h"
#include "model/tournament.h"
#include "solver/run2002/anneal.h"
#include "solver/bound/bound.h"
#include "solver/search/optimize.h"

namespace {

constexpr const char* kProg = "zuvodevezi-cli";
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr const char* kStdoutName = "standard output";

constexpr const char* kUsage =
    "usage: zuvodevezi-cli [--dir DIR] [--json] [--seed N] [--threads K]\n"
    "                      [--seconds S | --moves N] [--search beam|anneal]\n"
    "                      [--width W] [STEP ...]\n"
    "       zuvodevezi-cli import robinx FILE.xml DIR [--solution FILE.xml]\n"
    "\n"
    "Reads times.txt from DIR (default: the working directory), builds the\n"
    "initial table, then runs each STEP in order on the same table:\n"
    "  run                            anneal (3300 moves x 638 levels), write the report\n"
    "  initial                        build a new initial table\n"
    "  official                       load Campeonato_2002.txt\n"
    "  swap ROUND1 GAME1 ROUND2 GAME2 exchange two games\n"
    "  flip ROUND GAME                change the venue of one game\n"
    "  table                          print the current table, host first\n"
    "  bound                          print the best proven lower bound on the km\n"
    "                                 of any table with NI2 = NI3 = 0 (the root\n"
    "                                 relaxation's, then the end-aware one's)\n"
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
    "--seconds S also gives bound's end-aware part S seconds (default 55).\n"
    "--search beam|anneal chooses the search; by default the beam search where\n"
    "the league allows it (two turns in one season, away runs up to 3, no rules),\n"
    "else the annealing. --width W gives the beam one search of that width (the\n"
    "same table for the same seed, whatever the threads); without it the width\n"
    "grows until the time is spent.\n"
    "After start-up and each step but table, bound, clubs, rules and export it\n"
    "prints the measures (NR, the broken rules, when DIR has restricoes.txt);\n"
    "--json prints every line as one JSON object.\n";

using zv::cli::JsonCp1252;
using zv::cli::JsonNumber;
using zv::cli::JsonString;
using zv::cli::Options;
using zv::cli::Record;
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

void Print(const Record& r, const Options& o) {
  std::printf("%s\n", r.Line(o.json).c_str());
  FlushOutput();
}

// A step failed in a way that leaves its table usable: the later steps ran,
// and the command ends with status 1.
bool g_failedStep = false;

// The planner's rules of DIR; NR is shown only when DIR has a rules file.
zv::Rules g_rules;

const zv::Rules* RulesInForce() { return g_rules.Present ? &g_rules : nullptr; }

// The measures every step that changes the table prints.
Record Measures(const zv::Tournament& t, const std::string& step) {
  Record r(step);
  r.Number("FO", t.FO).Number("TotalDistance", t.TotalDistance).Whole("NI2", t.NI2).Whole("NI3", t.NI3);
  // The counts of the rules only some leagues have, where the league has them.
  zv::ForEachLeagueCount(t.league, t, [&](const char* name, int32_t count) { r.Whole(name, count); });
  if (g_rules.Present) r.Whole("NR", zv::CountBroken(t.Schedule, g_rules));
  return r;
}

// A name for the terminal: UTF-8, with control bytes drawn as their control
// pictures (LF as U+240A, DEL as U+2421) so that a game stays on one line.
std::string Visible(const std::string& cp1252) { return zv::VisibleUtf8(zv::Cp1252ToUtf8(cp1252)); }

// An error as one line on standard error: the message and file name may hold
// bytes from a file (a NUL, an escape sequence), which are drawn, not sent.
void PrintError(const std::string& file, const std::string& message) {
  std::string line = std::string(kProg) + ": ";
  if (!file.empty()) line += zv::VisibleUtf8(file) + ": ";
  line += zv::VisibleUtf8(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// "import robinx FILE DIR [--solution FILE]": a league folder from an
// instance, before and instead of any start-up.
int RunImport(const std::vector<std::string>& a) {
  std::string solution;
  std::vector<std::string> words;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == "--solution") {
      if (i + 1 >= a.size()) return Usage("--solution needs a file");
      solution = a[++i];
    } else {
      words.push_back(a[i]);
    }
  }
  if (words.size() != 3 || words[0] != "robinx") return Usage("import takes: robinx FILE.xml DIR");
  try {
    const zv::ImportResult r = zv::ImportRobinX(words[1], words[2], solution);
    std::printf("import   robinx: wrote %s (%d clubs, %d rounds%s)\n", zv::VisibleUtf8(words[2]).c_str(), r.clubs,
                r.rounds, solution.empty() ? "" : (", " + std::to_string(r.games) + " games as played").c_str());
    FlushOutput();
  } catch (const zv::Error& e) {
    PrintError(e.file(), e.what());
    return kExitError;
  }
  return 0;
}

// The table as one JSON object: the rounds in order, each the list of its
// games in slot order; a side that is no club, and its stadium, are null.
void PrintTableJson(const zv::Tournament& t) {
  std::string line = "{\"step\": \"table\", \"rounds\": [";
  for (int k = 1; k <= t.Rounds(); ++k) {
    line += k > 1 ? ", [" : "[";
    bool first = true;
    for (int l = 1; l <= t.Slots(); ++l) {
      const zv::GameSlot& c = t.Schedule[l][k];
      if (zv::IsEmpty(c)) continue;  // an empty slot, as in the text table
      const int32_t host = zv::HostOf(c);
      const int32_t guest = zv::GuestOf(c);
      line += first ? "{" : ", {";
      first = false;
      line += "\"slot\": " + std::to_string(l);
      line += ", \"host\": " + (zv::IsLeagueClub(t, host) ? JsonCp1252(t.TeamNames[host]) : "null");
      line += ", \"guest\": " + (zv::IsLeagueClub(t, guest) ? JsonCp1252(t.TeamNames[guest]) : "null");
      line += ", \"stadium\": " + (zv::IsLeagueClub(t, host) ? JsonCp1252(t.StadiumNames[host]) : "null") + "}";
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
    for (int k = 1; k <= t.Rounds(); ++k) {
      std::printf("Rodada %d\n", k);
      for (int l = 1; l <= t.Slots(); ++l) {
        const zv::GameSlot& c = t.Schedule[l][k];
        if (zv::IsEmpty(c)) continue;  // an empty slot, as the windows and the report show it
        std::printf("  Jogo %2d: %s X %s\n", l, Visible(zv::SideName(t, zv::HostOf(c))).c_str(),
                    Visible(zv::SideName(t, zv::GuestOf(c))).c_str());
      }
    }
  }
  FlushOutput();
}

// The bound leaves the table alone, so it prints no measures: the best
// bound proven, the relaxation that proved it, and the root bound beside it.
void PrintBound(const zv::LowerBoundResult& b, const Options& o) {
  Print(Record("bound")
            .Number("LowerBound", b.LowerBound)
            .Text("Bound", zv::BoundKindName(b.Kind))
            .Number("RootBound", b.RootBound)
            .Number("Seconds", std::round(b.Seconds * 1000) / 1000),
        o);
}

// The end-aware bound of an earlier `bound` step of this command, for the
// same distances and rules: it takes most of a minute, and a search after it
// shows its gap against it at once.
struct KnownBound {
  std::vector<std::vector<int32_t>> distance;
  const zv::Rules* rules = nullptr;
  zv::LowerBoundResult bound;
};
std::optional<KnownBound> g_knownBound;

std::vector<std::vector<int32_t>> DistancesOf(const zv::Tournament& t) {
  std::vector<std::vector<int32_t>> d(zv::kTeams, std::vector<int32_t>(zv::kTeams));
  for (int i = 0; i < zv::kTeams; ++i)
    for (int j = 0; j < zv::kTeams; ++j) d[size_t(i)][size_t(j)] = zv::TeamDistance(t, i + 1, j + 1);
  return d;
}

const zv::LowerBoundResult* KnownEndBound(const zv::Tournament& t, const zv::Rules* rules) {
  if (!g_knownBound || g_knownBound->rules != rules || g_knownBound->distance != DistancesOf(t))
    return nullptr;
  return g_knownBound->bound.Kind == zv::BoundKind::SeasonEnd ? &g_knownBound->bound : nullptr;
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
  if (n.missingNames > 0)
    std::fprintf(stderr, "%s: warning: %s: %d club name(s) short of 26; those clubs stay nameless\n",
                 kProg, n.file.c_str(), n.missingNames);
  if (n.droppedLines > 0)
    std::fprintf(stderr, "%s: warning: %s: %d line(s) %s\n", kProg, n.file.c_str(), n.droppedLines,
                 droppedWhat);
  if (n.ShortOfValues())
    std::fprintf(stderr, "%s: warning: %s: the file ends after %d of the %d %s; %s\n", kProg,
                 n.file.c_str(), n.valuesRead, n.valuesExpected,
                 n.valuesAreGames ? "games" : "distances",
                 n.valuesAreGames ? "the other slots stay empty" : "the missing ones are read as 0");
}

void ReportStadiumNotices(const zv::ReadNotices& n) {
  ReportNotices(n, "past the 26th (one per club) were ignored");
}

// The per-club measures: a text table with a total, or one JSON object.
// The columns of the per-club measures: the JSON keys are the text table's heads.
struct ClubColumn {
  const char* name;
  int width;
  int32_t zv::ClubMeasures::*value;
};
constexpr ClubColumn kClubColumns[] = {
    {"km", 9, &zv::ClubMeasures::km},         {"home", 5, &zv::ClubMeasures::home},
    {"away", 5, &zv::ClubMeasures::away},     {"trips", 6, &zv::ClubMeasures::trips},
    {"longestAwayRun", 15, &zv::ClubMeasures::longestAwayRun},
    {"NI3", 4, &zv::ClubMeasures::NI3},       {"byes", 5, &zv::ClubMeasures::byes},
};
// The names' column: as wide as the longest name needs, 16 at least.
size_t ClubNameWidth(const zv::Tournament& t) {
  size_t widest = 15;
  // A Windows-1252 name has as many characters as bytes.
  for (int c = 1; c <= t.Teams(); ++c) widest = std::max(widest, t.TeamNames[c].size());
  return widest + 1;
}
// With a rules file, a last column: the broken rules that name the club.
constexpr int kClubNRWidth = 5;

// A cell of the text table after its blank: right-aligned in its column.
void AppendCell(std::string& out, const std::string& s, int width) {
  out += ' ';
  if (s.size() < size_t(width)) out.append(size_t(width) - s.size(), ' ');
  out += s;
}

// Names are padded by characters, not bytes, so that accents keep the columns.
std::string Padded(const std::string& utf8, size_t width) {
  size_t chars = 0;
  for (unsigned char b : utf8) chars += (b & 0xC0) != 0x80;
  return utf8 + std::string(chars < width ? width - chars : 0, ' ');
}

void PrintClubs(const zv::Tournament& t, const Options& o) {
  zv::ClubMeasures m[zv::kMaxTeams + 1];
  zv::MeasureClubs(t, m);
  std::string out;
  if (o.json) {
    out = "{\"step\": \"clubs\", \"clubs\": [";
    for (int c = 1; c <= t.Teams(); ++c) {
      out += std::string(c > 1 ? ", " : "") + "{\"club\": " + JsonString(zv::Cp1252ToUtf8(t.TeamNames[c]));
      for (const ClubColumn& col : kClubColumns)
        out += ", " + JsonString(col.name) + ": " + std::to_string(m[c].*col.value);
      if (g_rules.Present) out += ", \"NR\": " + std::to_string(zv::CountBroken(t.Schedule, g_rules, c));
      out += "}";
    }
    out += "]}\n";
  } else {
    const size_t nameWidth = ClubNameWidth(t);
    out = Padded("club", nameWidth);
    for (const ClubColumn& col : kClubColumns) AppendCell(out, col.name, col.width);
    if (g_rules.Present) AppendCell(out, "NR", kClubNRWidth);
    out += "\n";
    long long total = 0;
    for (int c = 1; c <= t.Teams(); ++c) {
      total += m[c].km;
      out += Padded(zv::Cp1252ToUtf8(t.TeamNames[c]), nameWidth);
      for (const ClubColumn& col : kClubColumns)
        AppendCell(out, std::to_string(m[c].*col.value), col.width);
      if (g_rules.Present)
        AppendCell(out, std::to_string(zv::CountBroken(t.Schedule, g_rules, c)), kClubNRWidth);
      out += "\n";
    }
    out += Padded("total", nameWidth);
    AppendCell(out, std::to_string(total), kClubColumns[0].width);
    out += "\n";
  }
  std::fputs(out.c_str(), stdout);
  FlushOutput();
}

// The target that names standard output, for the exports of one file.
constexpr const char* kStdoutTarget = "-";
// Where such an export writes: the real standard output, while the program's
// own lines go to standard error (see main); -1 when no export asks for it.
int g_dataFd = -1;

bool ExportsToStandardOutput(const Step& step) {
  return step.name == "export" && step.args.size() == 2 && step.args[1] == kStdoutTarget;
}

void WriteData(const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(g_dataFd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw zv::Error(std::strerror(n < 0 ? errno : ENOSPC), kStdoutName);
    done += size_t(n);
  }
}

// The planner's rules, each with whether the current table breaks it.
void PrintRules(const zv::Tournament& t, const Options& o) {
  std::string out;
  if (o.json) {
    out = "{\"step\": \"rules\", \"NR\": " + std::to_string(zv::CountBroken(t.Schedule, g_rules)) +
          ", \"rules\": [";
    for (size_t i = 0; i < g_rules.List.size(); ++i) {
      const zv::Rule& r = g_rules.List[i];
      out += std::string(i ? ", " : "") + "{\"line\": " + std::to_string(r.Line) +
             ", \"rule\": " + JsonString(zv::RuleText(t, r)) +
             ", \"broken\": " + (zv::RuleBroken(t.Schedule, r) ? "true" : "false") + "}";
    }
    out += "]}\n";
  } else if (!g_rules.Present) {
    out = std::string("rules    no ") + zv::kRulesFile + "\n";
  } else {
    for (const zv::Rule& r : g_rules.List)
      out += std::string(zv::RuleBroken(t.Schedule, r) ? "broken" : "kept  ") + " line " +
             std::to_string(r.Line) + ": " + zv::RuleText(t, r) + "\n";
    out += "rules    NR=" + std::to_string(zv::CountBroken(t.Schedule, g_rules)) + "\n";
  }
  std::fputs(out.c_str(), stdout);
  FlushOutput();
}

// Writes one export; stadiums are read from DIR first, as a report does.
void Export(zv::Tournament& t, const Options& o, const Step& step) {
  const std::string& name = step.args.at(0);
  const std::string& target = step.args.at(1);
  zv::ExportFormat format = zv::ExportFormat::Csv;
  zv::ExportFormatFromName(name, format);  // checked when the arguments were read
  zv::ReadNotices n;
  std::vector<std::string> files;
  if (ExportsToStandardOutput(step)) {
    WriteData(zv::ExportText(t, format, o.dir, &n, RulesInForce()));  // main refused ics
    files.push_back(target);
  } else {
    files = zv::ExportTable(t, format, target, o.dir, &n, RulesInForce());
  }
  ReportStadiumNotices(n);
  Record r("export");
  r.Text("format", name).Files("files", files);
  r.SetText("export   " + name + ": wrote " +
            (format == zv::ExportFormat::Ics ? std::to_string(files.size()) + " files into " + target
                                             : target));
  Print(r, o);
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

// A search gets the end-aware bound beside it from this budget on, as it gets
// the relaxation's venues.
constexpr uint64_t kEndBoundMoves = 10'000'000;
constexpr double kEndBoundSeconds = 10;

// One line on a terminal, rewritten in place: elapsed time, best km, bound, gap.
class OptimizeProgressLine : public zv::OptimizeHooks {
 public:
  OptimizeProgressLine(bool enabled, zv::BoundProcess& bound, zv::BoundProcess* endBound,
                       std::optional<double> known)
      : enabled_(enabled), boundJob_(bound), endJob_(endBound), bound_(known) {}
  void Progress(const zv::OptimizeProgress& p) override {
    if (!enabled_) return;
    // The best bound proven so far: the root one first, the end-aware one after.
    for (zv::BoundProcess* job : {&boundJob_, endJob_}) {
      if (!job || !job->Ready()) continue;
      try {
        const double b = job->Result().LowerBound;
        if (!bound_ || b > *bound_) bound_ = b;
      } catch (const zv::Error&) {
        // told once the search has ended
      }
    }
    std::string best = "-", gap = "-";
    if (std::isfinite(p.bestDistance)) {
      best = JsonNumber(p.bestDistance) + " km";
      if (bound_ && *bound_ > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f %%", 100 * (p.bestDistance - *bound_) / *bound_);
        gap = buf;
      }
    }
    std::fprintf(stderr, "\r%7.1f s  best %s  bound %s km  gap %s   ", p.seconds, best.c_str(),
                 bound_ ? JsonNumber(*bound_).c_str() : "-", gap.c_str());
    std::fflush(stderr);
    shown_ = true;
  }
  void Clear() {
    if (shown_) std::fprintf(stderr, "\r%*s\r", kClearWidth, "");
  }

 private:
  static constexpr int kClearWidth = 79;
  bool enabled_;
  zv::BoundProcess& boundJob_;
  zv::BoundProcess* endJob_;  // null when not computed in this search
  std::optional<double> bound_;
  bool shown_ = false;
};

// After a search: its table taken, its report written, its line printed; a
// search that missed its aim (or a report that could not be written) fails
// the command after the later steps.
void FinishOptimize(zv::Tournament& t, zv::OptimizeRun& run, const Options& o, std::optional<double> bound,
                    zv::BoundKind kind) {
  zv::TakeSearchedTable(t, t, run);
  zv::ReadNotices n;
  std::optional<zv::Error> reportError;
  std::string report;
  try {
    report = zv::WriteSearchReport(t, run, o.dir, &n);
    ReportStadiumNotices(n);
  } catch (const zv::Error& e) {
    reportError = e;
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", run.result.seconds);
  Record r = Measures(t, "optimize");
  if (bound) r.Number("LowerBound", *bound).Text("Bound", zv::BoundKindName(kind));
  else r.Null("LowerBound").Null("Bound");
  r.Whole("Seed", run.result.seed)
      .Whole("Threads", run.result.threads)
      .Whole("Moves", run.result.moves)
      .Formatted("Seconds", seconds);
  if (!zv::Is2002(t.league)) {
    // Which search ran; for the beam, its widest search and its bound tables.
    r.Text("Search", run.usedBeam ? "beam" : "anneal");
    if (run.usedBeam) {
      char tableSeconds[32];
      std::snprintf(tableSeconds, sizeof tableSeconds, "%.3f", run.beamReport.tableSeconds);
      r.Whole("Width", run.beamReport.widest)
          .Whole("Searches", run.beamReport.searches)
          .Formatted("TableSeconds", tableSeconds)
          .Whole("TableBytes", run.beamReport.tableBytes)
          .Text("Annealed", run.beamReport.polished ? "better" : run.beamReport.stalled ? "no better" : "no");
    }
  }
  r.Text("StartTime", t.StartTime)
      .Text("EndTime", t.EndTime);
  if (reportError) r.Null("report");
  else r.File("report", report);
  Print(r, o);
  if (reportError) {
    // The searched table stays the current one: the steps after this one
    // still run on it (an export can keep it); the command then fails.
    PrintError(reportError->file(), reportError->what());
    g_failedStep = true;
  }
  // The report is written either way; the exit status says the aim was missed.
  if (!run.result.feasible)
    throw zv::Error(zv::Is2002(t.league) ? "no table with NI2 = NI3 = 0 was found in the time given"
                                         : "no table keeping the league's runs was found in the time given");
  if (!run.result.rulesMet) {
    // A conflict among the rules is named as such: no budget would have helped.
    const std::string nr = "NR " + std::to_string(run.result.rulesBroken);
    if (!run.result.rulesConflict.empty())
      throw zv::Error("the rules cannot all be kept: " + zv::Cp1252ToUtf8(run.result.rulesConflict) + " (" + nr + ")",
                      zv::JoinPath(o.dir, zv::kRulesFile));
    std::string lines;
    for (const int32_t line : run.result.brokenLines)
      lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    throw zv::Error("no table keeping every rule was found in the time given (" + nr + ": " +
                        (run.result.brokenLines.size() == 1 ? "line " : "lines ") + lines + ")",
                    zv::JoinPath(o.dir, zv::kRulesFile));
  }
}

// The search on another league than 2002, with each club's cheapest trips
// as its bound where the league allows that bound (else the line says null);
// the rest as for 2002.
void RunLeagueOptimize(zv::Tournament& t, const Options& o) {
  zv::OptimizeOptions options = o.optimize;
  options.rules = RulesInForce();
  zv::OptimizeRun run = zv::StartOptimize(options);
  run.search = o.search;
  run.beam.width = o.width;
  zv::OptimizeHooks quiet;
  zv::Search(t, run, quiet);
  const std::optional<double> bound = zv::TripBound(t);
  if (!bound)
    std::fprintf(stderr, "%s: warning: no lower bound is computed yet for %s\n", kProg,
                 zv::WhyNoTripBound(t.league).c_str());
  FinishOptimize(t, run, o, bound, zv::BoundKind::Trips);
}

// The search, with the bound computed beside it in its own process, both
// within the one time budget (unless moves are counted instead). A report
// that cannot be written loses nothing: the table is kept, the line printed
// with "report": null and the error told; the later steps run on the table.
void RunOptimize(zv::Tournament& t, const Options& o) {
  if (!zv::Is2002(t.league)) return RunLeagueOptimize(t, o);
  if (o.search == zv::SearchKind::Beam)
    throw zv::Error("the beam search cannot plan " + zv::WhyNoBeam(t.league, nullptr) + "; use --search anneal");
  using Clock = zv::BoundProcess::Clock;
  const Clock::time_point begin = Clock::now();
  zv::CheckSearchDistances(t, zv::JoinPath(o.dir, zv::kTeamsFile));
  zv::BoundProcess boundJob(t, RulesInForce(), /*lowPriority=*/true);
  // The end-aware bound takes most of a minute of one core: beside a search
  // long enough to pay for it (as the relaxation's venues), unless an
  // earlier `bound` step has it.
  const zv::LowerBoundResult* known = KnownEndBound(t, RulesInForce());
  std::unique_ptr<zv::BoundProcess> endJob;
  if (!known && (o.optimize.moves >= kEndBoundMoves ||
                 (o.optimize.moves == 0 && o.optimize.seconds >= kEndBoundSeconds)))
    endJob = std::make_unique<zv::BoundProcess>(t, RulesInForce(), zv::RelaxationJob::SeasonEnd,
                                                /*lowPriority=*/true);
  zv::OptimizeOptions options = o.optimize;
  options.rules = RulesInForce();
  zv::OptimizeRun run = zv::StartOptimize(options);
  // The search gets what is left of the budget; the report names the budget asked for.
  const double spent = std::chrono::duration<double>(Clock::now() - begin).count();
  if (run.options.moves == 0) run.options.seconds = std::max(0.0, o.optimize.seconds - spent);
  OptimizeProgressLine progress(isatty(STDERR_FILENO), boundJob, endJob.get(),
                               known ? std::optional<double>(known->LowerBound) : std::nullopt);
  zv::Search(t, run, progress);
  progress.Clear();
  run.options.seconds = o.optimize.seconds;

  std::optional<double> bound;
  zv::BoundKind kind = zv::BoundKind::Root;
  const Clock::time_point until =
      o.optimize.moves > 0 ? Clock::time_point::max()
                           : begin + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(o.optimize.seconds));
  if (boundJob.WaitUntil(until)) {
    try {
      bound = boundJob.Result().LowerBound;
    } catch (const zv::Error& e) {
      std::fprintf(stderr, "%s: warning: lower bound: %s\n", kProg, e.what());
    }
  } else {
    boundJob.Stop();
    std::fprintf(stderr, "%s: warning: the lower bound was not known within the time budget\n", kProg);
  }
  // The end-aware bound replaces the root one when proven within the budget;
  // otherwise the root one stands, labelled as such.
  std::optional<double> end;
  if (known) end = known->LowerBound;
  if (endJob && endJob->WaitUntil(until)) {
    try {
      end = endJob->Result().LowerBound;
    } catch (const zv::Error&) {
      // out of time or memory: the root bound stands
    }
  }
  if (endJob) endJob->Stop();
  if (end && (!bound || *end > *bound)) {
    bound = end;
    kind = zv::BoundKind::SeasonEnd;
  }

  FinishOptimize(t, run, o, bound, kind);
}

// A command that replaces the whole table from dir, then the measures.
template <void (*Replace)(zv::Tournament&, const std::string&, zv::ReadNotices*)>
void ReplaceTable(zv::Tournament& t, const Options& o, const Step& s) {
  zv::ReadNotices n;
  Replace(t, o.dir, &n);
  ReportNotices(n);
  Print(Measures(t, s.name), o);
}

void ManualMove(zv::Tournament& t, const Options& o, const Step& s) {
  zv::cli::ApplyManualMove(t, s);
  Print(Measures(t, s.name), o);
}

// The steps in the order kStepSyntax names them; each runs one command.
using StepRun = void (*)(zv::Tournament&, const Options&, const Step&);
struct StepCommand {
  const char* name;
  StepRun run;
};
const StepCommand kStepCommands[] = {
    {"run",
     [](zv::Tournament& t, const Options& o, const Step& s) {
       TerminalProgress progress(isatty(STDERR_FILENO));
       const zv::RunResult r = zv::RunStandard(t, o.dir, progress);
       ReportStadiumNotices(r.stadiumNotices);
       Print(Measures(t, s.name)
                 .Text("StartTime", t.StartTime)
                 .Text("EndTime", t.EndTime)
                 .File("report", r.report),
             o);
     }},
    {"initial", ReplaceTable<zv::PrepareSolution>},
    {"official", ReplaceTable<zv::LoadOfficialTable>},
    {"table", [](zv::Tournament& t, const Options& o, const Step&) { PrintTable(t, o.json); }},
    {"clubs", [](zv::Tournament& t, const Options& o, const Step&) { PrintClubs(t, o); }},
    {"bound",
     [](zv::Tournament& t, const Options& o, const Step&) {
       if (!zv::Is2002(t.league)) {
         const auto begin = std::chrono::steady_clock::now();
         const std::optional<double> trips = zv::TripBound(t);
         if (!trips) throw zv::Error("no lower bound is computed yet for " + zv::WhyNoTripBound(t.league), zv::kLeagueFile);
         zv::LowerBoundResult b;
         b.LowerBound = b.RootBound = *trips;
         b.Kind = zv::BoundKind::Trips;
         b.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
         return PrintBound(b, o);
       }
       zv::CheckSearchDistances(t, zv::JoinPath(o.dir, zv::kTeamsFile));
       // On a terminal the root bound shows while the end-aware one is computed.
       const bool terminal = isatty(STDERR_FILENO);
       const zv::LowerBoundResult b = zv::ComputeBestBound(
           t, RulesInForce(), nullptr, o.secondsGiven ? o.optimize.seconds : zv::kEndBoundCpuSeconds,
           [terminal](double root) {
             if (!terminal) return;
             std::fprintf(stderr, "\rroot bound %s km; computing the end-aware bound...",
                          JsonNumber(root).c_str());
             std::fflush(stderr);
           });
       if (terminal) std::fprintf(stderr, "\r%*s\r", 79, "");
       g_knownBound = KnownBound{DistancesOf(t), RulesInForce(), b};
       PrintBound(b, o);
     }},
    {"optimize", [](zv::Tournament& t, const Options& o, const Step&) { RunOptimize(t, o); }},
    {"swap", ManualMove},
    {"flip", ManualMove},
    {"export", Export},
    {"rules", [](zv::Tournament& t, const Options& o, const Step&) { PrintRules(t, o); }},
};
static_assert(std::size(kStepCommands) == std::size(zv::cli::kStepSyntax),
              "every step the arguments accept has a command");

void RunStep(zv::Tournament& t, const Options& o, const Step& step) {
  for (const StepCommand& c : kStepCommands)
    if (step.name == c.name) return c.run(t, o, step);
}

zv::Tournament g_tournament;  // the program's one instance of the shared data

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // Ctrl-C or a kill during a report's write leaves no temporary file behind.
  zv::RemoveTemporaryFilesOnSignals();
  if (argc >= 2 && std::string(argv[1]) == "import")
    return RunImport(std::vector<std::string>(argv + 2, argv + argc));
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
  for (const Step& step : o.steps)
    if (ExportsToStandardOutput(step) && step.args[0] == "ics")
      return Usage("export ics writes a folder of files, not standard output ('-')");
  for (const Step& step : o.steps)
    if (ExportsToStandardOutput(step)) {
      // Standard output carries the exported bytes alone; the lines the
      // command prints go to standard error instead.
      std::fflush(stdout);
      g_dataFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
      if (g_dataFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fprintf(stderr, "%s: %s: %s\n", kProg, kStdoutName, std::strerror(errno));
        return kExitError;
      }
      break;
    }
  zv::Tournament& t = g_tournament;
  try {
    zv::ReadNotices n;
    zv::PrepareSolution(t, o.dir, &n);
    ReportNotices(n);
    // Read before any step, so that a bad or contradictory rule stops everything.
    g_rules = zv::LoadRulesIfPresent(t, o.dir);
    Print(Measures(t, "start"), o);
    for (const Step& step : o.steps) RunStep(t, o, step);
  } catch (const zv::Error& e) {
    PrintError(e.file(), e.what());
    return kExitError;
  } catch (const std::exception& e) {
    // Anything else (e.g. memory exhausted) still ends with a message, not an abort.
    std::fprintf(stderr, "%s: %s\n", kProg, e.what());
    return kExitError;
  }
  return g_failedStep ? kExitError : 0;
}
