// Reader of the planner's rules: each line is parsed and checked against the
// rules before it, so the first line that is wrong or contradicts an earlier
// one is the one reported, and a file with any fault gives no rules at all.
#include "io/rules_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "io/encoding.h"
#include "io/file_error.h"
#include "io/line_fields.h"
#include "model/error.h"

namespace zv {

namespace {

constexpr const char* kGameKind = "jogo";
constexpr const char* kVenueKind = "mando";
constexpr const char* kNoHomeKind = "sem-casa";
constexpr const char* kNotTogetherKind = "nao-juntos";
// The same word with its accent, as a planner may well type it.
constexpr const char* kNotTogetherAccented = "n\xE3o-juntos";
// A club with A away games and G - A home games can split them into runs of
// at most m only while A <= m (G - A) + m, i.e. A <= m (G + 1) / (m + 1):
// each run but the last needs a home game after it. In 2002 (G = 25, m = 2),
// A <= 17. Without a limit on runs, all G.
int MostAwayGames(const League& l) {
  const int g = l.GamesPerClub(), m = l.MaxAwayRun;
  return m > 0 ? m * (g + 1) / (m + 1) : g;
}

class Parser {
 public:
  Parser(const Tournament& t, const std::string& file)
      : t_(t),
        file_(file),
        mostAway_(MostAwayGames(t.league)),
        leastHome_(t.league.GamesPerClub() - mostAway_),
        twoTurns_(t.league.Turns == 2),
        mirrored_(t.league.Mirrored),
        // No byes: a round a club does not host is an away game.
        everyRound_(t.league.Clubs % 2 == 0 && t.Rounds() == t.league.GamesPerClub()) {}

  void Line(int number, const std::string& raw) {
    line_ = number;
    const std::vector<std::string> f = LineFields(number, raw, file_);
    if (f.empty()) return;
    if (static_cast<int>(rules_.List.size()) == kMaxRules)
      Fail(Message(MessageId::TooManyRules, kMaxRules));

    const std::string kind = Kind(f[0]);
    Rule r;
    r.Line = number;
    if (kind == kGameKind) {
      Expect(f, 4, Message(MessageId::Expected, "jogo; MANDANTE; VISITANTE; RODADA"));
      r.Kind = RuleKind::Game;
      r.A = Club(f[1]);
      r.B = Club(f[2]);
      if (r.A == r.B) Fail(Message(MessageId::ClubPlaysItself));
      r.First = r.Last = Round(f[3]);
      AddGame(r);
    } else if (kind == kVenueKind) {
      Expect(f, 3, Message(MessageId::Expected, "mando; MANDANTE; VISITANTE"));
      if (twoTurns_) Fail(Message(MessageId::VenueInTwoTurns));
      r.Kind = RuleKind::Venue;
      r.A = Club(f[1]);
      r.B = Club(f[2]);
      if (r.A == r.B) Fail(Message(MessageId::ClubPlaysItself));
      AddVenue(r);
    } else if (kind == kNoHomeKind) {
      Expect(f, 3, Message(MessageId::ExpectedEither, "sem-casa; CLUBE; RODADA", "sem-casa; CLUBE; RODADA-RODADA"));
      r.Kind = RuleKind::NoHome;
      r.A = Club(f[1]);
      const size_t dash = f[2].find('-');
      r.First = Round(Trimmed(f[2].substr(0, dash)));
      r.Last = dash == std::string::npos ? r.First : Round(Trimmed(f[2].substr(dash + 1)));
      if (r.Last < r.First)
        Fail(Message(MessageId::RoundsBackwards, r.First, r.Last));
      AddNoHome(r);
    } else if (kind == kNotTogetherKind) {
      Expect(f, 3, Message(MessageId::Expected, "nao-juntos; CLUBE1; CLUBE2"));
      r.Kind = RuleKind::NotTogether;
      r.A = Club(f[1]);
      r.B = Club(f[2]);
      if (r.A == r.B) Fail(Message(MessageId::SameClubs));
      AddNotTogether(r);
    } else {
      Fail(Message(MessageId::UnknownRule, ShownField(f[0])));
    }
    rules_.List.push_back(r);
  }

