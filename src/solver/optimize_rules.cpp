// The planner's rules compiled for the optimizer's search, and the repair that
// puts fixed games and venues in place before it.
#include "solver/optimize_rules.h"

#include <algorithm>
#include <utility>

namespace zv::optimize {

namespace {

constexpr int kPlacePasses = 64;  // rounds of placing before rules are judged contradictory

bool ValidRound(int32_t k) { return k >= 1 && k <= kRounds; }

// Exchanges rounds k1 and k2 of the chain of games linked to `club` through
// their clubs in those two rounds.
void ExchangeChain(ClubRounds& r, int club, int k1, int k2) {
  int chain[kTeams] = {};
  bool in[kTeams + 1] = {};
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
  for (int k = 1; k <= kRounds; ++k)
    if (r.opponent[a][k] == b) return k;
  return 0;
}

}  // namespace

void CompileRules(const Rules* rules, SearchRules& out) {
  out = SearchRules();
  if (!rules) return;
  for (const Rule& rule : rules->List) {
    if (!IsClub(rule.A)) continue;
    switch (rule.Kind) {
      case RuleKind::Game:
        if (!IsClub(rule.B) || rule.A == rule.B || !ValidRound(rule.First)) continue;
        if (!out.fixedRound[rule.A][rule.B]) {
          out.fixedRound[rule.A][rule.B] = out.fixedRound[rule.B][rule.A] = uint8_t(rule.First);
        }
        [[fallthrough]];
      case RuleKind::Venue:
        if (!IsClub(rule.B) || rule.A == rule.B) continue;
        if (!out.fixedHost[rule.A][rule.B])
          out.fixedHost[rule.A][rule.B] = out.fixedHost[rule.B][rule.A] = uint8_t(rule.A);
        out.fixes = true;
        break;
      case RuleKind::NoHome:
        if (rule.First > rule.Last || rule.Last < 1 || rule.First > kRounds) continue;
        out.countedOf[rule.A].push_back(int(out.counted.size()));
        out.counted.push_back(rule);
        break;
      case RuleKind::NotTogether:
        if (!IsClub(rule.B) || rule.A == rule.B) continue;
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
    for (int k = std::max(1, rule.First); k <= std::min(kRounds, rule.Last); ++k)
      n += r.venue[rule.A][k] == rule.A;
  } else {
    for (int k = 1; k <= kRounds; ++k)
      n += r.venue[rule.A][k] == rule.A && r.venue[rule.B][k] == rule.B;
  }
  return n;
}

bool FixedInPlace(const SearchRules& rules, const ClubRounds& r) {
  for (int a = 1; a <= kTeams; ++a)
    for (int k = 1; k <= kRounds; ++k) {
      const int b = r.opponent[a][k];
      if (!b) continue;
      if (rules.fixedRound[a][b] && rules.fixedRound[a][b] != k) return false;
      if (rules.fixedHost[a][b] && rules.fixedHost[a][b] != r.venue[a][k]) return false;
    }
  return true;
}

bool PlaceFixedGames(const SearchRules& rules, ClubRounds& r) {
  if (!rules.fixes) return true;
  for (int pass = 0; pass < kPlacePasses && !FixedInPlace(rules, r); ++pass) {
    for (int a = 1; a <= kTeams; ++a)
      for (int b = a + 1; b <= kTeams; ++b) {
        const int want = rules.fixedRound[a][b];
        if (!want) continue;
        const int now = RoundOf(r, a, b);
        if (now && now != want) ExchangeChain(r, a, now, want);
      }
    for (int a = 1; a <= kTeams; ++a)
      for (int k = 1; k <= kRounds; ++k) {
        const int b = r.opponent[a][k];
        if (b && rules.fixedHost[a][b]) r.venue[a][k] = r.venue[b][k] = rules.fixedHost[a][b];
      }
  }
  return FixedInPlace(rules, r);
}

}  // namespace zv::optimize
