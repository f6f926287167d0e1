// The planner's rules compiled for the optimizer's search, the placing of
// fixed games and venues before it, and the reasons rules cannot all be kept.
#include "solver/search/optimize_rules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/messages.h"
#include "solver/search/optimize_numbers.h"

namespace zv::optimize {

namespace {

// A rule naming a number beyond the league's clubs or rounds is no rule of it.
bool IsClub(int32_t x, int clubs) { return x >= 1 && x <= clubs; }

constexpr int kPlacePasses = 64;  // rounds of exchanges before the table is built anew
constexpr int kClearTries = 200000;  // moves that clear third away games around fixed games
constexpr uint64_t kBuildSeedMix = 0x2545f4914f6cdd1dull;  // the build's own draws

bool ValidRound(int32_t k, int rounds) { return k >= 1 && k <= rounds; }

// Exchanges rounds k1 and k2 of the chain of games linked to `club` through
// their clubs in those two rounds.
void ExchangeChain(ClubRounds& r, int club, int k1, int k2) {
  int chain[kMaxTeams] = {};
  bool in[kMaxTeams + 1] = {};
  int n = 0;
  chain[n++] = club;
  in[club] = true;
  for (int i = 0; i < n; ++i)
    for (int k : {k1, k2}) {
      const int y = r.opponent[chain[i]][k];
      if (y && !in[y]) in[y] = true, chain[n++] = y;
    }
  for (int i = 0; i < n; ++i) {
    std::swap(r.opponent[chain[i]][k1], r.opponent[chain[i]][k2]);
    std::swap(r.venue[chain[i]][k1], r.venue[chain[i]][k2]);
  }
}

int RoundOf(const ClubRounds& r, int a, int b) {
  for (int k = 1; k <= r.rounds; ++k)
    if (r.opponent[a][k] == b) return k;
  return 0;
}

// Builds a table around the fixed games, then clears its third away games by
// moving and flipping the other games (see PlaceFixedGames). Draws from its own seed.
class Builder {
 public:
  Builder(const SearchRules& rules, ClubRounds& r, uint64_t seed)
      : rules_(rules), r_(r), clubs_(rules.clubs), rounds_(rules.rounds) {
    rng_.Seed(seed ^ kBuildSeedMix);
  }

  // The fixed games in their rounds first, then every other game in its round
  // of `from` when both clubs are free there; the rest as PlaceWaiting does.
  // Returns whether every game found a round.
  bool Build(const ClubRounds& from) {
    r_ = ClubRounds{};
    r_.clubs = clubs_, r_.rounds = rounds_;
    for (int a = 1; a <= clubs_; ++a)
      for (int b = a + 1; b <= clubs_; ++b) {
        const int k = RoundOf(from, a, b);
        const int fixed = rules_.fixedHost[a][b];
        host_[a][b] = host_[b][a] = uint8_t(fixed ? fixed : k ? from.venue[a][k] : a);
        const int want = rules_.fixedRound[a][b];
        if (want && !r_.opponent[a][want] && !r_.opponent[b][want]) {
          Put(a, b, want);
          fixedAt_[a][want] = fixedAt_[b][want] = true;
        }
      }
    for (int a = 1; a <= clubs_; ++a)
      for (int b = a + 1; b <= clubs_; ++b) {
        const int want = rules_.fixedRound[a][b];
        if (want && r_.opponent[a][want] == b) continue;
        const int k = RoundOf(from, a, b);
        if (k && !r_.opponent[a][k] && !r_.opponent[b][k]) Put(a, b, k);
        else Enqueue(a, b, want ? want : k);
      }
    return PlaceWaiting(kMaxEvictions);
  }