  Rules Take() {
    rules_.Present = true;
    return std::move(rules_);
  }

 private:
  [[noreturn]] void Fail(const Message& message) const {
    throw Error(Message(MessageId::AtLine, line_, message), file_, line_);
  }
  std::string Name(int32_t club) const { return VisibleUtf8(Cp1252ToUtf8(t_.TeamNames[club])); }

  static std::string Kind(const std::string& field) {
    if (field == kNotTogetherAccented) return kNotTogetherKind;
    std::string cp1252;
    if (HasHighByte(field) && Utf8ToCp1252(field, &cp1252) && cp1252 == kNotTogetherAccented)
      return kNotTogetherKind;
    return field;
  }

  void Expect(const std::vector<std::string>& f, size_t count, const Message& expected) const {
    if (f.size() != count) Fail(expected);
  }

  // Names are matched as they are first, so that a times.txt kept in UTF-8
  // matches too; then a UTF-8 name is tried in Windows-1252.
  int32_t Club(const std::string& field) const {
    int32_t club = 0;
    if (!field.empty()) {
      for (int32_t i = 1; i <= t_.Teams() && club == 0; ++i)
        if (t_.TeamNames[i] == field) club = i;
      std::string cp1252;
      if (club == 0 && HasHighByte(field) && Utf8ToCp1252(field, &cp1252))
        for (int32_t i = 1; i <= t_.Teams() && club == 0; ++i)
          if (t_.TeamNames[i] == cp1252) club = i;
    }
    if (club == 0) Fail(Message(MessageId::NoClubNamed, ShownField(field)));
    return club;
  }

  int32_t Round(const std::string& field) const {
    int32_t value = 0;
    // No more digits than the last round has ("029" is no round of 29).
    bool ok = !field.empty() && field.size() <= std::to_string(t_.Rounds()).size();
    for (char c : field) {
      ok = ok && c >= '0' && c <= '9';
      if (!ok) break;  // a long run of digits must not overflow
      value = value * 10 + (c - '0');
    }
    if (!ok || value < 1 || value > t_.Rounds())
      Fail(Message(MessageId::RoundNotWhole, ShownField(field), t_.Rounds()));
    return value;
  }

  void AddGame(const Rule& r) {
    const int32_t k = r.First;
    // In two turns each pair plays twice, once at each ground: the game is the host's.
    if (const int m = twoTurns_ ? gameLine_[r.A][r.B] : gameLine_[Lo(r)][Hi(r)])
      Fail(Message(MessageId::GameAlreadyFixed, Name(r.A), Name(r.B), m));
    if (mirrored_) {
      // The mirror plays the pair's return in the other half, grounds exchanged.
      if (const int m = gameLine_[r.B][r.A]; m && Mirror(gameRound_[r.B][r.A]) != k)
        Fail(Message(MessageId::MirrorReturnRound, Name(r.B), Name(r.A), m, gameRound_[r.B][r.A],
                     Mirror(gameRound_[r.B][r.A])));
      if (const int m = noHome_[r.B][Mirror(k)]) Fail(Message(MessageId::MirrorHostForbidden, Name(r.B), Mirror(k), m));
    }
    for (int32_t club : {r.A, r.B})
      if (const int m = roundGame_[club][k])
        Fail(Message(MessageId::RoundAlreadyFixed, Name(club), k, m));
    if (const int m = noHome_[r.A][k])
      Fail(Message(MessageId::HostForbidden, Name(r.A), k, m));
    for (const Rule& n : notTogether_) {
      const int32_t other = n.A == r.A ? n.B : (n.B == r.A ? n.A : 0);
      if (other != 0 && hostsLine_[other][k])
        Fail(Message(MessageId::BothWouldHost, Name(r.A), Name(other), k, hostsLine_[other][k], n.Line));
    }
    (twoTurns_ ? gameLine_[r.A][r.B] : gameLine_[Lo(r)][Hi(r)]) = line_;
    gameRound_[r.A][r.B] = k;
    if (mirrored_ && !mirrorHost_[r.B][Mirror(k)]) mirrorHost_[r.B][Mirror(k)] = line_;
    roundGame_[r.A][k] = roundGame_[r.B][k] = line_;
    hostsLine_[r.A][k] = line_;
    if (twoTurns_) {
      ++forcedHome_[r.A];
      ++forcedAway_[r.B];
      CheckCapacity(r.A);
      CheckCapacity(r.B);
    } else {
      FixVenue(r);
    }
  }

