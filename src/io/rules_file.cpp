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
      Fail("more than " + std::to_string(kMaxRules) + " rules");

    const std::string kind = Kind(f[0]);
    Rule r;
    r.Line = number;
    if (kind == kGameKind) {
      Expect(f, 4, "jogo; MANDANTE; VISITANTE; RODADA");
      r.Kind = RuleKind::Game;
      r.A = Club(f[1]);
      r.B = Club(f[2]);
      if (r.A == r.B) Fail("a club cannot play itself");
      r.First = r.Last = Round(f[3]);
      AddGame(r);
    } else if (kind == kVenueKind) {
      Expect(f, 3, "mando; MANDANTE; VISITANTE");
      if (twoTurns_) Fail("in a league of two turns each pair plays once at each ground: 'mando' fixes nothing");
      r.Kind = RuleKind::Venue;
      r.A = Club(f[1]);
      r.B = Club(f[2]);
      if (r.A == r.B) Fail("a club cannot play itself");
      AddVenue(r);
    } else if (kind == kNoHomeKind) {
      Expect(f, 3, "sem-casa; CLUBE; RODADA or sem-casa; CLUBE; RODADA-RODADA");
      r.Kind = RuleKind::NoHome;
      r.A = Club(f[1]);
      const size_t dash = f[2].find('-');
      r.First = Round(Trimmed(f[2].substr(0, dash)));
      r.Last = dash == std::string::npos ? r.First : Round(Trimmed(f[2].substr(dash + 1)));
      if (r.Last < r.First)
        Fail("rounds " + std::to_string(r.First) + "-" + std::to_string(r.Last) + " run backwards");
      AddNoHome(r);
    } else if (kind == kNotTogetherKind) {
      Expect(f, 3, "nao-juntos; CLUBE1; CLUBE2");
      r.Kind = RuleKind::NotTogether;
      r.A = Club(f[1]);
      r.B = Club(f[2]);
      if (r.A == r.B) Fail("the two clubs are the same");
      AddNotTogether(r);
    } else {
      Fail("unknown rule '" + ShownField(f[0]) + "' (use jogo, mando, sem-casa or nao-juntos)");
    }
    rules_.List.push_back(r);
  }

  Rules Take() {
    rules_.Present = true;
    return std::move(rules_);
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const {
    throw Error("line " + std::to_string(line_) + ": " + message, file_, line_);
  }
  std::string Name(int32_t club) const { return VisibleUtf8(Cp1252ToUtf8(t_.TeamNames[club])); }

  static std::string Kind(const std::string& field) {
    if (field == kNotTogetherAccented) return kNotTogetherKind;
    std::string cp1252;
    if (HasHighByte(field) && Utf8ToCp1252(field, &cp1252) && cp1252 == kNotTogetherAccented)
      return kNotTogetherKind;
    return field;
  }

  void Expect(const std::vector<std::string>& f, size_t count, const char* form) const {
    if (f.size() != count) Fail("expected " + std::string(form));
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
    if (club == 0) Fail("no club named '" + ShownField(field) + "' in times.txt");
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
      Fail("round '" + ShownField(field) + "' is not a whole number from 1 to " + std::to_string(t_.Rounds()));
    return value;
  }

  void AddGame(const Rule& r) {
    const int32_t k = r.First;
    // In two turns each pair plays twice, once at each ground: the game is the host's.
    if (const int m = twoTurns_ ? gameLine_[r.A][r.B] : gameLine_[Lo(r)][Hi(r)])
      Fail("the game " + Name(r.A) + " x " + Name(r.B) + " is already fixed on line " + std::to_string(m));
    if (mirrored_) {
      // The mirror plays the pair's return in the other half, grounds exchanged.
      if (const int m = gameLine_[r.B][r.A]; m && Mirror(gameRound_[r.B][r.A]) != k)
        Fail("in a mirrored league this game is the return of " + Name(r.B) + " x " + Name(r.A) + " on line " +
             std::to_string(m) + " (round " + std::to_string(gameRound_[r.B][r.A]) + ") and must be in round " +
             std::to_string(Mirror(gameRound_[r.B][r.A])));
      if (const int m = noHome_[r.B][Mirror(k)])
        Fail(Name(r.B) + " hosts the mirror of this game in round " + std::to_string(Mirror(k)) + ", which line " +
             std::to_string(m) + " forbids");
    }
    for (int32_t club : {r.A, r.B})
      if (const int m = roundGame_[club][k])
        Fail(Name(club) + " already has a game fixed in round " + std::to_string(k) + " (line " +
             std::to_string(m) + ")");
    if (const int m = noHome_[r.A][k])
      Fail(Name(r.A) + " hosts in round " + std::to_string(k) + ", which line " + std::to_string(m) +
           " forbids");
    for (const Rule& n : notTogether_) {
      const int32_t other = n.A == r.A ? n.B : (n.B == r.A ? n.A : 0);
      if (other != 0 && hostsLine_[other][k])
        Fail(Name(r.A) + " and " + Name(other) + " would both host in round " + std::to_string(k) +
             " (line " + std::to_string(hostsLine_[other][k]) + "), which line " + std::to_string(n.Line) +
             " forbids");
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
      Fail(Name(r.A) + " hosts " + Name(r.B) + " here, but line " + std::to_string(at) +
           " puts that game at " + Name(r.B) + "'s ground");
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
        Fail(Name(r.A) + " cannot host in round " + std::to_string(k) + ", but line " +
             std::to_string(m) + " fixes a home game there");
    for (int32_t k = r.First; k <= r.Last; ++k)
      if (const int m = mirrorHost_[r.A][k])
        Fail(Name(r.A) + " cannot host in round " + std::to_string(k) + ", but the mirror of line " +
             std::to_string(m) + "'s game is a home game there");
    if (mirrored_ && everyRound_)
      for (int32_t k = r.First; k <= r.Last; ++k) {
        const int32_t mk = Mirror(k);
        const int m = noHome_[r.A][mk] ? noHome_[r.A][mk] : (mk >= r.First && mk <= r.Last ? line_ : 0);
        if (m)
          Fail(Name(r.A) + " may host in neither round " + std::to_string(std::max(k, mk)) + " nor round " +
               std::to_string(std::min(k, mk)) + (m != line_ ? " (line " + std::to_string(m) + ")" : "") +
               ", its mirror: playing every round, a club hosts in one of the two");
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
    Fail(Name(r.A) + " may host in none of rounds " + std::to_string(first) + "-" + std::to_string(last) +
         (other ? " (with line " + std::to_string(other) + ")" : "") +
         "; as every club plays every round, that is " + std::to_string(last - first + 1) +
         " away games in a row where the league allows " + std::to_string(most));
  }

  // The round a mirrored league repeats round k in, grounds exchanged.
  int32_t Mirror(int32_t k) const {
    const int32_t half = t_.Rounds() / 2;
    return k <= half ? k + half : k - half;
  }

  void AddNotTogether(const Rule& r) {
    for (int32_t k = 1; k <= t_.Rounds(); ++k)
      if (hostsLine_[r.A][k] && hostsLine_[r.B][k])
        Fail(Name(r.A) + " and " + Name(r.B) + " both host in round " + std::to_string(k) + " (lines " +
             std::to_string(hostsLine_[r.A][k]) + " and " + std::to_string(hostsLine_[r.B][k]) + ")");
    notTogether_.push_back(r);
  }

  // What the round robin, with the league's longest run of away games, still allows a club.
  void CheckCapacity(int32_t club) const {
    const int rounds = t_.Rounds() - noHomeRounds_[club];
    if (forcedHome_[club] > rounds)
      Fail(Name(club) + " must host " + std::to_string(forcedHome_[club]) + " games but may host in only " +
           std::to_string(rounds) + " rounds");
    if (rounds < leastHome_)
      Fail(Name(club) + " may host in only " + std::to_string(rounds) + " rounds; with fewer than " +
           std::to_string(leastHome_) + " home games " + TooLongRun() + " cannot be avoided");
    if (forcedAway_[club] > mostAway_)
      Fail(Name(club) + " must play " + std::to_string(forcedAway_[club]) + " away games; more than " +
           std::to_string(mostAway_) + " make " + TooLongRun() + " unavoidable");
  }

  // The run of away games the league does not allow, as the messages name it.
  std::string TooLongRun() const {
    const int m = t_.league.MaxAwayRun;
    return m == 2 ? "a third away game in a row" : "more than " + std::to_string(m) + " away games in a row";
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
  const std::string path = JoinPath(dir, kRulesFile);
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
