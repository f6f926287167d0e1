// Reader of the league file: each key read and checked as it comes, then the
// keys checked together, each fault reported at the line that made it.
#include "io/league_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <vector>

#include "io/encoding.h"
#include "io/file_error.h"
#include "io/line_fields.h"
#include "model/error.h"

namespace zv {

namespace {

// Every key but the last, and the last.
constexpr const char* kKeys = "nome, clubes, turnos, rodadas, espelhado, fora-seguidos, casa-seguidos, "
                              "sem-repeticao, volta-ao-fim, tabela";
constexpr const char* kLastKey = "datas";

class Parser {
 public:
  explicit Parser(const std::string& file) : file_(file) {
    // What a league file leaves unsaid: one turn in as few rounds as it
    // needs, no limit on runs, no trip home at the end, no table as played.
    league_.Clubs = 0;
    league_.Rounds = 0;
    league_.MaxAwayRun = 0;
    league_.FixturesFile.clear();
  }

  void Line(int number, const std::string& raw) {
    line_ = number;
    const std::vector<std::string> f = LineFields(number, raw, file_);
    if (f.empty()) return;
    const std::string& key = f[0];
    if (f.size() != 2) Fail(Message(MessageId::Expected, "'" + ShownExcerpt(key) + "; VALOR'"));
    const std::string& value = f[1];
    if (value.empty()) Fail(Message(MessageId::NoValue, ShownExcerpt(key)));
    if (const auto seen = lines_.find(key); seen != lines_.end())
      Fail(Message(MessageId::AlreadyGiven, ShownExcerpt(key), seen->second));
    if (key == "nome") {
      league_.Name = ShownField(value);
    } else if (key == "clubes") {
      league_.Clubs = Whole(value, 2, kMaxLeagueClubs, MessageId::ClubsNotWhole);
    } else if (key == "turnos") {
      league_.Turns = Whole(value, 1, 2, MessageId::TurnsNotWhole);
    } else if (key == "rodadas") {
      league_.Rounds = Whole(value, 1, kMaxRounds, MessageId::RoundsNotWhole);  // what the table holds
    } else if (key == "espelhado") {
      league_.Mirrored = YesNo(value);
    } else if (key == "fora-seguidos") {
      league_.MaxAwayRun = Run(value);
    } else if (key == "casa-seguidos") {
      league_.MaxHomeRun = Run(value);
    } else if (key == "sem-repeticao") {
      league_.NoRepeat = YesNo(value);
    } else if (key == "volta-ao-fim") {
      league_.TripHomeAtEnd = YesNo(value);
    } else if (key == "tabela") {
      league_.FixturesFile = FileName(value);
    } else if (key == "datas") {
      league_.DatesFile = FileName(value);
    } else {
      Fail(Message(MessageId::UnknownKey, ShownExcerpt(key), kKeys, kLastKey));
    }
    lines_[key] = number;
  }

  League Take() {
    if (!lines_.count("clubes")) {
      line_ = 0;
      throw Error(Message(MessageId::NoClubsLine), file_);
    }
    League& l = league_;
    if (l.Rounds == 0) l.Rounds = l.MinRounds();
    if (l.Rounds < l.MinRounds())
      FailAt(LastOf({"rodadas"}),
             Message(l.Turns == 1 ? MessageId::FewerRoundsOneTurn : MessageId::FewerRoundsTwoTurns, l.Rounds,
                     l.MinRounds(), l.Clubs));
    if (l.Mirrored && l.Turns == 1) FailAt(LastOf({"espelhado", "turnos"}), Message(MessageId::OneTurnMirrored));
    if (l.Mirrored && l.Rounds % 2 != 0)
      FailAt(LastOf({"espelhado", "rodadas"}), Message(MessageId::MirroredOddRounds));
    if (l.MaxAwayRun == 1 && l.MaxHomeRun == 1 && l.Clubs > 2)
      FailAt(LastOf({"fora-seguidos", "casa-seguidos"}), Message(MessageId::NoRunsTwoClubs));
    return std::move(league_);
  }