  // Tries moves of one game that is not fixed, of a club with a third away
  // game in a row: a venue flip, or a move to a round where neither club has
  // a fixed game (whose games there are placed again). A move is kept unless
  // it adds third away games, so the walk crosses plateaus, and now and then
  // even then; the table with the fewest is kept.
  void ClearThirdAway(int tries) {
    int perClub[kMaxTeams + 1];
    int total = ThirdAway(perClub);
    auto saved = std::make_unique<ClubRounds>();
    auto best = std::make_unique<ClubRounds>(r_);
    int bestTotal = total;
    uint8_t bestHost[kMaxTeams + 1][kMaxTeams + 1];
    std::memcpy(bestHost, host_, sizeof host_);
    for (int i = 0; i < tries && bestTotal > 0; ++i) {
      int x = rng_.Below(clubs_) + 1;
      while (!perClub[x]) x = x % clubs_ + 1;
      const int k = FreeRound(x, 0, [&](int j) { return r_.opponent[x][j] != 0; });
      if (!k) continue;
      const int y = r_.opponent[x][k];
      *saved = r_;
      const bool flip = !rules_.fixedHost[x][y] && rng_.Below(2) == 0;
      if (flip) {
        host_[x][y] = host_[y][x] = uint8_t(host_[x][y] == x ? y : x);
        r_.venue[x][k] = r_.venue[y][k] = host_[x][y];
      } else {
        const int to = FreeRound(x, y, [&](int j) { return j != k; });
        if (!to) continue;
        Remove(x, k);
        for (const int z : {x, y})
          if (const int w = r_.opponent[z][to]) {
            Remove(z, to);
            tabu_[z][w] = tabu_[w][z] = uint8_t(to);
            Enqueue(z, w, to);
          }
        Put(x, y, to);
        tabu_[x][y] = tabu_[y][x] = uint8_t(k);
        if (!PlaceWaiting(kRepairEvictions)) {
          n_ = 0;
          r_ = *saved;
          continue;
        }
      }
      int now[kMaxTeams + 1];
      const int after = ThirdAway(now);
      bool up = after > total;
      for (int d = total; up && d < after; ++d) up = rng_.Below(kUphillOdds) != 0;
      if (!up) {
        total = after;
        std::memcpy(perClub, now, sizeof now);
        if (total < bestTotal) bestTotal = total, *best = r_, std::memcpy(bestHost, host_, sizeof host_);
      } else {
        r_ = *saved;
        if (flip) host_[x][y] = host_[y][x] = uint8_t(host_[x][y] == x ? y : x);
      }
    }
    r_ = *best;
    std::memcpy(host_, bestHost, sizeof host_);
  }

 private:
  // Games moved aside before the placing gives up: in the build, and in one
  // move of ClearThirdAway (which is undone then).
  static constexpr int kMaxEvictions = 200000;
  static constexpr int kRepairEvictions = 64;
  // A move that adds third away games is kept once in this many tries per
  // game added: enough to leave a dead end, rarely enough to keep descending.
  static constexpr int kUphillOdds = 50;

  void Put(int a, int b, int k) {
    r_.opponent[a][k] = uint8_t(b), r_.opponent[b][k] = uint8_t(a);
    r_.venue[a][k] = r_.venue[b][k] = host_[a][b];
  }
  void Remove(int a, int k) {
    const int b = r_.opponent[a][k];
    r_.opponent[a][k] = r_.opponent[b][k] = r_.venue[a][k] = r_.venue[b][k] = 0;
  }
  void Enqueue(int a, int b, int k) { waitingA_[n_] = a, waitingB_[n_] = b, waitingRound_[n_++] = k; }

  // A round where neither x nor y (0: none) has a fixed game and `ok` holds,
  // drawn by a random start; 0 when none.
  template <class Ok>
  int FreeRound(int x, int y, Ok ok) {
    const int start = rng_.Below(rounds_);
    for (int i = 0; i < rounds_; ++i) {
      const int k = (start + i) % rounds_ + 1;
      if (!fixedAt_[x][k] && !fixedAt_[y][k] && ok(k)) return k;
    }
    return 0;
  }

