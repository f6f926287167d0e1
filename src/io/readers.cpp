// Readers of the club and distance file, the official table and the stadium
// list, each into the shared data exactly as far as the file reaches.
#include "io/readers.h"

#include <limits>
#include <vector>

#include "io/encoding.h"
#include "io/text_reader.h"
#include "model/error.h"

namespace zv {

namespace {

// Starts a fresh set of notices for fileName; callers may pass none.
void BeginNotices(ReadNotices* notices, const std::string& fileName) {
  if (!notices) return;
  *notices = ReadNotices{};
  notices->file = fileName;
}

// Tells the notices, however the reader ends (an error included), whether the
// lines it took hold an LF without CR: only the lines it took count.
class LineFeedNote {
 public:
  LineFeedNote(ReadNotices* notices, const TextReader& in) : notices_(notices), in_(in) {}
  ~LineFeedNote() {
    if (notices_) notices_->bareLineFeeds = in_.HasBareLineFeed();
  }
  LineFeedNote(const LineFeedNote&) = delete;
  LineFeedNote& operator=(const LineFeedNote&) = delete;

 private:
  ReadNotices* notices_;
  const TextReader& in_;
};

// Counters of lines that stop at their largest value instead of wrapping,
// whatever the file's length.
void CountUp(int& n) {
  if (n < std::numeric_limits<int>::max()) ++n;
}

// A file's first line without the UTF-8 byte-order mark an editor may put
// before it: a mark followed by a line end is an empty first line.
std::string WithoutByteOrderMark(std::string line) {
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  return line;
}

// A line of a file that names something, with its number in the file.
struct NameLine {
  int number;
  std::string text;
};

// Names of one file as the program keeps them, in Windows-1252: those of a
// file in UTF-8 converted, so that a name
// matches the other files' whichever way each was saved. A name with a
// character Windows-1252 lacks could match no other file: refused at its line.
void KeepInCp1252(std::vector<NameLine>& lines, const std::string& fileName) {
  std::vector<std::string> texts;
  texts.reserve(lines.size());
  for (const NameLine& l : lines) texts.push_back(l.text);
  if (!ReadsAsUtf8(texts)) return;
  for (NameLine& l : lines) {
    std::string cp1252;
    if (!Utf8ToCp1252(l.text, &cp1252))
      throw Error(Message(MessageId::AtLine, l.number, Message(MessageId::NameLacksCp1252, VisibleUtf8(l.text))),
                  fileName, l.number);
    l.text = std::move(cp1252);
  }
}

}  // namespace

void LoadTeams(Tournament& t, const std::string& fileName, ReadNotices* notices) {
  // Cleared before the file is opened: a file that cannot be read leaves no
  // stale club list behind.
  ClearTeamNames(t);
  ClearDistances(t);
  BeginNotices(notices, fileName);

  TextReader in = TextReader::Open(fileName);
  in.LimitReading(MaxTeamsFileBytes(t.Teams()));
  const LineFeedNote lineFeeds(notices, in);

  // The names are collected first so that an over-long list stores nothing.
  const int clubs = t.Teams();
  std::vector<NameLine> names;
  for (std::string line = WithoutByteOrderMark(in.ReadLine()); !line.empty(); line = in.ReadLine()) {
    if (static_cast<int>(names.size()) == clubs)
      throw Error(Message(MessageId::TooManyClubNames, clubs, clubs), fileName);
    names.push_back({static_cast<int>(names.size()) + 1, std::move(line)});
  }
  KeepInCp1252(names, fileName);
  const int n = static_cast<int>(names.size());
  // A league's folder names every club: only the 2002 reading leaves some nameless.
  if (n < clubs && !ReadsFilesAs2002(t.league))
    throw Error(Message(MessageId::NamesShort, n, clubs), fileName);
  for (int i = 1; i <= n; ++i) t.TeamNames[i] = std::move(names[i - 1].text);
  // The table is still drawn for all the league's clubs; the user is told of the nameless ones.
  if (notices) {
    notices->missingNames = clubs - n;
    notices->namesExpected = clubs;
  }

  // Nothing after the last value needed is read. A missing value reads as 0,
  // as the platform reads it; the notices count the values that were there.
  int read = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      bool found = false;
      const int32_t d = in.ReadInteger(&found);
      read += found;
      // A season's sum of such distances could wrap a club's 32-bit travel:
      // refused, and nothing of the file is kept.
      if (d > kMaxDistance || d < -kMaxDistance) {
        const std::string pair = VisibleUtf8(Cp1252ToUtf8(t.TeamNames[i] + " - " + t.TeamNames[j]));
        ClearTeamNames(t);
        ClearDistances(t);
        throw Error(Message(MessageId::PairDistanceTooLarge, pair, d, kMaxDistance), fileName);
      }
      t.Distances[i][j] = d;
    }
  if (notices) {
    notices->valuesRead = read;
    notices->valuesExpected = n * (n - 1) / 2;
  }
  // A missing distance would be a free trip: only the 2002 reading takes it as 0.
  if (read < n * (n - 1) / 2 && !ReadsFilesAs2002(t.league)) {
    ClearTeamNames(t);
    ClearDistances(t);
    throw Error(Message(MessageId::DistancesShort, read, n * (n - 1) / 2, n),
                fileName);
  }
}

