// The export writers with any club and stadium names (the input's lines, in
// Windows-1252): the CSV parses back to 9 fields a row, the RobinX XML to
// well-formed tags with 26 teams, every calendar file has a name the system
// takes and lines of at most 75 octets; everything written is valid UTF-8.
// The table is the official one's first round (every club plays), the same
// games at the other grounds in the last round, and a game with a side that
// is no club: each name and each stadium is written in every place the
// whole table puts it, for a twelfth of the games. The calendars are checked
// as made in memory; one input in kWriteEvery also writes them, and the
// folder then holds exactly those bytes.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/tables.h"
#include "export/writers.h"
#include "fuzz_util.h"
#include "io/readers.h"

using namespace zv;

namespace {

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = s[i];
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// RFC 4180 records: fields per record.
std::vector<size_t> CsvRecords(const std::string& s) {
  std::vector<size_t> records;
  size_t fields = 1, i = 0;
  while (i < s.size()) {
    if (s[i] == '"') {
      for (++i;; ++i) {
        if (i >= s.size()) fuzz::Fault("an open quote in the CSV");
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') ++i;
          else break;
        }
      }
      ++i;
      if (i < s.size() && s[i] != ',' && s[i] != '\r') fuzz::Fault("bytes after a quoted CSV field");
      continue;
    }
    if (s[i] == ',') {
      ++fields;
    } else if (s[i] == '\r') {
      if (i + 1 >= s.size() || s[i + 1] != '\n') fuzz::Fault("a CSV record without CR LF");
      records.push_back(fields);
      fields = 1;
      ++i;
    } else if (s[i] == '\n' || s[i] == '"') {
      fuzz::Fault("a bare LF or quote in an unquoted CSV field");
    }
    ++i;
  }
  if (s.size() < 2 || s.compare(s.size() - 2, 2, "\r\n") != 0) fuzz::Fault("the CSV does not end in CR LF");
  return records;
}

// Tags close, attribute values hold no '<' and references are entities; the
// counts of the elements team and ScheduledMatch.
struct XmlCounts {
  int teams = 0, games = 0;
};

XmlCounts XmlCheck(const std::string& s) {
  XmlCounts count;
  bool inTag = false, inValue = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n' && c != '\t')
      fuzz::Fault("a control byte in the XML");
    if (c == '&') {
      const size_t semi = s.find(';', i);
      if (semi == std::string::npos || semi - i > 6) fuzz::Fault("a bare '&' in the XML");
    }
    if (inValue) {
      if (c == '<') fuzz::Fault("a '<' in an XML attribute");
      if (c == '"') inValue = false;
    } else if (inTag) {
      if (c == '"') inValue = true;
      else if (c == '<') fuzz::Fault("a '<' inside an XML tag");
      else if (c == '>') inTag = false;
    } else if (c == '<') {
      inTag = true;
      if (s.compare(i + 1, 5, "team ") == 0) ++count.teams;
      else if (s.compare(i + 1, 15, "ScheduledMatch ") == 0) ++count.games;
    }
  }
  if (inTag) fuzz::Fault("an XML tag left open");
  return count;
}

constexpr int kWriteEvery = 16;
constexpr std::time_t kWritten = 1028937600;  // 2002-08-10, as DTSTAMP

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto t = std::make_unique<Tournament>(fuzz::OfficialTournament());
  for (int l = 1; l <= kSlots; ++l) {
    for (int k = 2; k < kRounds; ++k) t->Schedule[l][k] = GameSlot{};
    t->Schedule[l][kRounds] = Flipped(t->Schedule[l][1]);  // the guest at home
  }
  t->Schedule[1][2] = GameSlot{0, 5};  // a side that is no club
  // Line by line: 26 club names, then 26 stadiums; missing ones stay as shipped.
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t pos = 0;
  for (int i = 1; i <= 2 * kTeams && pos <= text.size(); ++i) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    (i <= kTeams ? t->TeamNames[i] : t->StadiumNames[i - kTeams]) = text.substr(pos, end - pos);
    pos = end + 1;
  }

  const std::string csv = CsvText(*t);
  if (!ValidUtf8(csv)) fuzz::Fault("the CSV is not UTF-8");
  const std::vector<size_t> records = CsvRecords(csv);
  for (size_t r : records)
    if (r != 9) fuzz::Fault("a CSV record without 9 fields");

  const std::string xml = RobinXText(*t);
  if (!ValidUtf8(xml)) fuzz::Fault("the RobinX file is not UTF-8");
  const XmlCounts counts = XmlCheck(xml);
  if (counts.teams != kTeams) fuzz::Fault("the RobinX file does not hold 26 teams");
  if (counts.games != int(records.size()) - 2)  // header and the no-club game
    fuzz::Fault("the RobinX games differ from the CSV rows");

  const std::string dir = fuzz::InScratch("ics");
  const std::vector<std::pair<std::string, std::string>> calendars = IcsCalendars(*t, dir, kWritten);
  if (calendars.size() != size_t(kTeams)) fuzz::Fault("not one calendar per club");
  for (const auto& [f, ics] : calendars) {
    if (f.compare(0, dir.size() + 1, dir + "/") != 0 || f.find('/', dir.size() + 1) != std::string::npos)
      fuzz::Fault("a calendar outside its folder");
    if (f.size() - dir.size() - 1 > 255) fuzz::Fault("a calendar's name is too long");
    if (!ValidUtf8(ics)) fuzz::Fault("a calendar is not UTF-8");
    for (size_t at = 0, end; at < ics.size(); at = end + 2) {
      end = ics.find("\r\n", at);
      if (end == std::string::npos) fuzz::Fault("a calendar line without CR LF");
      if (end - at > 75) fuzz::Fault("a calendar line longer than 75 octets");
      if (!ValidUtf8(std::string_view(ics).substr(at, end - at))) fuzz::Fault("a folded line splits a character");
    }
  }

  if (fuzz::Hash(data, size) % kWriteEvery == 0) {
    const std::vector<std::string> files = ExportIcs(*t, dir, kWritten);
    if (files.size() != calendars.size() || fuzz::CountEntries(dir) != int(files.size()))
      fuzz::Fault("the folder does not hold the calendars alone");
    for (size_t i = 0; i < files.size(); ++i) {
      if (files[i] != calendars[i].first || fuzz::Slurp(files[i]) != calendars[i].second)
        fuzz::Fault("a calendar written differs from the one made");
      std::remove(files[i].c_str());
    }
  }
  return 0;
}