  void AddVenue(const Rule& r) { FixVenue(r); }

  void FixVenue(const Rule& r) {
    int32_t& host = venue_[Lo(r)][Hi(r)];
    int& at = venueLine_[Lo(r)][Hi(r)];
    if (host == r.B)
      Fail(Message(MessageId::VenueElsewhere, Name(r.A), Name(r.B), at, Name(r.B)));
    if (host == r.A) return;  // the same venue again changes nothing
    host = r.A;
    at = line_;
    ++forcedHome_[r.A];
    ++forcedAway_[r.B];
    CheckCapacity(r.A);
    CheckCapacity(r.B);
  }

  void AddNoHome(const Rule& r) {
    for (int32_t k = r.First; k <= r.Last; ++k)
      if (const int m = hostsLine_[r.A][k])
        Fail(Message(MessageId::HomeGameForbidden, Name(r.A), k, m));
    for (int32_t k = r.First; k <= r.Last; ++k)
      if (const int m = mirrorHost_[r.A][k])
        Fail(Message(MessageId::MirrorHomeGameThere, Name(r.A), k, m));
    if (mirrored_ && everyRound_)
      for (int32_t k = r.First; k <= r.Last; ++k) {
        const int32_t mk = Mirror(k);
        const int m = noHome_[r.A][mk] ? noHome_[r.A][mk] : (mk >= r.First && mk <= r.Last ? line_ : 0);
        if (m)
          Fail(m != line_ ? Message(MessageId::NoHostRoundNorMirrorLine, Name(r.A), std::max(k, mk), std::min(k, mk), m)
                          : Message(MessageId::NoHostRoundNorMirror, Name(r.A), std::max(k, mk), std::min(k, mk)));
      }
    for (int32_t k = r.First; k <= r.Last; ++k)
      if (!noHome_[r.A][k]) {
        noHome_[r.A][k] = line_;
        ++noHomeRounds_[r.A];
      }
    CheckAwayRun(r);
    CheckCapacity(r.A);
  }

  // Playing every round, rounds in a row without a home game are a run of
  // away games: longer than the league allows, it cannot be kept.
  void CheckAwayRun(const Rule& r) const {
    const int most = t_.league.MaxAwayRun;
    if (most == 0 || !everyRound_) return;
    int32_t first = r.First, last = r.Last;
    while (first > 1 && noHome_[r.A][first - 1]) --first;
    while (last < t_.Rounds() && noHome_[r.A][last + 1]) ++last;
    if (last - first + 1 <= most) return;
    int other = 0;  // the earliest other line in the run
    for (int32_t k = first; k <= last; ++k)
      if (noHome_[r.A][k] != line_ && (other == 0 || noHome_[r.A][k] < other)) other = noHome_[r.A][k];
    Fail(other ? Message(MessageId::NoHostRunLine, Name(r.A), first, last, other, last - first + 1, most)
               : Message(MessageId::NoHostRun, Name(r.A), first, last, last - first + 1, most));
  }

  // The round a mirrored league repeats round k in, grounds exchanged.
  int32_t Mirror(int32_t k) const {
    const int32_t half = t_.Rounds() / 2;
    return k <= half ? k + half : k - half;
  }

  void AddNotTogether(const Rule& r) {
    for (int32_t k = 1; k <= t_.Rounds(); ++k)
      if (hostsLine_[r.A][k] && hostsLine_[r.B][k])
        Fail(Message(MessageId::BothHost, Name(r.A), Name(r.B), k, hostsLine_[r.A][k], hostsLine_[r.B][k]));
    notTogether_.push_back(r);
  }

