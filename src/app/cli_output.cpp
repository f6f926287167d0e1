// The command line's output: the lines it prints, its tables and messages.
#include "app/cli_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/json.h"
#include "export/club_measures.h"
#include "io/encoding.h"
#include "io/rules_file.h"
#include "model/error.h"
#include "model/league_counts.h"

namespace zv::cli {

const char* const kUsage =
    "usage: zuvodevezi-cli [--dir DIR] [--json] [--seed N] [--threads K]\n"
    "                      [--seconds S | --moves N] [--search beam|anneal]\n"
    "                      [--width W] [--resume FILE] [--keep FILE]\n"
    "                      [--keep-every S] [STEP ...]\n"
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
    "--resume FILE starts the first optimize from the table in FILE (a table\n"
    "kept by --keep): the beam must beat its km, the annealing starts from it.\n"
    "--keep FILE writes the best table so far to FILE, whole, every 60 s (or\n"
    "--keep-every S) and at the end, in the format of the league's table file.\n"
    "Under mpirun (or srun) the processes search as one: rank 0 alone prints\n"
    "and writes, and keeps the best table in DIR/melhor-ate-agora.txt unless\n"
    "--keep names another file.\n"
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

// The measures every step that changes the table prints.
Record Measures(const zv::Tournament& t, const std::string& step, const zv::Rules& rules) {
  Record r(step);
  r.Number("FO", t.FO).Number("TotalDistance", t.TotalDistance).Whole("NI2", t.NI2).Whole("NI3", t.NI3);
  // The counts of the rules only some leagues have, where the league has them.
  zv::ForEachLeagueCount(t.league, t, [&](const char* name, int32_t count) { r.Whole(name, count); });
  if (rules.Present) r.Whole("NR", zv::CountBroken(t.Schedule, rules));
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

// Tells the user what a reader noticed: misspelt names, dropped lines, LF-only files.
void ReportNotices(const zv::ReadNotices& n, const char* droppedWhat) {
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

void PrintClubs(const zv::Tournament& t, const Options& o, const zv::Rules& rules) {
  zv::ClubMeasures m[zv::kMaxTeams + 1];
  zv::MeasureClubs(t, m);
  std::string out;
  if (o.json) {
    out = "{\"step\": \"clubs\", \"clubs\": [";
    for (int c = 1; c <= t.Teams(); ++c) {
      out += std::string(c > 1 ? ", " : "") + "{\"club\": " + JsonString(zv::Cp1252ToUtf8(t.TeamNames[c]));
      for (const ClubColumn& col : kClubColumns)
        out += ", " + JsonString(col.name) + ": " + std::to_string(m[c].*col.value);
      if (rules.Present) out += ", \"NR\": " + std::to_string(zv::CountBroken(t.Schedule, rules, c));
      out += "}";
    }
    out += "]}\n";
  } else {
    const size_t nameWidth = ClubNameWidth(t);
    out = Padded("club", nameWidth);
    for (const ClubColumn& col : kClubColumns) AppendCell(out, col.name, col.width);
    if (rules.Present) AppendCell(out, "NR", kClubNRWidth);
    out += "\n";
    long long total = 0;
    for (int c = 1; c <= t.Teams(); ++c) {
      total += m[c].km;
      out += Padded(zv::Cp1252ToUtf8(t.TeamNames[c]), nameWidth);
      for (const ClubColumn& col : kClubColumns)
        AppendCell(out, std::to_string(m[c].*col.value), col.width);
      if (rules.Present)
        AppendCell(out, std::to_string(zv::CountBroken(t.Schedule, rules, c)), kClubNRWidth);
      out += "\n";
    }
    out += Padded("total", nameWidth);
    AppendCell(out, std::to_string(total), kClubColumns[0].width);
    out += "\n";
  }
  std::fputs(out.c_str(), stdout);
  FlushOutput();
}

// Writes an export's bytes to fd whole; a failed write names standard output.
void WriteData(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw zv::Error(std::strerror(n < 0 ? errno : ENOSPC), kStdoutName);
    done += size_t(n);
  }
}

// The planner's rules, each with whether the current table breaks it.
void PrintRules(const zv::Tournament& t, const Options& o, const zv::Rules& rules) {
  std::string out;
  if (o.json) {
    out = "{\"step\": \"rules\", \"NR\": " + std::to_string(zv::CountBroken(t.Schedule, rules)) +
          ", \"rules\": [";
    for (size_t i = 0; i < rules.List.size(); ++i) {
      const zv::Rule& r = rules.List[i];
      out += std::string(i ? ", " : "") + "{\"line\": " + std::to_string(r.Line) +
             ", \"rule\": " + JsonString(zv::RuleText(t, r)) +
             ", \"broken\": " + (zv::RuleBroken(t.Schedule, r) ? "true" : "false") + "}";
    }
    out += "]}\n";
  } else if (!rules.Present) {
    out = std::string("rules    no ") + zv::kRulesFile + "\n";
  } else {
    for (const zv::Rule& r : rules.List)
      out += std::string(zv::RuleBroken(t.Schedule, r) ? "broken" : "kept  ") + " line " +
             std::to_string(r.Line) + ": " + zv::RuleText(t, r) + "\n";
    out += "rules    NR=" + std::to_string(zv::CountBroken(t.Schedule, rules)) + "\n";
  }
  std::fputs(out.c_str(), stdout);
  FlushOutput();
}

}  // namespace zv::cli