 private:
  // A longer run than any season has; beyond it a number is a typing error.
  static constexpr int kMaxRun = 1000;

  [[noreturn]] void Fail(const Message& message) const { FailAt(line_, message); }
  [[noreturn]] void FailAt(int line, const Message& message) const {
    throw Error(Message(MessageId::AtLine, line, message), file_, line);
  }
  // The latest of these keys' lines: the one that completed the contradiction.
  int LastOf(std::initializer_list<const char*> keys) const {
    int last = 0;
    for (const char* k : keys)
      if (const auto it = lines_.find(k); it != lines_.end()) last = std::max(last, it->second);
    return last;
  }

  int Whole(const std::string& field, int least, int most, MessageId notWhole) const {
    long long v = 0;
    bool digits = !field.empty() && field.size() <= 9;
    for (char c : field) digits = digits && c >= '0' && c <= '9';
    if (digits) v = std::stoll(field);
    if (!digits || v < least || v > most)
      Fail(Message(notWhole, ShownExcerpt(field), least, most));
    return int(v);
  }
  bool YesNo(const std::string& field) const {
    if (field == "sim") return true;
    if (field == "nao" || field == "n\xE3o" || field == "n\xC3\xA3o") return false;
    Fail(Message(MessageId::NeitherYesNorNo, ShownExcerpt(field)));
  }
  int Run(const std::string& field) const {
    if (field == "livre") return 0;
    return Whole(field, 1, kMaxRun, MessageId::RunNotWhole);
  }
  // A file beside the league file: a plain name, never a path out of the folder.
  std::string FileName(const std::string& field) const {
    if (field.find('/') != std::string::npos || field.find('\\') != std::string::npos || field == "." ||
        field == "..")
      Fail(Message(MessageId::NotAFileOfTheFolder, ShownExcerpt(field)));
    return field;
  }

  std::string file_;
  int line_ = 0;
  League league_;
  std::map<std::string, int> lines_;  // key -> the line that gave it
};

// The days of a month of the Gregorian calendar.
int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

League ReadLeague(TextReader& in) {
  Parser p(in.name());
  int number = 0;
  while (!in.Eof()) p.Line(++number, in.ReadLine());
  return p.Take();
}

std::vector<std::string> ReadRoundDates(TextReader& in, int rounds) {
  std::vector<std::string> dates;
  int number = 0;
  const auto fail = [&](const Message& message) {
    throw Error(Message(MessageId::AtLine, number, message), in.name(), number);
  };
  while (!in.Eof()) {
    const std::string line = Trimmed(in.ReadLine());
    ++number;
    if (line.empty()) continue;
    if (int(dates.size()) == rounds) fail(Message(MessageId::MoreDatesThanRounds, rounds));
    bool shape = line.size() == 10 && line[4] == '-' && line[7] == '-';
    for (size_t i = 0; i < line.size() && shape; ++i)
      if (i != 4 && i != 7) shape = line[i] >= '0' && line[i] <= '9';
    const int year = shape ? std::stoi(line.substr(0, 4)) : 0;
    const int month = shape ? std::stoi(line.substr(5, 2)) : 0, day = shape ? std::stoi(line.substr(8, 2)) : 0;
    if (!shape || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
      fail(Message(MessageId::NotADate, ShownExcerpt(line)));
    if (!dates.empty() && line < dates.back()) fail(Message(MessageId::DateBeforeLast, ShownExcerpt(line), dates.back()));
    dates.push_back(line);
  }
  return dates;
}

League LoadLeagueIfPresent(const std::string& dir) {
  const std::string path = JoinPath(dir, kLeagueFile);
  FolderFile(dir, kLeagueFile);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) return League2002();
  TextReader in = TextReader::Open(path);
  League league = ReadLeague(in);
  if (!league.DatesFile.empty()) {
    TextReader dates = TextReader::Open(FolderFile(dir, league.DatesFile));
    dates.LimitReading(uint64_t(league.Rounds + 1) * 4096);
    league.RoundDates = ReadRoundDates(dates, league.Rounds);
  }
  return league;
}

}  // namespace zv