  // What the round robin, with the league's longest run of away games, still allows a club.
  void CheckCapacity(int32_t club) const {
    const int rounds = t_.Rounds() - noHomeRounds_[club];
    if (forcedHome_[club] > rounds)
      Fail(Message(MessageId::TooManyHomeGames, Name(club), forcedHome_[club], rounds));
    if (rounds < leastHome_)
      Fail(Message(MessageId::TooFewHomeRounds, Name(club), rounds, leastHome_, TooLongRun()));
    if (forcedAway_[club] > mostAway_)
      Fail(Message(MessageId::TooManyAwayGames, Name(club), forcedAway_[club], mostAway_, TooLongRun()));
  }

  // The run of away games the league does not allow, as the messages name it.
  Message TooLongRun() const {
    const int m = t_.league.MaxAwayRun;
    return m == 2 ? Message(MessageId::ThirdAwayGame) : Message(MessageId::LongerAwayRun, m);
  }

  static int32_t Lo(const Rule& r) { return r.A < r.B ? r.A : r.B; }
  static int32_t Hi(const Rule& r) { return r.A < r.B ? r.B : r.A; }

  const Tournament& t_;
  const std::string& file_;
  int line_ = 0;
  Rules rules_;
  std::vector<Rule> notTogether_;
  // Lines (0: none) that fixed each fact, indexed by club and round or by pair.
  const int mostAway_, leastHome_;  // away games a club may play at most, home games at least
  const bool twoTurns_, mirrored_, everyRound_;
  int32_t gameRound_[kMaxTeams + 1][kMaxTeams + 1] = {};  // [host][guest]: the round a game is fixed in
  int mirrorHost_[kMaxTeams + 1][kMaxRounds + 1] = {};    // a fixed game's mirror makes the club host there
  int gameLine_[kMaxTeams + 1][kMaxTeams + 1] = {};  // [lower][higher]; [host][guest] in two turns
  int32_t venue_[kMaxTeams + 1][kMaxTeams + 1] = {};
  int venueLine_[kMaxTeams + 1][kMaxTeams + 1] = {};
  int roundGame_[kMaxTeams + 1][kMaxRounds + 1] = {};
  int hostsLine_[kMaxTeams + 1][kMaxRounds + 1] = {};
  int noHome_[kMaxTeams + 1][kMaxRounds + 1] = {};
  int noHomeRounds_[kMaxTeams + 1] = {};
  int forcedHome_[kMaxTeams + 1] = {};
  int forcedAway_[kMaxTeams + 1] = {};
};

}  // namespace

Rules ReadRules(const Tournament& t, TextReader& in) {
  const auto p = std::make_unique<Parser>(t, in.name());  // some 100 KB of counts: not on the stack
  int number = 0;
  while (!in.Eof()) p->Line(++number, in.ReadLine());
  return p->Take();
}

Rules LoadRules(const Tournament& t, const std::string& path) {
  TextReader in = TextReader::Open(path);
  return ReadRules(t, in);
}

Rules LoadRulesIfPresent(const Tournament& t, const std::string& dir) {
  const std::string path = FolderFile(dir, kRulesFile);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) return Rules{};
  return LoadRules(t, path);
}

std::string RuleText(const Tournament& t, const Rule& r) {
  const auto name = [&](int32_t club) { return Cp1252ToUtf8(SideName(t, club)); };
  switch (r.Kind) {
    case RuleKind::Game:
      return std::string(kGameKind) + "; " + name(r.A) + "; " + name(r.B) + "; " + std::to_string(r.First);
    case RuleKind::Venue:
      return std::string(kVenueKind) + "; " + name(r.A) + "; " + name(r.B);
    case RuleKind::NoHome:
      return std::string(kNoHomeKind) + "; " + name(r.A) + "; " + std::to_string(r.First) +
             (r.Last != r.First ? "-" + std::to_string(r.Last) : "");
    case RuleKind::NotTogether:
      return std::string(kNotTogetherKind) + "; " + name(r.A) + "; " + name(r.B);
  }
  return {};
}

}  // namespace zv
