// The sequences that replace the whole table and measure it anew:
// preparation (clubs, initial table), the official 2002 table and a saved one.
#include "commands/tables.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "export/club_places.h"
#include "io/encoding.h"
#include "io/file_error.h"
#include "io/league_file.h"
#include "io/readers.h"
#include "io/rules_file.h"
#include "io/safe_write.h"
#include "model/error.h"
#include "model/evaluate.h"
#include "solver/initial.h"

namespace zv {

void PrepareSolution(Tournament& t, const std::string& dir, ReadNotices* notices) {
  // Read into a copy: a league file or club list refused half-way leaves
  // the current league, names, distances and table whole.
  auto prepared = std::make_unique<Tournament>(t);
  Tournament& p = *prepared;
  p.league = LoadLeagueIfPresent(dir);
  LoadTeams(p, FolderFile(dir, kTeamsFile), notices);
  GenerateInitialSolution(p);
  p.NI2 = 0;
  p.NI3 = 0;
  p.TotalDistance = 0;
  EvaluateSchedule(p);
  ComputeObjective(p, kWeightNI2, kWeightNI3);
  t = std::move(p);
}

namespace {

// The file's line of a game's host: a report's line as its reader noted it;
// in the fixtures format each round's games follow one another, an empty
// line between rounds.
int HostLine(const Tournament& t, const ReadNotices& n, int slot, int round) {
  if (!n.gameLines.empty()) return n.gameLines[size_t(round * (kMaxSlots + 1) + slot)];
  int line = 1;
  for (int k = 1; k < round; ++k) {
    for (int l = 1; l <= t.Slots(); ++l) line += IsEmpty(t.Schedule[l][k]) ? 0 : 2;
    ++line;
  }
  return line + 2 * (slot - 1);
}

// A planner's table names a club of the league on every line. A line that
// matches once read as UTF-8 tells that the file mixes two encodings.
void RefuseUnmatched(const Tournament& t, const ReadNotices& n, const std::string& path) {
  if (n.unmatchedLines.empty()) return;
  const int line = n.unmatchedLines.front();
  const std::string& name = n.firstUnmatchedName;
  // A file of LF line ends is read as one line: that, not the name, is the fault.
  if (n.bareLineFeeds) throw Error(Message(MessageId::AtLine, line, Message(MessageId::NameNotInTeamsLf)), path, line);
  std::string cp1252;
  const bool mixed = IsValidUtf8(name) && Utf8ToCp1252(name, &cp1252) && cp1252 != name && FindTeam(t, cp1252) != 0;
  const std::string shown = VisibleUtf8(Cp1252ToUtf8(name));
  throw Error(Message(MessageId::AtLine, line,
                      mixed ? Message(MessageId::NoClubNamedMixed, shown, VisibleUtf8(name))
                            : Message(MessageId::NoClubNamedInTeams, shown)),
              path, line);
}

// A league's table as played holds its clubs only, each at most once a
// round, each pair at most once a turn (once in all in one turn). Two turns
// not mirrored and played in as many rounds as they need are one season in
// which a pair meets twice anywhere, so only a third meeting is refused.
void CheckLeagueFixtures(const Tournament& t, const ReadNotices& n, const std::string& path) {
  const auto fail = [&](int line, const Message& message) {
    throw Error(Message(MessageId::AtLine, line, message), path, line);
  };
  if (n.droppedLines > 0) throw Error(Message(MessageId::MoreGamesThanRounds, t.Rounds(), t.Slots()), path);
  const auto name = [&](int club) { return VisibleUtf8(Cp1252ToUtf8(t.TeamNames[club])); };
  const bool whole = t.league.OneSeason();
  const int turnRounds = t.league.Turns == 2 && !whole ? t.Rounds() / 2 : t.Rounds();
  // [lower][higher]: the round of the pair's last game in the current turn,
  // and in a season held whole the round of the game before it.
  std::vector<int> met(size_t((kMaxTeams + 1) * (kMaxTeams + 1)), 0);
  std::vector<int> before(met.size(), 0);
  for (int k = 1; k <= t.Rounds(); ++k) {
    if (k == turnRounds + 1) std::fill(met.begin(), met.end(), 0);
    int playing[kMaxTeams + 1] = {};  // the slot a club plays in this round
    for (int l = 1; l <= t.Slots(); ++l) {
      const GameSlot& c = t.Schedule[l][k];
      if (IsEmpty(c)) continue;
      const int host = HostOf(c), guest = GuestOf(c);
      if (host == guest) fail(HostLine(t, n, l, k), Message(MessageId::PlaysItself, name(host)));
      for (int club : {host, guest})
        if (playing[club])
          fail(HostLine(t, n, l, k), Message(MessageId::PlaysTwiceInRound, name(club), k));
      playing[host] = playing[guest] = l;
      const size_t pair = size_t(std::min(host, guest) * (kMaxTeams + 1) + std::max(host, guest));
      int& round = met[pair];
      if (whole && before[pair])
        fail(HostLine(t, n, l, k), Message(MessageId::MeetThirdTime, name(host), name(guest), before[pair], round, k));
      if (!whole && round)
        fail(HostLine(t, n, l, k), Message(MessageId::MeetAgainInTurn, name(host), name(guest), round, k));
      before[pair] = round;
      round = k;
    }
  }
}

}  // namespace

namespace {

// Reads a table in the fixtures format into a copy and takes it whole. The
// 2002 table as played keeps its specified reading: a name that matches no
// club is an empty side, told in the notices. Any other table is refused at
// such a line.
void ReadTable(Tournament& t, const std::string& path, ReadNotices* notices, bool refuseUnmatched,
               bool reports) {
  Tournament loaded = t;
  ClearSchedule(loaded);
  loaded.NI2 = 0;
  loaded.NI3 = 0;
  loaded.TotalDistance = 0;
  ReadNotices own;
  if (!notices) notices = &own;
  // A report the program wrote opens as the table it holds.
  if (!reports || !LoadReportTable(loaded, path, notices)) LoadReferenceTable(loaded, path, notices);
  if (refuseUnmatched) RefuseUnmatched(loaded, *notices, path);
  if (!ReadsFilesAs2002(loaded.league)) CheckLeagueFixtures(loaded, *notices, path);
  EvaluateSchedule(loaded);
  ComputeObjective(loaded, kWeightNI2, kWeightNI3);
  t = std::move(loaded);
}

}  // namespace

void OpenTable(Tournament& t, const std::string& path, ReadNotices* notices) {
  ReadTable(t, path, notices, true, true);
}

void LoadOfficialTable(Tournament& t, const std::string& dir, ReadNotices* notices) {
  if (t.league.FixturesFile.empty()) throw Error(Message(MessageId::NoTableAsPlayed), JoinPath(dir, kLeagueFile));
  ReadTable(t, FolderFile(dir, t.league.FixturesFile), notices, !ReadsFilesAs2002(t.league), false);
}

std::string FixturesText(const Tournament& t) {
  std::string text;
  const auto line = [&](int32_t team) {
    // An empty line would end the round: a nameless club is written as none.
    const std::string name = SideName(t, team);
    text += name.empty() ? std::string(kNoClubName) : name;
    text += "\r\n";
  };
  for (int k = 1; k <= t.Rounds(); ++k) {
    if (k > 1) text += "\r\n";  // an empty line ends a round
    for (int l = 1; l <= t.Slots(); ++l) {
      const GameSlot& g = t.Schedule[l][k];
      if (IsEmpty(g)) continue;
      line(HostOf(g));
      line(GuestOf(g));
    }
  }
  return text;
}

void SaveTable(const Tournament& t, const std::string& path) { WriteFileReplacing(path, FixturesText(t)); }

void RefuseLeagueFile(const League& league, const std::string& dir, const std::string& path) {
  const std::pair<std::string, MessageId> files[] = {
      {kTeamsFile, MessageId::IsTeamsFile},          {kStadiumsFile, MessageId::IsStadiumsFile},
      {kLeagueFile, MessageId::IsLeagueFile},        {kRulesFile, MessageId::IsRulesFile},
      {league.FixturesFile, MessageId::IsFixturesFile}, {league.DatesFile, MessageId::IsDatesFile},
      {kPlacesFile, MessageId::IsPlacesFile},
  };
  struct stat target, folder, at;
  const bool exists = stat(path.c_str(), &target) == 0;
  // The folder the target is in, for a name that is missing there.
  const size_t slash = path.rfind('/');
  const std::string targetDir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string targetName = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat inFolder;
  const bool sameFolder = stat(dir.c_str(), &folder) == 0 && stat(targetDir.c_str(), &inFolder) == 0 &&
                          folder.st_dev == inFolder.st_dev && folder.st_ino == inFolder.st_ino;
  for (const auto& [name, what] : files) {
    if (name.empty()) continue;
    const bool same = (sameFolder && name == targetName) ||
                      (exists && stat(JoinPath(dir, name).c_str(), &at) == 0 && at.st_dev == target.st_dev &&
                       at.st_ino == target.st_ino);
    if (same)
      throw Error(Message(what), path);
  }
}

bool HasClubs(const Tournament& t) {
  for (int l = 1; l <= t.Slots(); ++l)
    for (int k = 1; k <= t.Rounds(); ++k)
      if (IsLeagueClub(t, HostOf(t.Schedule[l][k])) || IsLeagueClub(t, GuestOf(t.Schedule[l][k]))) return true;
  return false;
}

void RequireClubs(const Tournament& t) {
  if (!HasClubs(t)) throw Error(Message(MessageId::TableWithoutClubs), kTeamsFile);
}

}  // namespace zv
