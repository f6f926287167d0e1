// The sequences that replace the whole table and measure it anew:
// preparation (clubs, initial table), the official 2002 table and a saved one.
#include "commands/tables.h"

#include <algorithm>
#include <vector>

#include "io/encoding.h"
#include "io/file_error.h"
#include "io/league_file.h"
#include "io/readers.h"
#include "io/safe_write.h"
#include "model/error.h"
#include "model/evaluate.h"
#include "solver/initial.h"

namespace zv {

void PrepareSolution(Tournament& t, const std::string& dir, ReadNotices* notices) {
  t.league = LoadLeagueIfPresent(dir);
  LoadTeams(t, FolderFile(dir, kTeamsFile), notices);
  GenerateInitialSolution(t);
  t.NI2 = 0;
  t.NI3 = 0;
  t.TotalDistance = 0;
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
}

namespace {

// The file's line of a game's host: each round's games follow one another,
// an empty line between rounds.
int HostLine(const Tournament& t, int slot, int round) {
  int line = 1;
  for (int k = 1; k < round; ++k) {
    for (int l = 1; l <= t.Slots(); ++l) line += IsEmpty(t.Schedule[l][k]) ? 0 : 2;
    ++line;
  }
  return line + 2 * (slot - 1);
}

// A league's table as played holds its clubs only, each at most once a
// round, each pair at most once a turn (once in all in one turn). Two turns
// not mirrored and played in as many rounds as they need are one season in
// which a pair meets twice anywhere, so only a third meeting is refused.
void CheckLeagueFixtures(const Tournament& t, const ReadNotices& n, const std::string& path) {
  const auto fail = [&](int line, const Message& message) {
    throw Error(Message(MessageId::AtLine, line, message), path, line);
  };
  if (!n.unmatchedLines.empty())
    fail(n.unmatchedLines.front(),
         Message(n.bareLineFeeds ? MessageId::NameNotInTeamsLf : MessageId::NameNotInTeams));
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
      if (host == guest) fail(HostLine(t, l, k), Message(MessageId::PlaysItself, name(host)));
      for (int club : {host, guest})
        if (playing[club])
          fail(HostLine(t, l, k), Message(MessageId::PlaysTwiceInRound, name(club), k));
      playing[host] = playing[guest] = l;
      const size_t pair = size_t(std::min(host, guest) * (kMaxTeams + 1) + std::max(host, guest));
      int& round = met[pair];
      if (whole && before[pair])
        fail(HostLine(t, l, k), Message(MessageId::MeetThirdTime, name(host), name(guest), before[pair], round, k));
      if (!whole && round)
        fail(HostLine(t, l, k), Message(MessageId::MeetAgainInTurn, name(host), name(guest), round, k));
      before[pair] = round;
      round = k;
    }
  }
}

}  // namespace

void OpenTable(Tournament& t, const std::string& path, ReadNotices* notices) {
  // Read into a copy: a missing or unreadable file must not leave the current
  // table emptied or half read.
  Tournament loaded = t;
  ClearSchedule(loaded);
  loaded.NI2 = 0;
  loaded.NI3 = 0;
  loaded.TotalDistance = 0;
  ReadNotices own;
  if (!notices) notices = &own;
  LoadReferenceTable(loaded, path, notices);
  if (!Is2002(loaded.league)) CheckLeagueFixtures(loaded, *notices, path);
  EvaluateSchedule(loaded);
  ComputeObjective(loaded, kWeightNI2, kWeightNI3);
  t = std::move(loaded);
}

void LoadOfficialTable(Tournament& t, const std::string& dir, ReadNotices* notices) {
  if (t.league.FixturesFile.empty()) throw Error(Message(MessageId::NoTableAsPlayed), JoinPath(dir, kLeagueFile));
  OpenTable(t, FolderFile(dir, t.league.FixturesFile), notices);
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
