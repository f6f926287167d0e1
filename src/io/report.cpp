// The report of a run: its file name from the end time, its text, and the
// write that re-reads the stadium list and replaces a report of the same name.
#include "io/report.h"

#include <cstdint>

#include "io/formats.h"
#include "io/readers.h"
#include "io/textfile.h"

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
  std::string out;
  Line(out, "Inicio:  " + t.StartTime);
  Line(out, "Termino: " + t.EndTime);
  Line(out, "FO_temp: " + FloatToStr(t.FO));
  Line(out, "Dist\xE2ncia total percorrida: " + FloatToStr(t.SavedDistance) + "  km");
  Line(out, "NI2: " + std::to_string(t.NI2));
  Line(out, "NI3: " + std::to_string(t.NI3));
  Line(out, "Alfa: " + FloatToStr(kRunAlfa));
  Line(out, "T0: " + std::to_string(static_cast<int64_t>(kRunT0)));
  Line(out, "SAmax: " + std::to_string(kRunSAmax));
  Line(out, std::string(kHeaderRuleLength, '='));
  Line(out, "TABELA DO ZIDIZUZADE DEVIRUZERA");
  Line(out, "");

  for (int round = 1; round <= kRounds; ++round) {
    Line(out, "");
    Line(out, std::string(kRoundRuleLength, '-'));
    Line(out, "Rodada " + std::to_string(round));
    Line(out, "");
    for (int slot = 1; slot <= kSlots; ++slot) {
      const GameSlot& game = t.Schedule[slot][round];
      if (IsEmpty(game)) continue;
      // A side that is no club (a name of the official table that matched
      // nothing) still gets a visible text, and such a host no stadium.
      const int32_t host = HostOf(game);
      const std::string stadium = IsClub(host) ? t.StadiumNames[host] : std::string();
      Line(out, SideName(t, host) + kGameSeparator + SideName(t, GuestOf(game)) + kStadiumGap + stadium);
    }
  }
  return out;
}

std::string WriteReport(Tournament& t, const std::string& dir, const std::tm& clock,
                        ReadNotices* stadiumNotices) {
  const std::string name = ReportFileName(t.EndTime, clock);
  // Read before the report is created: without stadiums no report is written.
  LoadStadiums(t, JoinPath(dir, kStadiumsFile), stadiumNotices);
  WriteFileReplacing(JoinPath(dir, name), ReportText(t));
  return name;
}

}  // namespace zv