  // Each waiting game goes to the free round nearest its old one, or else to
  // a round where neither club's game is fixed, whose games there wait their
  // turn (not back to the round they just left when another will do).
  bool PlaceWaiting(int maxEvictions) {
    for (int moved = 0; n_ > 0;) {
      --n_;
      const int a = waitingA_[n_], b = waitingB_[n_], old = waitingRound_[n_];
      int open = 0;
      for (int k = 1; k <= rounds_; ++k)
        if (!r_.opponent[a][k] && !r_.opponent[b][k] && (!open || std::abs(k - old) < std::abs(open - old)))
          open = k;
      if (open) {
        Put(a, b, open);
        continue;
      }
      if (++moved > maxEvictions) return false;
      // The round that moves fewest games aside, ties drawn.
      int best = 0, bestCost = 3, ties = 0;
      for (int pass = 0; pass < 2 && !best; ++pass)
        for (int k = 1; k <= rounds_; ++k) {
          if (fixedAt_[a][k] || fixedAt_[b][k] || (pass == 0 && k == tabu_[a][b])) continue;
          const int cost = (r_.opponent[a][k] != 0) + (r_.opponent[b][k] != 0);
          if (cost < bestCost) best = k, bestCost = cost, ties = 1;
          else if (cost == bestCost && rng_.Below(++ties) == 0) best = k;
        }
      if (!best) return false;
      for (const int x : {a, b})
        if (const int y = r_.opponent[x][best]) {
          Remove(x, best);
          tabu_[x][y] = tabu_[y][x] = uint8_t(best);
          Enqueue(x, y, best);
        }
      Put(a, b, best);
    }
    return true;
  }

  // Away games beyond the run allowed, per club (a round without a game
  // breaks no run), and their sum.
  int ThirdAway(int (&perClub)[kMaxTeams + 1]) const {
    const int run = rules_.maxAway;
    int total = 0;
    perClub[0] = 0;
    for (int x = 1; x <= clubs_; ++x) {
      int streak = 0, n = 0;
      for (int k = 1; k <= rounds_; ++k) {
        const int v = r_.venue[x][k];
        if (v == x) streak = 0;
        else if (v && ++streak > run && run > 0) ++n;
      }
      perClub[x] = n;
      total += n;
    }
    return total;
  }

