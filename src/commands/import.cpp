// The import of a RobinX instance: checked whole, then written as one set.
#include "commands/import.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "io/encoding.h"
#include "io/file_error.h"
#include "io/league_file.h"
#include "io/line_fields.h"
#include "io/readers.h"
#include "io/robinx_reader.h"
#include "io/rules_file.h"
#include "io/safe_write.h"
#include "commands/tables.h"
#include "model/error.h"
#include "model/league.h"
#include "model/tournament.h"

namespace zv {

namespace {

constexpr const char* kSolutionFile = "solucao.txt";

std::string Line(const std::string& cp1252) { return cp1252 + "\r\n"; }

// A name as the files hold names: Windows-1252, one line.
std::string Cp1252Name(const std::string& utf8, const std::string& file) {
  std::string out;
  // A control character is no part of a name: the exports could not write it.
  const bool control = std::any_of(utf8.begin(), utf8.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7F; });
  if (utf8.empty() || control || utf8.find_first_of(";#") != std::string::npos || !Utf8ToCp1252(utf8, &out))
    throw Error(Message(MessageId::TeamNameUnfit, VisibleUtf8(utf8)), file);
  return out;
}

// The solution's games checked as the table as played will be, refused at
// the first that names a team or slot beyond the instance's, a team against
// itself, a team twice in a slot or a pair more often than the turns.
void CheckGames(const RobinXInstance& x, const RobinXInstance& s, const League& l, const std::string& file) {
  const int n = int(x.teams.size());
  if (!s.name.empty() && !x.name.empty() && s.name != x.name)
    throw Error(Message(MessageId::SolutionOfOtherInstance, VisibleUtf8(s.name), VisibleUtf8(x.name)), file);
  if (!s.teams.empty() && s.teams != x.teams) throw Error(Message(MessageId::SolutionTeamsDiffer), file);
  const auto name = [&](int id) { return VisibleUtf8(x.teams[size_t(id)]); };
  std::vector<std::vector<bool>> busy(size_t(l.Rounds), std::vector<bool>(size_t(n), false));
  std::vector<int> met(size_t(n * n), 0);
  for (const RobinXMatch& m : s.games) {
    const auto fail = [&](const Message& message) {
      throw Error(Message(MessageId::AtLine, m.line, message), file, m.line);
    };
    if (m.home >= n || m.away >= n || m.slot >= l.Rounds) fail(Message(MessageId::GameBeyondInstance));
    if (m.home == m.away) fail(Message(MessageId::PlaysItself, name(m.home)));
    for (int team : {m.home, m.away})
      if (busy[size_t(m.slot)][size_t(team)]) fail(Message(MessageId::TeamTwiceInSlot, name(team), m.slot));
    busy[size_t(m.slot)][size_t(m.home)] = busy[size_t(m.slot)][size_t(m.away)] = true;
    if (++met[size_t(std::min(m.home, m.away) * n + std::max(m.home, m.away))] > l.Turns)
      fail(Message(l.Turns == 1 ? MessageId::PairMeetsMoreThanOnce : MessageId::PairMeetsMoreThanTwice, name(m.home),
                   name(m.away)));
  }
}

}  // namespace

