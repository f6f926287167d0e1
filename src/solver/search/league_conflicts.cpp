// Reasons a league's rules cannot all be kept, in a league of one turn of
// any number of clubs and rounds. The messages are worded as the 2002
// search words them.
#include "solver/search/league_conflicts.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zv::league {

namespace {

std::string Name(const Tournament& t, int club) { return SideName(t, club); }

// "line 3", "lines 3 and 5", "lines 3, 5 and 9".
std::string LineList(const std::set<int>& lines) {
  std::string out = lines.size() == 1 ? "line " : "lines ";
  size_t i = 0;
  for (const int line : lines) {
    if (i > 0) out += i + 1 == lines.size() ? " and " : ", ";
    out += std::to_string(line);
    ++i;
  }
  return out;
}

template <class Item>
std::string List(const std::vector<Item>& items, std::string (*word)(const Tournament&, Item), const Tournament& t) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += word(t, items[i]);
  }
  return out;
}
std::string ClubWord(const Tournament& t, int club) { return Name(t, club); }
std::string RoundWord(const Tournament&, int round) { return std::to_string(round); }

// The facts the rules fix, each with the line that fixed it first (0: none).
struct Fixed {
  int pairLine[kMaxTeams + 1][kMaxTeams + 1] = {};   // a game fixed to a round
  int hostLine[kMaxTeams + 1][kMaxTeams + 1] = {};   // a pair's ground
  int host[kMaxTeams + 1][kMaxTeams + 1] = {};
  int roundLine[kMaxTeams + 1][kMaxRounds + 1] = {};  // a club's fixed game in a round
  bool home[kMaxTeams + 1][kMaxRounds + 1] = {};      // that game at the club's ground
  int noHomeLine[kMaxTeams + 1][kMaxRounds + 1] = {};
};

struct Conflict {
  std::set<int> lines;
  std::string text;
};

class Finder {
 public:
  explicit Finder(const Tournament& t) : t_(t), clubs_(t.Teams()), rounds_(t.Rounds()) {}

  bool Find(const Rules& rules, Conflict& out) {
    auto f = std::make_unique<Fixed>();
    std::vector<const Rule*> apart;
    for (const Rule& r : rules.List) {
      if (!Valid(r)) continue;
      const int a = r.A, b = r.B, line = r.Line;
      const auto game = [&] { return Name(t_, a) + " x " + Name(t_, b); };
      if (r.Kind == RuleKind::Game || r.Kind == RuleKind::Venue) {
        if (f->hostLine[a][b] && f->host[a][b] != a)
          return Found(out, {f->hostLine[a][b], line}, " put the game " + game() + " at both grounds");
        if (!f->hostLine[a][b]) {
          f->hostLine[a][b] = f->hostLine[b][a] = line;
          f->host[a][b] = f->host[b][a] = a;
        }
      }
      if (r.Kind == RuleKind::Game) {
        const int k = r.First;
        if (const int m = f->pairLine[a][b]) {
          if (f->roundLine[a][k] == m) continue;  // the same game again
          return Found(out, {m, line}, " fix the game " + game() + " in two rounds");
        }
        for (const int x : {a, b})
          if (const int m = f->roundLine[x][k])
            return Found(out, {m, line}, " fix two games of " + Name(t_, x) + " in round " + std::to_string(k));
        f->pairLine[a][b] = f->pairLine[b][a] = line;
        f->roundLine[a][k] = f->roundLine[b][k] = line;
        f->home[a][k] = true;
      } else if (r.Kind == RuleKind::NoHome) {
        for (int k = std::max(1, r.First); k <= std::min(rounds_, r.Last); ++k)
          if (!f->noHomeLine[a][k]) f->noHomeLine[a][k] = line;
      } else if (r.Kind == RuleKind::NotTogether) {
        apart.push_back(&r);
      }
    }
    for (int x = 1; x <= clubs_; ++x)
      for (int k = 1; k <= rounds_; ++k)
        if (f->home[x][k] && f->noHomeLine[x][k])
          return Found(out, {f->roundLine[x][k], f->noHomeLine[x][k]},
                       " fix a home game of " + Name(t_, x) + " in round " + std::to_string(k) + " and forbid it");
    for (const Rule* r : apart)
      for (int k = 1; k <= rounds_; ++k)
        if (f->home[r->A][k] && f->home[r->B][k])
          return Found(out, {f->roundLine[r->A][k], f->roundLine[r->B][k], r->Line},
                       " fix home games of " + Name(t_, r->A) + " and " + Name(t_, r->B) + " in round " +
                           std::to_string(k) + " and forbid them both at home");
    return TooFewRounds(*f, out) || AwayRun(*f, apart, out);
  }