  static constexpr int kGames = kMaxTeams * (kMaxTeams - 1) / 2;
  const SearchRules& rules_;
  ClubRounds& r_;
  const int clubs_, rounds_;
  Rng rng_;
  bool fixedAt_[kMaxTeams + 1][kChainRounds + 1] = {};
  uint8_t host_[kMaxTeams + 1][kMaxTeams + 1] = {};
  uint8_t tabu_[kMaxTeams + 1][kMaxTeams + 1] = {};  // the round a game was last moved out of
  int waitingA_[kGames] = {}, waitingB_[kGames] = {}, waitingRound_[kGames] = {};  // games without a round
  int n_ = 0;
};

}  // namespace

void CompileRules(const Rules* rules, const LeagueShape& league, SearchRules& out) {
  out = SearchRules();
  out.clubs = league.Clubs;
  out.rounds = league.Rounds;
  out.maxAway = league.MaxAwayRun;
  if (!rules) return;
  const int clubs = out.clubs;
  for (const Rule& rule : rules->List) {
    if (!IsClub(rule.A, clubs)) continue;
    switch (rule.Kind) {
      case RuleKind::Game:
        if (!IsClub(rule.B, clubs) || rule.A == rule.B || !ValidRound(rule.First, out.rounds)) continue;
        if (!out.fixedRound[rule.A][rule.B]) {
          out.fixedRound[rule.A][rule.B] = out.fixedRound[rule.B][rule.A] = uint8_t(rule.First);
        }
        [[fallthrough]];
      case RuleKind::Venue:
        if (!IsClub(rule.B, clubs) || rule.A == rule.B) continue;
        if (!out.fixedHost[rule.A][rule.B])
          out.fixedHost[rule.A][rule.B] = out.fixedHost[rule.B][rule.A] = uint8_t(rule.A);
        out.fixes = true;
        break;
      case RuleKind::NoHome:
        if (rule.First > rule.Last || rule.Last < 1 || rule.First > out.rounds) continue;
        out.countedOf[rule.A].push_back(int(out.counted.size()));
        out.counted.push_back(rule);
        break;
      case RuleKind::NotTogether:
        if (!IsClub(rule.B, clubs) || rule.A == rule.B) continue;
        out.countedOf[rule.A].push_back(int(out.counted.size()));
        out.countedOf[rule.B].push_back(int(out.counted.size()));
        out.counted.push_back(rule);
        break;
    }
  }
}

int32_t CountedBreaks(const ClubRounds& r, const Rule& rule) {
  int32_t n = 0;
  if (rule.Kind == RuleKind::NoHome) {
    for (int k = std::max(1, rule.First); k <= std::min(r.rounds, rule.Last); ++k)
      n += r.venue[rule.A][k] == rule.A;
  } else {
    for (int k = 1; k <= r.rounds; ++k)
      n += r.venue[rule.A][k] == rule.A && r.venue[rule.B][k] == rule.B;
  }
  return n;
}

bool FixedInPlace(const SearchRules& rules, const ClubRounds& r) {
  for (int a = 1; a <= r.clubs; ++a)
    for (int k = 1; k <= r.rounds; ++k) {
      const int b = r.opponent[a][k];
      if (!b) continue;
      if (rules.fixedRound[a][b] && rules.fixedRound[a][b] != k) return false;
      if (rules.fixedHost[a][b] && rules.fixedHost[a][b] != r.venue[a][k]) return false;
    }
  return true;
}

bool PlaceFixedGames(const SearchRules& rules, ClubRounds& r, uint64_t seed) {
  if (!rules.fixes) return true;
  const ClubRounds from = r;
  for (int pass = 0; pass < kPlacePasses && !FixedInPlace(rules, r); ++pass) {
    for (int a = 1; a <= r.clubs; ++a)
      for (int b = a + 1; b <= r.clubs; ++b) {
        const int want = rules.fixedRound[a][b];
        if (!want) continue;
        const int now = RoundOf(r, a, b);
        if (now && now != want) ExchangeChain(r, a, now, want);
      }
    for (int a = 1; a <= r.clubs; ++a)
      for (int k = 1; k <= r.rounds; ++k) {
        const int b = r.opponent[a][k];
        if (b && rules.fixedHost[a][b]) r.venue[a][k] = r.venue[b][k] = rules.fixedHost[a][b];
      }
  }
  if (FixedInPlace(rules, r)) return true;
  auto built = std::make_unique<ClubRounds>();
  auto builder = std::make_unique<Builder>(rules, *built, seed);
  if (builder->Build(from)) {
    builder->ClearThirdAway(kClearTries);
    r = *built;
  }
  return FixedInPlace(rules, r);
}

namespace {

// The club's name as the model keeps it (Windows-1252); the commands give
// the reasons to the front ends in UTF-8.
std::string Name(const Tournament& t, int club) { return SideName(t, club); }

// Items but the last joined by ", ", then the last: "3, 5" and "9".
std::pair<std::string, std::string> Listed(const std::vector<std::string>& items) {
  std::string head;
  for (size_t i = 0; i + 1 < items.size(); ++i) head += (i ? ", " : "") + items[i];
  return {head, items.empty() ? std::string() : items.back()};
}

// "line 3", "lines 3 and 5", "lines 3, 5 and 9".
Message LineList(const std::set<int>& lines) {
  std::vector<std::string> items;
  for (const int line : lines) items.push_back(std::to_string(line));
  if (items.size() == 1) return Message(MessageId::OneLine, items[0]);
  const auto [head, last] = Listed(items);
  return Message(MessageId::Lines, head, last);
}

Message NameList(const Tournament& t, const std::vector<int>& clubs) {
  std::vector<std::string> items;
  for (const int club : clubs) items.push_back(Name(t, club));
  if (items.size() == 1) return Message::Plain(items[0]);
  const auto [head, last] = Listed(items);
  return Message(MessageId::NamesAnd, head, last);
}

// The facts the rules fix, each with the line that fixed it first (0: none).
struct Fixed {
  int clubs = 0, rounds = 0;  // the league's
  int pairLine[kMaxTeams + 1][kMaxTeams + 1] = {};   // a game fixed to a round
  int hostLine[kMaxTeams + 1][kMaxTeams + 1] = {};   // a pair's venue
  int host[kMaxTeams + 1][kMaxTeams + 1] = {};
  int roundLine[kMaxTeams + 1][kMaxRounds + 1] = {};  // a club's fixed game in a round
  bool home[kMaxTeams + 1][kMaxRounds + 1] = {};      // that game at the club's ground
  int noHomeLine[kMaxTeams + 1][kMaxRounds + 1] = {};
};

bool Valid(const Rule& r, int clubs, int rounds) {
  if (!IsClub(r.A, clubs)) return false;
  switch (r.Kind) {
    case RuleKind::Game:
      return IsClub(r.B, clubs) && r.A != r.B && ValidRound(r.First, rounds);
    case RuleKind::Venue:
    case RuleKind::NotTogether:
      return IsClub(r.B, clubs) && r.A != r.B;
    case RuleKind::NoHome:
      return r.First <= r.Last && r.Last >= 1 && r.First <= rounds;
  }
  return false;
}

// One club's unfixed games matched to rounds free for both clubs (Kuhn's
// augmenting paths); a game that finds none gives the clubs whose rounds are
// all taken between them.
bool Augment(const Fixed& f, int x, int y, int (&roundOf)[kMaxRounds + 1], bool (&seen)[kMaxRounds + 1],
             std::vector<int>& tried) {
  tried.push_back(y);
  for (int k = 1; k <= f.rounds; ++k) {
    if (f.roundLine[x][k] || f.roundLine[y][k] || seen[k]) continue;
    seen[k] = true;
    if (!roundOf[k] || Augment(f, x, roundOf[k], roundOf, seen, tried)) {
      roundOf[k] = y;
      return true;
    }
  }
  return false;
}

// A reason the rules cannot all be kept: its lines and its words.
struct Conflict {
  std::set<int> lines;
  Message text;
};

// The reason's form, its lines first, then the rest of its places.
template <class... Args>
bool Found(Conflict& out, const std::set<int>& lines, MessageId form, const Args&... args) {
  out.lines = lines;
  out.text = Message(form, LineList(lines), args...);
  return true;
}

bool FindConflict(const Rules& rules, const Tournament& t, Conflict& out) {
  auto f = std::make_unique<Fixed>();
  const int clubs = f->clubs = t.Teams(), rounds = f->rounds = t.Rounds();
  std::vector<const Rule*> apart;
  for (const Rule& r : rules.List) {
    if (!Valid(r, clubs, rounds)) continue;
    const int a = r.A, b = r.B, line = r.Line;
    if (r.Kind == RuleKind::Game || r.Kind == RuleKind::Venue) {
      if (f->hostLine[a][b] && f->host[a][b] != a)
        return Found(out, {f->hostLine[a][b], line}, MessageId::GameAtBothGrounds, Name(t, a), Name(t, b));
      if (!f->hostLine[a][b]) {
        f->hostLine[a][b] = f->hostLine[b][a] = line;
        f->host[a][b] = f->host[b][a] = a;
      }
    }
    if (r.Kind == RuleKind::Game) {
      const int k = r.First;
      if (const int m = f->pairLine[a][b]) {
        if (f->roundLine[a][k] == m) continue;  // the same game again
        return Found(out, {m, line}, MessageId::GameInTwoRounds, Name(t, a), Name(t, b));
      }
      for (const int x : {a, b})
        if (const int m = f->roundLine[x][k])
          return Found(out, {m, line}, MessageId::TwoGamesInRound, Name(t, x), k);
      f->pairLine[a][b] = f->pairLine[b][a] = line;
      f->roundLine[a][k] = f->roundLine[b][k] = line;
      f->home[a][k] = true;
    } else if (r.Kind == RuleKind::NoHome) {
      for (int k = std::max(1, r.First); k <= std::min(rounds, r.Last); ++k)
        if (!f->noHomeLine[a][k]) f->noHomeLine[a][k] = line;
    } else if (r.Kind == RuleKind::NotTogether) {
      apart.push_back(&r);
    }
  }
  for (int x = 1; x <= clubs; ++x)
    for (int k = 1; k <= rounds; ++k)
      if (f->home[x][k] && f->noHomeLine[x][k])
        return Found(out, {f->roundLine[x][k], f->noHomeLine[x][k]}, MessageId::FixedHomeForbidden, Name(t, x), k);
  for (const Rule* r : apart)
    for (int k = 1; k <= rounds; ++k)
      if (f->home[r->A][k] && f->home[r->B][k])
        return Found(out, {f->roundLine[r->A][k], f->roundLine[r->B][k], r->Line}, MessageId::FixedHomesApart,
                     Name(t, r->A), Name(t, r->B), k);

  // Every club's unfixed games need rounds where both clubs are free.
  for (int x = 1; x <= clubs; ++x) {
    int opponents[kMaxTeams] = {}, count = 0;
    for (int y = 1; y <= clubs; ++y)
      if (y != x && !f->pairLine[x][y]) opponents[count++] = y;
    int roundOf[kMaxRounds + 1] = {};
    std::vector<int> tried;
    for (int i = 0; i < count; ++i) {
      bool seen[kMaxRounds + 1] = {};
      tried.clear();
      if (Augment(*f, x, opponents[i], roundOf, seen, tried)) continue;
      // The clubs tried share fewer free rounds with x than they are: the
      // fixed games of x and of them in every other round are the cause.
      std::set<int> lines;
      std::sort(tried.begin(), tried.end());
      tried.erase(std::unique(tried.begin(), tried.end()), tried.end());
      for (int k = 1; k <= rounds; ++k) {
        if (f->roundLine[x][k]) lines.insert(f->roundLine[x][k]);
        for (const int y : tried)
          if (f->roundLine[y][k]) lines.insert(f->roundLine[y][k]);
      }
      return Found(out, lines, MessageId::TooFewRoundsToMeet, Name(t, x), NameList(t, tried));
    }
  }

  // One fixed away game more than the run allowed, with no round between
  // them the club may host in.
  const int run = t.league.MaxAwayRun;
  for (int x = 1; x <= clubs && run > 0; ++x) {
    std::set<int> lines;
    std::vector<int> awayRounds;
    for (int k = 1; k <= rounds; ++k) {
      if (const int m = f->roundLine[x][k]) {
        if (f->home[x][k]) {
          lines.clear(), awayRounds.clear();
          continue;
        }
        lines.insert(m), awayRounds.push_back(k);
        if (int(awayRounds.size()) == run + 1) {
          if (run == 2)
            return Found(out, lines, MessageId::ThreeFixedAway, Name(t, x), awayRounds[0], awayRounds[1],
                         awayRounds[2]);
          std::string list;
          for (size_t i = 0; i < awayRounds.size(); ++i)
            list += (i == 0 ? "" : ", ") + std::to_string(awayRounds[i]);
          return Found(out, lines, MessageId::FixedAwayBeyondRun, Name(t, x), run + 1, list);
        }
        continue;
      }
      // Without a fixed game the club plays away or not at all where it may not host.
      int why = f->noHomeLine[x][k], partner = 0;
      for (const Rule* r : apart) {
        const int other = r->A == x ? r->B : r->B == x ? r->A : 0;
        if (!why && other && f->home[other][k]) why = r->Line, partner = f->roundLine[other][k];
      }
      if (!why) {
        lines.clear(), awayRounds.clear();
      } else if (!awayRounds.empty()) {
        lines.insert(why);
        if (partner) lines.insert(partner);
      }
    }
  }
  return false;
}

}  // namespace

Message SetAsideConflicts(Rules& rules, const Tournament& t) {
  Message found;
  Conflict c;
  while (!rules.List.empty() && FindConflict(rules, t, c)) {
    found = found.empty() ? c.text : Message(MessageId::Reasons, found, c.text);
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

}  // namespace zv::optimize
