// The report of a run: its file name from the end time, its text, and the
// write that re-reads the stadium list and never replaces a report of the same day.
#include "io/report.h"

#include <cstdint>
#include <cstring>

#include "io/formats.h"
#include "io/readers.h"
#include "io/file_error.h"
#include "io/safe_write.h"
#include "model/league_counts.h"

namespace zv {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kReportPrefix = "tabela";
constexpr const char* kReportSuffix = ".txt";
// Where the two-digit hours, minutes and seconds sit in "HH:MM:SS".
constexpr int kTimeDigitPositions[] = {0, 1, 3, 4, 6, 7};
constexpr size_t kTimeTextLength = 8;
constexpr int kClockFieldLimit = 100;  // two decimal digits

constexpr int kHeaderRuleLength = 31;
constexpr int kRoundRuleLength = 39;
constexpr const char* kGameSeparator = "   X   ";
constexpr const char* kStadiumGap = "           ";  // eleven spaces

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string TwoDigits(int value) {
  if (value < 0 || value >= kClockFieldLimit) value = 0;
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

void Line(std::string& out, const std::string& text) {
  out += text;
  out += kLineEnd;
}

}  // namespace

std::string ReportFileName(const std::string& endTime, const std::tm& clock) {
  std::string digits;
  if (endTime.size() >= kTimeTextLength) {
    for (int pos : kTimeDigitPositions) digits += endTime[static_cast<size_t>(pos)];
    for (char c : digits)
      if (!IsDigit(c)) digits.clear();
  }
  if (digits.empty())
    digits = TwoDigits(clock.tm_hour) + TwoDigits(clock.tm_min) + TwoDigits(clock.tm_sec);
  return kReportPrefix + digits + kReportSuffix;
}

std::string ReportText(const Tournament& t) {
  return ReportText(t, {{{"Alfa", FloatToStr(kRunAlfa)},
                         {"T0", std::to_string(static_cast<int64_t>(kRunT0))},
                         {"SAmax", std::to_string(kRunSAmax)}}});
}

std::string ReportText(const Tournament& t, const ReportParameters& parameters) {
  std::string out;
  Line(out, "Inicio:  " + t.StartTime);
  Line(out, "Termino: " + t.EndTime);
  Line(out, "FO_temp: " + FloatToStr(t.FO));
  Line(out, "Dist\xE2ncia total percorrida: " + FloatToStr(t.SavedDistance) + "  km");
  Line(out, "NI2: " + std::to_string(t.NI2));
  Line(out, "NI3: " + std::to_string(t.NI3));
  // The counts of the rules only some leagues have, where this league has them.
  ForEachLeagueCount(t.league, t,
                     [&](const char* name, int32_t count) { Line(out, std::string(name) + ": " + std::to_string(count)); });
  for (const ReportParameter& p : parameters) Line(out, p.name + ": " + p.value);
  Line(out, std::string(kHeaderRuleLength, '='));
  Line(out, "TABELA DO ZIDIZUZADE DEVIRUZERA");
  Line(out, "");

  for (int round = 1; round <= t.Rounds(); ++round) {
    Line(out, "");
    Line(out, std::string(kRoundRuleLength, '-'));
    Line(out, "Rodada " + std::to_string(round));
    Line(out, "");
    for (int slot = 1; slot <= t.Slots(); ++slot) {
      const GameSlot& game = t.Schedule[slot][round];
      if (IsEmpty(game)) continue;
      // A side that is no club (a name of the official table that matched
      // nothing) still gets a visible text, and such a host no stadium.
      const int32_t host = HostOf(game);
      const std::string stadium = IsLeagueClub(t, host) ? t.StadiumNames[host] : std::string();
      Line(out, SideName(t, host) + kGameSeparator + SideName(t, GuestOf(game)) + kStadiumGap + stadium);
    }
  }
  return out;
}

std::string WriteReport(Tournament& t, const std::string& dir, const std::tm& clock,
                        ReadNotices* stadiumNotices) {
  const std::string name = ReportFileName(t.EndTime, clock);
  const std::string stem = name.substr(0, name.size() - std::strlen(kReportSuffix));
  // Read before the report is created: without stadiums no report is written.
  LoadStadiums(t, FolderFile(dir, kStadiumsFile), stadiumNotices);
  // A report of today with this name ended in this same second (here or in
  // another process) and is kept; one of an earlier day is replaced.
  return WriteNewFile(dir, stem, kReportSuffix, ReportText(t), TakenName::ReplaceFromEarlierDay);
}

bool ReportRenamed(const std::string& name) {
  // The usual name is "tabela" + six digits + ".txt"; only a taken one adds "-N".
  return name.find('-') != std::string::npos;
}

}  // namespace zv
