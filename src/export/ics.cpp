// The clubs' calendars: one iCalendar file per club (RFC 5545), one all-day
// event per game on its round's date (2002's, or the league's round dates);
// the output depends on the table only.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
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

std::string Calendar(const Tournament& t, int32_t club) {
  std::string out;
  auto line = [&](const std::string& l) { out += IcsFold(l); };
  line("BEGIN:VCALENDAR");
  line("VERSION:2.0");
  const bool y2002 = Is2002(t.league);
  line(y2002 ? "PRODID:-//Zuvodevezi//Tabela do campeonato 2002//PT" : "PRODID:-//Zuvodevezi//Tabela da liga//PT");
  // A game's UID starts with its season's year.
  const std::string season = y2002 ? "2002" : RoundDateOf(t, 1).substr(0, 4);
  line("CALSCALE:GREGORIAN");
  line("X-WR-CALNAME:" + IcsText(ClubName(t, club)));
  for (const Visit& v : ClubGames(t, club)) {
    const GameSlot& c = t.Schedule[v.slot][v.round];
    const int32_t host = VenueOf(c), guest = GuestOf(c);
    const std::string date = RoundDateOf(t, v.round);
    const std::string hostName = ClubName(t, host), guestName = ClubName(t, guest);
    line("BEGIN:VEVENT");
    // The same game has the same UID in both clubs' calendars.
    line("UID:" + season + "-r" + TwoDigits(v.round) + "-j" + TwoDigits(v.slot) + "-" + AsciiSlug(hostName) +
         "-x-" + AsciiSlug(guestName) + "@zuvodevezi");
    line("DTSTAMP:" + IcsDate(date) + "T000000Z");
    line("DTSTART;VALUE=DATE:" + IcsDate(date));
    line("DTEND;VALUE=DATE:" + IcsDate(NextDay(date)));
    line("SUMMARY:" + IcsText(hostName + " x " + guestName));
    if (IsLeagueClub(t, host) && !t.StadiumNames[host].empty())
      line("LOCATION:" + IcsText(Cp1252ToUtf8(t.StadiumNames[host])));
    line("DESCRIPTION:" + IcsText("Rodada " + std::to_string(v.round) + ", jogo " +
                                  std::to_string(v.slot)));
    line("END:VEVENT");
  }
  line("END:VCALENDAR");
  return out;
}

}  // namespace

std::vector<std::string> ExportIcs(const Tournament& t, const std::string& dir) {
  // Every round with a game needs its date.
  for (int k = 1; k <= t.Rounds(); ++k)
    for (int l = 1; l <= t.Slots(); ++l)
      if (!IsEmpty(t.Schedule[l][k]) && RoundDateOf(t, k).empty())
        throw Error(Message(MessageId::NoDateForRound, k));
  // An empty name is no folder, not the working directory.
  if (dir.empty()) throw Error(FileErrorText(ENOENT), "''");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    // A file where the folder should be cannot be written into either; a
    // FIFO, device or socket there is no file at all.
    const int err = ec.value() == EEXIST || ec.value() == ENOTDIR ? EACCES : ec.value();
    struct stat st {};
    if (err == EACCES && ::stat(dir.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
      throw Error("Not a regular file", dir);
    throw Error(FileErrorText(err), dir);
  }
  std::vector<std::string> files;
  std::vector<std::pair<std::string, std::string>> calendars;
  for (int32_t club = 1; club <= t.Teams(); ++club) {
    if (t.TeamNames[club].empty() && ClubGames(t, club).empty()) continue;  // no such club
    // The number keeps names that slug alike apart and the files in club order.
    // Cut so that a long club name still gives a name the system takes.
    const std::string name =
        TwoDigits(club) + "-" + AsciiSlug(ClubName(t, club)).substr(0, kMaxSlug) + ".ics";
    const std::string path = JoinPath(dir, name);
    calendars.emplace_back(path, Calendar(t, club));
    files.push_back(path);
  }
  // The calendars are one set: the folder holds the old ones or the new ones.
  WriteFilesReplacing(calendars);
  return files;
}

}  // namespace zv