 private:
  bool Valid(const Rule& r) const {
    const auto club = [&](int32_t x) { return IsLeagueClub(t_, x); };
    if (!club(r.A)) return false;
    switch (r.Kind) {
      case RuleKind::Game:
        return club(r.B) && r.A != r.B && r.First >= 1 && r.First <= rounds_;
      case RuleKind::Venue:
      case RuleKind::NotTogether:
        return club(r.B) && r.A != r.B;
      case RuleKind::NoHome:
        return r.First <= r.Last && r.Last >= 1 && r.First <= rounds_;
    }
    return false;
  }

  static bool Found(Conflict& out, const std::set<int>& lines, const std::string& words) {
    out.lines = lines;
    out.text = LineList(lines) + words;
    return true;
  }

  // One club's unfixed games matched to rounds free for both clubs (Kuhn's
  // augmenting paths); a game that finds none gives the clubs whose rounds
  // are all taken between them.
  bool Augment(const Fixed& f, int x, int y, std::vector<int>& roundOf, std::vector<bool>& seen,
               std::vector<int>& tried) const {
    tried.push_back(y);
    for (int k = 1; k <= rounds_; ++k) {
      if (f.roundLine[x][k] || f.roundLine[y][k] || seen[size_t(k)]) continue;
      seen[size_t(k)] = true;
      if (!roundOf[size_t(k)] || Augment(f, x, roundOf[size_t(k)], roundOf, seen, tried)) {
        roundOf[size_t(k)] = y;
        return true;
      }
    }
    return false;
  }

  bool TooFewRounds(const Fixed& f, Conflict& out) const {
    for (int x = 1; x <= clubs_; ++x) {
      std::vector<int> roundOf(size_t(rounds_) + 1, 0), tried;
      for (int y = 1; y <= clubs_; ++y) {
        if (y == x || f.pairLine[x][y]) continue;
        std::vector<bool> seen(size_t(rounds_) + 1, false);
        tried.clear();
        if (Augment(f, x, y, roundOf, seen, tried)) continue;
        // The clubs tried share fewer free rounds with x than they are: the
        // fixed games of x and of them in every other round are the cause.
        std::set<int> lines;
        std::sort(tried.begin(), tried.end());
        tried.erase(std::unique(tried.begin(), tried.end()), tried.end());
        for (int k = 1; k <= rounds_; ++k) {
          if (f.roundLine[x][k]) lines.insert(f.roundLine[x][k]);
          for (const int z : tried)
            if (f.roundLine[z][k]) lines.insert(f.roundLine[z][k]);
        }
        return Found(out, lines, " leave " + Name(t_, x) + " too few rounds to meet " + List(tried, ClubWord, t_));
      }
    }
    return false;
  }

  // More fixed away games in a row than the league allows, with no round
  // between them the club may host in (a round of rest breaks no run).
  bool AwayRun(const Fixed& f, const std::vector<const Rule*>& apart, Conflict& out) const {
    const int most = t_.league.MaxAwayRun;
    if (most <= 0) return false;
    for (int x = 1; x <= clubs_; ++x) {
      std::set<int> lines;
      std::vector<int> rounds;
      for (int k = 1; k <= rounds_; ++k) {
        if (const int m = f.roundLine[x][k]) {
          if (f.home[x][k]) {
            lines.clear(), rounds.clear();
            continue;
          }
          lines.insert(m), rounds.push_back(k);
          if (int(rounds.size()) == most + 1) {
            const std::string run =
                most == 2 ? "three away games in a row" : std::to_string(most + 1) + " away games in a row";
            return Found(out, lines, " leave " + Name(t_, x) + " " + run + " (rounds " + List(rounds, RoundWord, t_) + ")");
          }
          continue;
        }
        // Without a fixed game the club plays away or rests where it may not host.
        int why = f.noHomeLine[x][k], partner = 0;
        for (const Rule* r : apart) {
          const int other = r->A == x ? r->B : r->B == x ? r->A : 0;
          if (!why && other && f.home[other][k]) why = r->Line, partner = f.roundLine[other][k];
        }
        if (!why) {
          lines.clear(), rounds.clear();
        } else if (!rounds.empty()) {
          lines.insert(why);
          if (partner) lines.insert(partner);
        }
      }
    }
    return false;
  }

  const Tournament& t_;
  const int clubs_, rounds_;
};

}  // namespace

std::string SetAsideConflicts(Rules& rules, const Tournament& t) {
  if (t.league.Turns != 1) return "";
  std::string found;
  Conflict c;
  Finder finder(t);
  while (!rules.List.empty() && finder.Find(rules, c)) {
    found += (found.empty() ? "" : "; ") + c.text;
    // The latest of its lines gives way; of rules on one line, the last.
    const int line = *c.lines.rbegin();
    for (size_t i = rules.List.size(); i-- > 0;)
      if (rules.List[i].Line == line) {
        rules.List.erase(rules.List.begin() + std::ptrdiff_t(i));
        break;
      }
  }
  return found;
}

}  // namespace zv::league