int32_t FindTeam(const Tournament& t, const std::string& name) {
  for (int32_t i = 1; i <= t.Teams(); ++i)
    if (t.TeamNames[i] == name) return i;
  return 0;
}

void LoadReferenceTable(Tournament& t, const std::string& fileName, ReadNotices* notices) {
  BeginNotices(notices, fileName);
  TextReader in = TextReader::Open(fileName);
  const LineFeedNote lineFeeds(notices, in);

  // The names are matched once the file's encoding is known; a file that
  // fails half-way still writes the cells of the lines read before.
  struct Cell {
    int32_t slot, round;
    bool host;
  };
  std::vector<NameLine> names;
  std::vector<Cell> cells;
  const auto store = [&] {
    KeepInCp1252(names, fileName);
    for (size_t i = 0; i < names.size(); ++i) {
      const int32_t team = FindTeam(t, names[i].text);
      if (team == 0 && notices) {
        if (notices->unmatchedLines.empty()) notices->firstUnmatchedName = names[i].text;
        notices->unmatchedLines.push_back(names[i].number);
      }
      GameSlot& game = t.Schedule[cells[i].slot][cells[i].round];
      (cells[i].host ? game.TeamA : game.TeamB) = team;
    }
  };

  // The counters stop one past the table's edge: every later line is dropped
  // all the same, and a huge file cannot overflow them.
  int32_t round = 1;
  int32_t slot = 1;
  bool hostSide = true;  // alternates over all name lines, across empty lines
  int lineNumber = 0;
  try {
    while (!in.Eof()) {
      // A line that cannot be stored is only measured: its length tells an
      // empty line from a dropped name.
      const bool inTable = ValidPosition(t, slot, round);
      std::string line;
      size_t length = inTable ? (line = in.ReadLine()).size() : in.SkipLine();
      CountUp(lineNumber);
      if (lineNumber == 1) length = (line = WithoutByteOrderMark(std::move(line))).size();  // always in the table
      if (length == 0) {
        if (round <= t.Rounds()) ++round;
        slot = 1;
        continue;
      }
      if (!inTable) {
        if (notices) CountUp(notices->droppedLines);
      } else {
        names.push_back({lineNumber, std::move(line)});
        cells.push_back({slot, round, hostSide});
      }
      if (!hostSide && inTable && notices) ++notices->valuesRead;  // a game's second line
      if (!hostSide && slot <= t.Slots()) ++slot;
      hostSide = !hostSide;
    }
  } catch (const Error&) {
    try {
      store();
    } catch (const Error&) {
      // The reading's own error is the one to tell.
    }
    throw;
  }
  store();
  if (notices) {
    notices->valuesExpected = t.league.Games();  // every pair once a turn
    notices->valuesAreGames = true;
  }
}

