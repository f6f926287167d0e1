// The import of a RobinX instance: checked whole, then written as one set.
#include "commands/import.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "io/encoding.h"
#include "io/file_error.h"
#include "io/league_file.h"
#include "io/readers.h"
#include "io/robinx_reader.h"
#include "io/safe_write.h"
#include "model/error.h"
#include "model/league.h"

namespace zv {

namespace {

constexpr const char* kSolutionFile = "solucao.txt";

std::string Line(const std::string& cp1252) { return cp1252 + "\r\n"; }

// A name as the files hold names: Windows-1252, one line.
std::string Cp1252Name(const std::string& utf8, const std::string& file) {
  std::string out;
  if (utf8.empty() || utf8.find_first_of("\r\n;#") != std::string::npos || !Utf8ToCp1252(utf8, &out))
    throw Error(Message(MessageId::TeamNameUnfit, VisibleUtf8(utf8)), file);
  return out;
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
  std::vector<std::pair<std::string, std::string>> files = {
      {JoinPath(dir, kTeamsFile), times}, {JoinPath(dir, kStadiumsFile), stadiums}};
  if (!solution.empty()) {
    const RobinXInstance s = ReadRobinX(solution);
    // The games slot by slot, host then guest, an empty line between slots.
    std::vector<std::vector<RobinXMatch>> bySlot(size_t(l.Rounds));
    for (const RobinXMatch& m : s.games) {
      if (m.home >= n || m.away >= n || m.slot >= l.Rounds)
        throw Error(Message(MessageId::GameBeyondInstance), solution);
      bySlot[size_t(m.slot)].push_back(m);
    }
    std::string table;
    for (int k = 0; k < l.Rounds; ++k) {
      if (k) table += "\r\n";
      for (const RobinXMatch& m : bySlot[size_t(k)])
        table += Line(names[size_t(m.home)]) + Line(names[size_t(m.away)]);
    }
    files.emplace_back(JoinPath(dir, kSolutionFile), table);
    league += std::string("tabela; ") + kSolutionFile + "\r\n";
    result.games = int(s.games.size());
  }
  files.emplace_back(JoinPath(dir, kLeagueFile), league);

  // Nothing of a folder is replaced: an import goes into a new or clean one.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw Error(FileErrorText(ec.value() == EEXIST ? ENOTDIR : ec.value()), dir);
  for (const auto& [path, bytes] : files) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT)
      throw Error(Message(MessageId::FolderHoldsFile), path);
  }
  WriteFilesReplacing(files);
  return result;
}

}  // namespace zv
