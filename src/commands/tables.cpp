// The sequences that replace the whole table and measure it anew:
// preparation (clubs, initial table), the official 2002 table and a saved one.
#include "commands/tables.h"

#include "io/file_error.h"
#include "io/readers.h"
#include "io/safe_write.h"
#include "model/error.h"
#include "solver/evaluate.h"
#include "solver/initial.h"

namespace zv {

void PrepareSolution(Tournament& t, const std::string& dir, ReadNotices* notices) {
  LoadTeams(t, JoinPath(dir, kTeamsFile), notices);
  GenerateInitialSolution(t);
  t.NI2 = 0;
  t.NI3 = 0;
  t.TotalDistance = 0;
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
}

void OpenTable(Tournament& t, const std::string& path, ReadNotices* notices) {
  // Read into a copy: a missing or unreadable file must not leave the current
  // table emptied or half read.
  Tournament loaded = t;
  ClearSchedule(loaded);
  loaded.NI2 = 0;
  loaded.NI3 = 0;
  loaded.TotalDistance = 0;
  LoadReferenceTable(loaded, path, notices);
  EvaluateSchedule(loaded);
  ComputeObjective(loaded, kWeightNI2, kWeightNI3);
  t = std::move(loaded);
}

void LoadOfficialTable(Tournament& t, const std::string& dir, ReadNotices* notices) {
  OpenTable(t, JoinPath(dir, kReferenceFile), notices);
}

std::string FixturesText(const Tournament& t) {
  std::string text;
  const auto line = [&](int32_t team) {
    // An empty line would end the round: a nameless club is written as none.
    const std::string name = SideName(t, team);
    text += name.empty() ? std::string(kNoClubName) : name;
    text += "\r\n";
  };
  for (int k = 1; k <= kRounds; ++k) {
    if (k > 1) text += "\r\n";  // an empty line ends a round
    for (int l = 1; l <= kSlots; ++l) {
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
  for (int l = 1; l <= kSlots; ++l)
    for (int k = 1; k <= kRounds; ++k)
      if (IsLeagueClub(t, HostOf(t.Schedule[l][k])) || IsLeagueClub(t, GuestOf(t.Schedule[l][k]))) return true;
  return false;
}

void RequireClubs(const Tournament& t) {
  if (!HasClubs(t)) throw Error("the table holds no club (times.txt was not read)", kTeamsFile);
}

}  // namespace zv