ImportResult ImportRobinX(const std::string& file, const std::string& dir, const std::string& solution) {
  const RobinXInstance x = ReadRobinX(file);
  if (!x.unsupported.empty()) {
    std::string named;
    for (size_t i = 0; i < x.unsupported.size() && i < 3; ++i) named += (i ? "; " : "") + x.unsupported[i];
    if (x.unsupported.size() > 3)
      throw Error(Message(MessageId::ConstraintsNotKeptAndMore, named, x.unsupported.size() - 3), file);
    throw Error(Message(MessageId::ConstraintsNotKept, named), file);
  }
  const int n = int(x.teams.size());
  if (n < 2 || n > kMaxLeagueClubs)
    throw Error(Message(MessageId::TeamCount, n, kMaxLeagueClubs), file);
  if (x.roundRobins != 1 && x.roundRobins != 2)
    throw Error(Message(MessageId::RoundRobinCount, x.roundRobins), file);
  League l;
  l.Name = x.name;
  l.Clubs = n;
  l.Turns = x.roundRobins;
  l.Rounds = x.slots > 0 ? x.slots : l.MinRounds();
  if (l.Rounds < l.MinRounds() || l.Rounds > kMaxRounds)
    throw Error(Message(MessageId::SlotCount, l.Rounds, l.MinRounds(), kMaxRounds), file);
  // C: every team plays in every slot; R: there are more slots than that.
  if (!x.compactness.empty()) {
    const bool compact = l.Rounds == l.Turns * (n - 1);
    if ((x.compactness != "C" && x.compactness != "R") || (x.compactness == "C") != compact)
      throw Error(Message(MessageId::CompactnessUnfit, VisibleUtf8(x.compactness.substr(0, 40)), l.Rounds, n), file);
  }
  if (x.distancesGiven == 0) throw Error(Message(MessageId::NoDistances), file);
  l.Mirrored = false;
  l.MaxAwayRun = x.maxAway;
  l.MaxHomeRun = x.maxHome;
  l.NoRepeat = x.noRepeat;
  l.TripHomeAtEnd = true;  // every team starts and ends at home

  std::string times, stadiums;
  std::vector<std::string> names;  // [id], as the files hold them
  std::set<std::string> seen;
  for (const std::string& team : x.teams) {
    names.push_back(Cp1252Name(team, file));
    if (!seen.insert(names.back()).second) throw Error(Message(MessageId::TeamsSameName, VisibleUtf8(team)), file);
    times += Line(names.back());
    stadiums += Line(names.back());
  }
  times += "\r\n";
  for (int a = 0; a < n; ++a) {
    if (x.distance[size_t(a)][size_t(a)] != 0) throw Error(Message(MessageId::DistanceToItself), file);
    for (int b = a + 1; b < n; ++b) {
      const int64_t d = x.distance[size_t(a)][size_t(b)];
      if (d != x.distance[size_t(b)][size_t(a)])
        throw Error(Message(MessageId::DistanceByDirection, a, b), file);
      if (d > kMaxDistance || d < -kMaxDistance)
        throw Error(Message(MessageId::DistanceTooLarge, kMaxDistance), file);
      times += Line(std::to_string(d));
    }
  }

  std::string league = "# " + std::string(kLeagueFile) + " made by import robinx from " + VisibleUtf8(file) + "\r\n";
  std::string nameLine;
  l.Name = Trimmed(l.Name);
  if (!l.Name.empty() && Utf8ToCp1252(l.Name, &nameLine) && nameLine.find_first_of("\r\n;#") == std::string::npos)
    league += "nome; " + nameLine + "\r\n";
  const auto run = [](int m) { return m > 0 ? std::to_string(m) : std::string("livre"); };
  league += "clubes; " + std::to_string(l.Clubs) + "\r\n";
  league += "turnos; " + std::to_string(l.Turns) + "\r\n";
  league += "rodadas; " + std::to_string(l.Rounds) + "\r\n";
  league += "espelhado; nao\r\n";
  league += "fora-seguidos; " + run(l.MaxAwayRun) + "\r\n";
  league += "casa-seguidos; " + run(l.MaxHomeRun) + "\r\n";
  league += std::string("sem-repeticao; ") + (l.NoRepeat ? "sim" : "nao") + "\r\n";
  league += "volta-ao-fim; sim\r\n";

  ImportResult result{n, l.Rounds, 0};
  std::vector<std::pair<std::string, std::string>> files = {{kTeamsFile, times}, {kStadiumsFile, stadiums}};
  if (!solution.empty()) {
    const RobinXInstance s = ReadRobinX(solution);
    CheckGames(x, s, l, solution);
    // The games slot by slot, host then guest, an empty line between slots.
    std::vector<std::vector<RobinXMatch>> bySlot(size_t(l.Rounds));
    for (const RobinXMatch& m : s.games) bySlot[size_t(m.slot)].push_back(m);
    std::string table;
    for (int k = 0; k < l.Rounds; ++k) {
      if (k) table += "\r\n";
      for (const RobinXMatch& m : bySlot[size_t(k)])
        table += Line(names[size_t(m.home)]) + Line(names[size_t(m.away)]);
    }
    files.emplace_back(kSolutionFile, table);
    league += std::string("tabela; ") + kSolutionFile + "\r\n";
    result.games = int(s.games.size());
  }
  files.emplace_back(kLeagueFile, league);
  if (!x.rules.empty()) {
    // The planner's rules among the constraints, in the rules file's words.
    std::string rules = "# " + std::string(kRulesFile) + " made by import robinx\r\n";
    const auto round = [](int slot) { return std::to_string(slot + 1); };
    for (const RobinXRule& r : x.rules) {
      const std::string& a = names[size_t(r.a)];
      const std::string& b = names[size_t(r.b)];
      switch (r.kind) {
        case RobinXRule::Game: rules += "jogo; " + a + "; " + b + "; " + round(r.first); break;
        case RobinXRule::Venue: rules += "mando; " + a + "; " + b; break;
        case RobinXRule::NoHome:
          rules += "sem-casa; " + a + "; " + round(r.first) + (r.last != r.first ? "-" + round(r.last) : "");
          break;
        case RobinXRule::NotTogether: rules += "nao-juntos; " + a + "; " + b; break;
      }
      rules += "\r\n";
    }
    files.emplace_back(kRulesFile, rules);
  }

  // The folder is read back as every step will read it before it takes the
  // place of nothing (or of an empty folder), in one step.
  const bool withTable = !solution.empty();
  WriteNewFolder(dir, files, [&](const std::string& folder) {
    auto t = std::make_unique<Tournament>();
    PrepareSolution(*t, folder);
    LoadRulesIfPresent(*t, folder);
    if (withTable) LoadOfficialTable(*t, folder);
  });
  return result;
}

}  // namespace zv
