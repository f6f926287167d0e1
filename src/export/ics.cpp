// The clubs' calendars: one iCalendar file per club (RFC 5545), one all-day
// event per game on its round's date (2002's, or the league's round dates).
// A calendar program that imported them updates a moved game: its UID stays,
// its SEQUENCE grows over the calendar the folder already holds.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "export/club_measures.h"
#include "export/facts_2002.h"
#include "export/text_formats.h"
#include "export/writers.h"
#include "io/encoding.h"
#include "io/file_error.h"
#include "io/safe_write.h"
#include "model/error.h"

namespace zv {

namespace {

// "2002-08-10" to "20020810".
std::string IcsDate(const std::string& iso) {
  std::string d;
  for (char c : iso)
    if (c != '-') d += c;
  return d;
}

// The day after an ISO date, for an all-day event's exclusive end.
std::string NextDay(const std::string& iso) {
  int y = 0, m = 0, d = 0;
  if (std::sscanf(iso.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return iso;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  const int inMonth = kDays[m - 1] + (m == 2 && leap ? 1 : 0);
  if (++d > inMonth) {
    d = 1;
    if (++m > 12) {
      m = 1;
      ++y;
    }
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

constexpr size_t kMaxSlug = 100;  // of a club's name in its calendar's file name

std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// What a calendar already written says of a game, by its UID.
struct PastEvent {
  std::string start, summary, location;
  long sequence = 0;
};

// The events of the calendar at path, when there is one the program wrote;
// anything else (no file, a file of another program's) gives none.
std::map<std::string, PastEvent> PastCalendar(const std::string& path) {
  std::map<std::string, PastEvent> events;
  std::error_code ec;
  constexpr std::uintmax_t kMostBytes = 8 << 20;  // far more than a season's calendar
  if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > kMostBytes) return events;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Unfolded: a line break followed by a blank continues the line.
  std::string text = bytes.str(), unfolded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\r\n ") == 0 || text.compare(i, 3, "\r\n\t") == 0) {
      i += 2;
      continue;
    }
    unfolded += text[i];
  }
  std::istringstream lines(unfolded);
  std::string line, uid;
  PastEvent event;
  const auto value = [&](const char* name, std::string& into) {
    const size_t n = std::char_traits<char>::length(name);
    if (line.compare(0, n, name) == 0) into = line.substr(n);
  };
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "BEGIN:VEVENT") {
      uid.clear();
      event = PastEvent{};
    } else if (line == "END:VEVENT") {
      if (!uid.empty()) events[uid] = event;
    } else {
      value("UID:", uid);
      value("DTSTART;VALUE=DATE:", event.start);
      value("SUMMARY:", event.summary);
      value("LOCATION:", event.location);
      std::string sequence;
      value("SEQUENCE:", sequence);
      if (!sequence.empty() && sequence.size() < 10 && sequence.find_first_not_of("0123456789") == std::string::npos)
        event.sequence = std::stol(sequence);
    }
  }
  return events;
}

// The turn a game belongs to: the half of the season where the league has
// halves, else (one season, each pair once at each ground) its ground.
int Turn(const Tournament& t, int round, int32_t host, int32_t lower) {
  const League& l = t.league;
  if (l.Turns == 1) return 1;
  if (!l.OneSeason()) return round <= t.Rounds() / 2 ? 1 : 2;
  return host == lower ? 1 : 2;
}

std::string Stamp(std::time_t written) {
  std::tm utc{};
  gmtime_r(&written, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

std::string Calendar(const Tournament& t, int32_t club, const std::string& stamp,
                     const std::map<std::string, PastEvent>& past) {
  std::string out;
  auto line = [&](const std::string& l) { out += IcsFold(l); };
  line("BEGIN:VCALENDAR");
  line("VERSION:2.0");
  const bool y2002 = Has2002Facts(t.league);
  line(y2002 ? "PRODID:-//Zuvodevezi//Tabela do campeonato 2002//PT" : "PRODID:-//Zuvodevezi//Tabela da liga//PT");
  // A game's UID names its league, season, pair and turn: where it is
  // played and when may change, the UID does not.
  const std::string season = y2002 ? "2002" : RoundDateOf(t, 1).substr(0, 4);
  const std::string league = y2002 ? "campeonato" : AsciiSlug(t.league.Name.empty() ? "liga" : t.league.Name);
  line("CALSCALE:GREGORIAN");
  line("X-WR-CALNAME:" + IcsText(ClubName(t, club)));
  std::set<std::string> uids;
  for (const Visit& v : ClubGames(t, club)) {
    const GameSlot& c = t.Schedule[v.slot][v.round];
    const int32_t host = VenueOf(c), guest = GuestOf(c);
    const int32_t lower = std::min(host, guest), higher = std::max(host, guest);
    const std::string date = RoundDateOf(t, v.round);
    const std::string hostName = ClubName(t, host), guestName = ClubName(t, guest);
    // The same game has the same UID in both clubs' calendars, which list
    // their games in the same order: a pair met more often than its turns
    // (a hand-made table) numbers the later meetings on.
    const std::string pairUid = season + "-" + league.substr(0, kMaxSlug) + "-" + TwoDigits(lower) + "-" +
                                AsciiSlug(ClubName(t, lower)).substr(0, kMaxSlug) + "-x-" + TwoDigits(higher) + "-" +
                                AsciiSlug(ClubName(t, higher)).substr(0, kMaxSlug);
    int turn = Turn(t, v.round, host, lower);
    std::string uid;
    for (int tries = 0;; ++tries) {
      uid = pairUid + "-t" + std::to_string(turn) + "@zuvodevezi";
      if (uids.insert(uid).second) break;
      turn = tries == 0 && t.league.Turns == 2 ? 3 - turn : turn + 1;
    }
    const std::string summary = IcsText(hostName + " x " + guestName);
    const std::string location = IsLeagueClub(t, host) && !t.StadiumNames[host].empty()
                                     ? IcsText(Cp1252ToUtf8(t.StadiumNames[host]))
                                     : std::string();
    long sequence = 0;
    if (const auto was = past.find(uid); was != past.end()) {
      const PastEvent& p = was->second;
      sequence = p.sequence + (p.start != IcsDate(date) || p.summary != summary || p.location != location);
    }
    line("BEGIN:VEVENT");
    line("UID:" + uid);
    line("DTSTAMP:" + stamp);
    line("SEQUENCE:" + std::to_string(sequence));
    line("DTSTART;VALUE=DATE:" + IcsDate(date));
    line("DTEND;VALUE=DATE:" + IcsDate(NextDay(date)));
    line("SUMMARY:" + summary);
    if (!location.empty()) line("LOCATION:" + location);
    line("DESCRIPTION:" + IcsText("Rodada " + std::to_string(v.round) + ", jogo " +
                                  std::to_string(v.slot)));
    line("END:VEVENT");
  }
  line("END:VCALENDAR");
  return out;
}

// Every round with a game needs its date.
void CheckRoundDates(const Tournament& t) {
  for (int k = 1; k <= t.Rounds(); ++k)
    for (int l = 1; l <= t.Slots(); ++l)
      if (!IsEmpty(t.Schedule[l][k]) && RoundDateOf(t, k).empty())
        throw Error(Message(MessageId::NoDateForRound, k));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> IcsCalendars(const Tournament& t, const std::string& dir,
                                                              std::time_t written) {
  CheckRoundDates(t);
  const std::string stamp = Stamp(written ? written : std::time(nullptr));
  std::vector<std::pair<std::string, std::string>> calendars;
  for (int32_t club = 1; club <= t.Teams(); ++club) {
    if (t.TeamNames[club].empty() && ClubGames(t, club).empty()) continue;  // no such club
    // The number keeps names that slug alike apart and the files in club order.
    // Cut so that a long club name still gives a name the system takes.
    const std::string name =
        TwoDigits(club) + "-" + AsciiSlug(ClubName(t, club)).substr(0, kMaxSlug) + ".ics";
    const std::string path = JoinPath(dir, name);
    calendars.emplace_back(path, Calendar(t, club, stamp, PastCalendar(path)));
  }
  return calendars;
}

std::vector<std::string> ExportIcs(const Tournament& t, const std::string& dir, std::time_t written) {
  CheckRoundDates(t);
  // An empty name is no folder, not the working directory.
  if (dir.empty()) throw Error(FileErrorText(ENOENT), "''");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    // A file where the folder should be: said as it is, not as a denied
    // access; a FIFO, device or socket there is no file at all.
    if (ec.value() == EEXIST || ec.value() == ENOTDIR) {
      struct stat st {};
      if (::stat(dir.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        throw Error(Message(MessageId::NotRegularFile), dir);
      throw Error(Message(MessageId::CalendarsNeedFolder), dir);
    }
    throw Error(FileErrorText(ec.value()), dir);
  }
  const std::vector<std::pair<std::string, std::string>> calendars = IcsCalendars(t, dir, written);
  std::vector<std::string> files;
  for (const auto& c : calendars) files.push_back(c.first);
  // The calendars are one set: the folder holds the old ones or the new ones.
  WriteFilesReplacing(calendars);
  return files;
}

}  // namespace zv
