// The command line's steps: each runs one command of src/commands on the
// table and prints what it did.
#include "app/cli_steps.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_output.h"
#include "app/json.h"
#include "commands/bound.h"
#include "commands/export.h"
#include "commands/import.h"
#include "commands/moves.h"
#include "commands/optimize.h"
#include "commands/run.h"
#include "commands/tables.h"
#include "io/encoding.h"
#include "io/file_error.h"
#include "io/formats.h"
#include "io/league_file.h"
#include "io/readers.h"
#include "io/rules_file.h"
#include "io/safe_write.h"
#include "model/error.h"
#include "model/evaluate.h"

namespace zv::cli {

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

// The target that names standard output, for the exports of one file.
constexpr const char* kStdoutTarget = "-";
bool ExportsToStandardOutput(const Step& step) {
  return step.name == "export" && step.args.size() == 2 && step.args[1] == kStdoutTarget;
}

namespace {

// Writes one export; stadiums are read from DIR first, as a report does.
void Export(Session& session, zv::Tournament& t, const Options& o, const Step& step) {
  const std::string& name = step.args.at(0);
  const std::string& target = step.args.at(1);
  zv::ExportFormat format = zv::ExportFormat::Csv;
  zv::ExportFormatFromName(name, format);  // checked when the arguments were read
  zv::ReadNotices n;
  std::vector<std::string> files;
  if (ExportsToStandardOutput(step)) {
    WriteData(session.dataFd, zv::ExportText(t, format, o.dir, &n, session.RulesInForce()));  // main refused ics
    files.push_back(target);
  } else {
    files = zv::ExportTable(t, format, target, o.dir, &n, session.RulesInForce());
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

// The best table so far on disk, written whole (a temporary file renamed
// over the last one) in the format of the league's table file, so that a run
// killed at any moment leaves a table OpenTable reads: the first one at
// once, later ones at most every `every` seconds, and the last at the end.
class KeptTable {
 public:
  using Clock = std::chrono::steady_clock;
  KeptTable(std::string path, double every) : path_(std::move(path)), every_(every) {}
  const std::string& Path() const { return path_; }
  void Offer(const zv::Tournament& t) {
    pending_ = zv::FixturesText(t);
    WriteWhenDue();
  }
  void WriteWhenDue() {
    if (pending_.empty() || (written_ && Clock::now() - last_ < std::chrono::duration<double>(every_))) return;
    Write();
  }
  // The search's table at its end; a write that fails is told once.
  void Final(const zv::Tournament& t) {
    pending_ = zv::FixturesText(t);
    Write();
  }

 private:
  void Write() {
    try {
      zv::WriteFileReplacing(path_, pending_);
    } catch (const zv::Error& e) {
      if (!warned_) std::fprintf(stderr, "%s: warning: the best table could not be kept: %s\n", kProg, e.what());
      warned_ = true;
    }
    pending_.clear();
    written_ = true;
    last_ = Clock::now();
  }
  std::string path_;
  double every_;
  std::string pending_;
  bool written_ = false, warned_ = false;
  Clock::time_point last_;
};

// One line on a terminal, rewritten in place: elapsed time, best km, bound,
// gap, and under a team the processes searching (all of them: one that dies
// ends the run). The best tables go to the kept file, when there is one.
class OptimizeProgressLine : public zv::OptimizeHooks {
 public:
  OptimizeProgressLine(bool enabled, zv::BoundBeside& bound, KeptTable* kept = nullptr, int processes = 1)
      : enabled_(enabled), bound_(bound), kept_(kept), processes_(processes) {}
  void Better(const zv::Tournament& t) override {
    if (kept_) kept_->Offer(t);
  }
  void Progress(const zv::OptimizeProgress& p) override {
    if (kept_) kept_->WriteWhenDue();
    if (!enabled_) return;
    const std::optional<double> bound = bound_.Best();
    std::string best = "-", gap = "-";
    if (std::isfinite(p.bestDistance)) {
      best = JsonNumber(p.bestDistance) + " km";
      if (bound && *bound > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f %%", 100 * (p.bestDistance - *bound) / *bound);
        gap = buf;
      }
    }
    const std::string team = processes_ > 1 ? "  " + std::to_string(processes_) + " processes" : "";
    std::fprintf(stderr, "\r%7.1f s  best %s  bound %s km  gap %s%s   ", p.seconds, best.c_str(),
                 bound ? JsonNumber(*bound).c_str() : "-", gap.c_str(), team.c_str());
    std::fflush(stderr);
    shown_ = true;
  }
  void Clear() {
    if (shown_) std::fprintf(stderr, "\r%*s\r", kClearWidth, "");
  }

 private:
  static constexpr int kClearWidth = 79;
  bool enabled_;
  zv::BoundBeside& bound_;
  KeptTable* kept_;
  int processes_;
  bool shown_ = false;
};

// The file a team keeps its best table in, in DIR, unless --keep names one.
constexpr const char* kTeamKeptFile = "melhor-ate-agora.txt";

// Rank 0's words to the others: a search from this table, or the end.
constexpr char kSearchWord = 'S', kDoneWord = 'D';

struct SearchStart {
  double seconds = 0;
  uint32_t randomState = 0;
  uint8_t resuming = 0;
  double savedDistance = 0;
  zv::Table schedule, saved;
};

// The memory each process's share of the beam may take: the machine's half
// shared among the team's processes on it (alone, a search takes at most half).
size_t TeamBeamBytes(const LaunchedTeam& team) {
  size_t bytes = zv::BeamOptions{}.maxBeamBytes;
  const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && page > 0)
    bytes = std::min(bytes, size_t(0.5 * double(pages) * double(page) / double(std::max(1, team.LocalSize()))));
  return bytes;
}

std::string SearchWord(const zv::Tournament& t, double seconds, bool resuming) {
  auto s = std::make_unique<SearchStart>();
  s->seconds = seconds;
  s->randomState = t.RandomState;
  s->resuming = resuming ? 1 : 0;
  s->savedDistance = t.SavedDistance;
  zv::CopyTable(t.Schedule, s->schedule);
  zv::CopyTable(t.SavedSchedule, s->saved);
  std::string word(1, kSearchWord);
  word.append(reinterpret_cast<const char*>(s.get()), sizeof(SearchStart));
  return word;
}

// After a search: its table taken, its report written, its line printed; a
// search that missed its aim (or a report that could not be written) fails
// the command after the later steps.
void FinishOptimize(Session& session, zv::Tournament& t, zv::OptimizeRun& run, const Options& o, std::optional<double> bound,
                    zv::BoundKind kind, const std::string& kept) {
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
  Record r = Measures(t, "optimize", session.rules);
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
  if (session.team) r.Whole("Processes", uint64_t(session.team->Size()));
  if (!kept.empty()) r.File("kept", kept);
  r.Text("StartTime", t.StartTime)
      .Text("EndTime", t.EndTime);
  if (reportError) r.Null("report");
  else r.File("report", report);
  Print(r, o);
  if (reportError) {
    // The searched table stays the current one: the steps after this one
    // still run on it (an export can keep it); the command then fails.
    PrintError(reportError->file(), reportError->what());
    session.failedStep = true;
  }
  // The report is written either way; the exit status says the aim was missed,
  // and which budget ran out: a move budget is no time.
  const std::string given = o.optimize.moves > 0 ? " in the moves given" : " in the time given";
  if (!run.result.feasible)
    throw zv::Error((zv::Is2002(t.league) ? "no table with NI2 = NI3 = 0 was found"
                                          : "no table keeping the league's runs was found") + given);
  if (!run.result.rulesMet) {
    // A conflict among the rules is named as such: no budget would have helped.
    const std::string nr = "NR " + std::to_string(run.result.rulesBroken);
    if (!run.result.rulesConflict.empty())
      throw zv::Error("the rules cannot all be kept: " + run.result.rulesConflict.English() + " (" + nr + ")",
                      zv::JoinPath(o.dir, zv::kRulesFile));
    std::string lines;
    for (const int32_t line : run.result.brokenLines)
      lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    throw zv::Error("no table keeping every rule was found" + given + " (" + nr + ": " +
                        (run.result.brokenLines.size() == 1 ? "line " : "lines ") + lines + ")",
                    zv::JoinPath(o.dir, zv::kRulesFile));
  }
}

// The search, with the league's bound computed beside it, both within the
// one time budget (unless moves are counted instead). A report that cannot be
// written loses nothing: the table is kept, the line printed with
// "report": null and the error told; the later steps run on the table.
void RunOptimize(Session& session, zv::Tournament& t, const Options& o) {
  using Clock = zv::BoundBeside::Clock;
  const Clock::time_point begin = Clock::now();
  // A kept table to start again from: the first search's start.
  const bool resuming = !o.resume.empty() && !session.resumed;
  if (resuming) {
    zv::ReadNotices n;
    zv::OpenTable(t, o.resume, &n);
    ReportNotices(n);
    session.resumed = true;
  }
  zv::CheckSearchDistances(t, zv::JoinPath(o.dir, zv::kTeamsFile));
  // Where the best table so far is kept: as asked, or under a team in DIR.
  const std::string keptPath = !o.keep.empty() ? o.keep : session.team ? zv::JoinPath(o.dir, kTeamKeptFile) : "";
  if (!keptPath.empty()) zv::RefuseLeagueFile(t.league, o.dir, keptPath);
  std::optional<KeptTable> kept;
  if (!keptPath.empty()) kept.emplace(keptPath, o.keepSeconds);
  zv::BoundBeside bound(t, session.RulesInForce(), o.optimize);
  zv::OptimizeOptions options = o.optimize;
  options.rules = session.RulesInForce();
  zv::OptimizeRun run = zv::StartOptimize(options);
  run.search = o.search;
  run.beam.width = o.width;
  run.beam.fromTable = resuming;
  if (session.team) run.beam.maxBeamBytes = TeamBeamBytes(*session.team);
  // The search gets what is left of the budget; the report names the budget asked for.
  if (run.options.moves == 0) run.options.seconds = std::max(0.0, o.optimize.seconds - std::chrono::duration<double>(Clock::now() - begin).count());
  OptimizeProgressLine progress(isatty(STDERR_FILENO), bound, kept ? &*kept : nullptr,
                                session.team ? session.team->Size() : 1);
  if (session.team) {
    // The others start from this table with this budget.
    session.team->Broadcast(SearchWord(t, run.options.seconds, resuming));
    try {
      zv::Search(t, run, progress);
    } catch (const zv::Error&) {
      throw;  // the others met the same refusal before any exchange
    } catch (const std::exception& e) {
      // Mid-search the others wait for this process: end them all.
      std::fprintf(stderr, "%s: process 0: %s\n", kProg, e.what());
      session.team->Abort(kExitError);
    }
  } else {
    zv::Search(t, run, progress);
  }
  progress.Clear();
  if (kept && run.result.feasible) kept->Final(t);
  run.options.seconds = o.optimize.seconds;
  const Clock::time_point until =
      o.optimize.moves > 0 ? Clock::time_point::max()
                           : begin + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(o.optimize.seconds));
  const zv::BoundBeside::Outcome b = bound.Finish(until);
  for (const zv::Message& w : b.warnings) std::fprintf(stderr, "%s: warning: %s\n", kProg, w.English().c_str());
  FinishOptimize(session, t, run, o, b.km, b.kind, keptPath);
}

// A command that replaces the whole table from dir, then the measures.
template <void (*Replace)(zv::Tournament&, const std::string&, zv::ReadNotices*)>
void ReplaceTable(Session& session, zv::Tournament& t, const Options& o, const Step& s) {
  zv::ReadNotices n;
  Replace(t, o.dir, &n);
  ReportNotices(n);
  Print(Measures(t, s.name, session.rules), o);
}

void ManualMove(Session& session, zv::Tournament& t, const Options& o, const Step& s) {
  zv::cli::ApplyManualMove(t, s);
  Print(Measures(t, s.name, session.rules), o);
}

// The steps in the order kStepSyntax names them; each runs one command.
using StepRun = void (*)(Session&, zv::Tournament&, const Options&, const Step&);
struct StepCommand {
  const char* name;
  StepRun run;
};
const StepCommand kStepCommands[] = {
    {"run",
     [](Session& session, zv::Tournament& t, const Options& o, const Step& s) {
       TerminalProgress progress(isatty(STDERR_FILENO));
       const zv::RunResult r = zv::RunStandard(t, o.dir, progress);
       ReportStadiumNotices(r.stadiumNotices);
       Print(Measures(t, s.name, session.rules)
                 .Text("StartTime", t.StartTime)
                 .Text("EndTime", t.EndTime)
                 .File("report", r.report),
             o);
     }},
    {"initial", ReplaceTable<zv::PrepareSolution>},
    {"official", ReplaceTable<zv::LoadOfficialTable>},
    {"table", [](Session&, zv::Tournament& t, const Options& o, const Step&) { PrintTable(t, o.json); }},
    {"clubs", [](Session& session, zv::Tournament& t, const Options& o, const Step&) { PrintClubs(t, o, session.rules); }},
    {"bound",
     [](Session& session, zv::Tournament& t, const Options& o, const Step&) {
       zv::CheckSearchDistances(t, zv::JoinPath(o.dir, zv::kTeamsFile));
       // A league without a bound is told why, naming its folder's league file.
       if (const zv::BoundPlan plan = zv::PlanBound(t.league); !plan.Any())
         throw zv::Error(zv::Message(zv::MessageId::NoBoundFor, plan.none), zv::JoinPath(o.dir, zv::kLeagueFile));
       // On a terminal the root bound shows while the end-aware one is computed.
       const bool terminal = isatty(STDERR_FILENO);
       const zv::LowerBoundResult b = zv::ComputeLeagueBound(
           t, session.RulesInForce(), o.secondsGiven ? o.optimize.seconds : zv::kEndBoundCpuSeconds, nullptr,
           [terminal](double root) {
             if (!terminal) return;
             std::fprintf(stderr, "\rroot bound %s km; computing the end-aware bound...",
                          JsonNumber(root).c_str());
             std::fflush(stderr);
           });
       if (terminal) std::fprintf(stderr, "\r%*s\r", 79, "");
       PrintBound(b, o);
     }},
    {"optimize", [](Session& session, zv::Tournament& t, const Options& o, const Step&) { RunOptimize(session, t, o); }},
    {"swap", ManualMove},
    {"flip", ManualMove},
    {"export", Export},
    {"rules", [](Session& session, zv::Tournament& t, const Options& o, const Step&) { PrintRules(t, o, session.rules); }},
};
static_assert(std::size(kStepCommands) == std::size(zv::cli::kStepSyntax),
              "every step the arguments accept has a command");

}  // namespace

void RunStep(Session& session, zv::Tournament& t, const Options& o, const Step& step) {
  for (const StepCommand& c : kStepCommands)
    if (step.name == c.name) return c.run(session, t, o, step);
}

void EndTeamWork(LaunchedTeam& team) { team.Broadcast(std::string(1, kDoneWord)); }

int FollowSearches(LaunchedTeam& team, const Options& o) {
  auto t = std::make_unique<zv::Tournament>();
  zv::Rules rules;
  std::string failed;  // why DIR could not be read here
  try {
    zv::PrepareSolution(*t, o.dir);
    rules = zv::LoadRulesIfPresent(*t, o.dir);
  } catch (const std::exception& e) {
    failed = e.what();
  }
  zv::OptimizeHooks silent;
  for (;;) {
    const std::string word = team.Broadcast({});
    if (word.empty() || word[0] != kSearchWord) return 0;
    if (!failed.empty() || word.size() != 1 + sizeof(SearchStart)) {
      std::fprintf(stderr, "%s: process %d: %s\n", kProg, team.Rank(),
                   failed.empty() ? "rank 0 runs another build of the program" : failed.c_str());
      team.Abort(kExitError);
    }
    auto start = std::make_unique<SearchStart>();
    std::memcpy(static_cast<void*>(start.get()), word.data() + 1, sizeof(SearchStart));
    zv::CopyTable(start->schedule, t->Schedule);
    zv::CopyTable(start->saved, t->SavedSchedule);
    t->RandomState = start->randomState;
    zv::EvaluateSchedule(*t);
    zv::ComputeObjective(*t, zv::kWeightNI2, zv::kWeightNI3);
    t->SavedDistance = start->savedDistance;
    zv::OptimizeOptions options = o.optimize;
    options.rules = rules.Present ? &rules : nullptr;
    zv::OptimizeRun run = zv::StartOptimize(options);
    run.search = o.search;
    run.beam.width = o.width;
    run.beam.fromTable = start->resuming != 0;
    run.beam.maxBeamBytes = TeamBeamBytes(team);
    run.options.seconds = start->seconds;
    try {
      zv::Search(*t, run, silent);
    } catch (const zv::Error&) {
      // Rank 0 met the same refusal and tells it.
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: process %d: %s\n", kProg, team.Rank(), e.what());
      team.Abort(kExitError);
    }
  }
}

}  // namespace zv::cli