bool LoadReportTable(Tournament& t, const std::string& fileName, ReadNotices* notices) {
  constexpr const char* kHeading = "TABELA DO ZIDIZUZADE DEVIRUZERA";
  constexpr const char* kRound = "Rodada ";
  constexpr const char* kGameSeparator = "   X   ";
  constexpr const char* kStadiumGap = "           ";
  constexpr int kHeaderLines = 40;  // a report's header is a dozen lines
  TextReader in = TextReader::Open(fileName);
  int lineNumber = 0;
  for (bool heading = false; !heading;) {
    if (in.Eof() || lineNumber == kHeaderLines) return false;
    heading = in.ReadLine() == kHeading;
    ++lineNumber;
  }
  BeginNotices(notices, fileName);
  const LineFeedNote lineFeeds(notices, in);
  struct Game {
    int32_t round, slot;
  };
  std::vector<NameLine> names;  // host and guest of each game, in turn
  std::vector<Game> games;
  int32_t round = 0, slot = 0;
  while (!in.Eof()) {
    const std::string line = in.ReadLine();
    CountUp(lineNumber);
    if (line.rfind(kRound, 0) == 0) {
      const std::string number = line.substr(std::char_traits<char>::length(kRound));
      round = number.size() <= 3 && number.find_first_not_of("0123456789") == std::string::npos && !number.empty()
                  ? std::stoi(number)
                  : 0;
      if (round < 1 || round > t.Rounds())
        throw Error(Message(MessageId::AtLine, lineNumber,
                            Message(MessageId::NoRoundOfLeague, VisibleUtf8(Cp1252ToUtf8(line)), t.Rounds())),
                    fileName, lineNumber);
      slot = 0;
      continue;
    }
    const size_t x = line.find(kGameSeparator);
    if (x == std::string::npos) continue;  // rules, blank lines
    if (round == 0 || slot == t.Slots()) {
      if (notices) CountUp(notices->droppedLines);
      continue;
    }
    const std::string rest = line.substr(x + std::char_traits<char>::length(kGameSeparator));
    names.push_back({lineNumber, line.substr(0, x)});
    names.push_back({lineNumber, rest.substr(0, rest.find(kStadiumGap))});
    games.push_back({round, ++slot});
  }
  KeepInCp1252(names, fileName);
  ClearSchedule(t);
  if (notices) {
    notices->gameLines.assign(size_t((kMaxRounds + 1) * (kMaxSlots + 1)), 0);
    notices->valuesRead = int(games.size());
    notices->valuesExpected = t.league.Games();
    notices->valuesAreGames = true;
  }
  for (size_t i = 0; i < games.size(); ++i) {
    GameSlot& game = t.Schedule[games[i].slot][games[i].round];
    for (int side = 0; side < 2; ++side) {
      const NameLine& name = names[2 * i + size_t(side)];
      const int32_t team = FindTeam(t, name.text);
      if (team == 0 && notices) {
        if (notices->unmatchedLines.empty()) notices->firstUnmatchedName = name.text;
        notices->unmatchedLines.push_back(name.number);
      }
      (side == 0 ? game.TeamA : game.TeamB) = team;
    }
    if (notices) notices->gameLines[size_t(games[i].round * (kMaxSlots + 1) + games[i].slot)] = names[2 * i].number;
  }
  return true;
}

void LoadStadiums(Tournament& t, const std::string& fileName, ReadNotices* notices) {
  BeginNotices(notices, fileName);
  TextReader in = TextReader::Open(fileName);
  const LineFeedNote lineFeeds(notices, in);

  // Nothing is cleared: clubs past the last line keep their earlier stadium.
  // The lines are stored once the file's encoding is known, those read
  // before a failure too.
  std::vector<NameLine> lines;
  const auto store = [&] {
    KeepInCp1252(lines, fileName);
    for (size_t i = 0; i < lines.size(); ++i) t.StadiumNames[i + 1] = std::move(lines[i].text);
  };
  try {
    while (!in.Eof()) {
      if (static_cast<int>(lines.size()) < t.Teams()) {
        const int number = static_cast<int>(lines.size()) + 1;
        lines.push_back({number, number == 1 ? WithoutByteOrderMark(in.ReadLine()) : in.ReadLine()});
      } else {
        in.SkipLine();
        if (notices) CountUp(notices->droppedLines);
      }
    }
  } catch (const Error&) {
    try {
      store();
    } catch (const Error&) {
      // The reading's own error is the one to tell.
    }
    throw;
  }
  store();
}

}  // namespace zv
