// Which of a planner's rules a table breaks; a plain scan of the table per
// rule, for reports and windows (the optimizer keeps its own counts).
#include "model/rules.h"

namespace zv {

// The scans cover the whole table: a league's cells beyond its rounds and
// slots are empty, so the same scan serves every league.
bool HostsInRound(const Table& table, int32_t club, int32_t round) {
  for (int l = 1; l <= kMaxSlots; ++l)
    if (VenueOf(table[l][round]) == club) return true;
  return false;
}

namespace {

// The pair's games as (venue, round) visits; calls f(venue) for each game
// between clubs a and b, whatever the venue.
template <class F>
void ForEachPairGame(const Table& table, int32_t a, int32_t b, F f) {
  for (int k = 1; k <= kMaxRounds; ++k)
    for (int l = 1; l <= kMaxSlots; ++l) {
      const GameSlot& c = table[l][k];
      if (IsEmpty(c)) continue;
      const int32_t x = ClubA(c), y = ClubB(c);
      if ((x == a && y == b) || (x == b && y == a)) f(VenueOf(c), k);
    }
}

}  // namespace

bool RuleBroken(const Table& table, const Rule& rule) {
  switch (rule.Kind) {
    case RuleKind::Game: {
      bool found = false;
      ForEachPairGame(table, rule.A, rule.B, [&](int32_t venue, int32_t round) {
        if (round == rule.First && venue == rule.A) found = true;
      });
      return !found;
    }
    case RuleKind::Venue: {
      bool played = false, elsewhere = false;
      ForEachPairGame(table, rule.A, rule.B, [&](int32_t venue, int32_t) {
        played = true;
        if (venue != rule.A) elsewhere = true;
      });
      return !played || elsewhere;
    }
    case RuleKind::NoHome:
      for (int k = rule.First; k <= rule.Last; ++k)
        if (k >= 1 && k <= kMaxRounds && HostsInRound(table, rule.A, k)) return true;
      return false;
    case RuleKind::NotTogether:
      for (int k = 1; k <= kMaxRounds; ++k)
        if (HostsInRound(table, rule.A, k) && HostsInRound(table, rule.B, k)) return true;
      return false;
  }
  return false;
}

int32_t CountBroken(const Table& table, const Rules& rules) {
  int32_t n = 0;
  for (const Rule& r : rules.List) n += RuleBroken(table, r) ? 1 : 0;
  return n;
}

int32_t CountBroken(const Table& table, const Rules& rules, int32_t club) {
  int32_t n = 0;
  for (const Rule& r : rules.List) n += RuleConcerns(r, club) && RuleBroken(table, r) ? 1 : 0;
  return n;
}

}  // namespace zv
