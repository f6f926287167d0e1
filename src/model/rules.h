// A planner's own rules over the table (fixed games, fixed venues, rounds a
// club cannot host, clubs never both at home), and which of them a table breaks.
#pragma once

#include <cstdint>
#include <vector>

#include "model/tournament.h"

namespace zv {

enum class RuleKind {
  Game,         // "jogo": club A hosts club B in round First (== Last)
  Venue,        // "mando": the pair {A, B} plays at A's ground, round free
  NoHome,       // "sem-casa": club A hosts no game in rounds First..Last
  NotTogether,  // "nao-juntos": clubs A and B never both host in one round
};

struct Rule {
  RuleKind Kind = RuleKind::Game;
  int32_t A = 0;      // a club 1..26: the host (Game, Venue), the club, or the first club
  int32_t B = 0;      // a club 1..26: the guest (Game, Venue) or the second club; 0 for NoHome
  int32_t First = 0;  // rounds 1..Rounds(), First <= Last; both 0 for Venue and NotTogether
  int32_t Last = 0;
  int32_t Line = 0;   // line of the rules file it came from (1-based), for messages
};

// The rules in force; empty when there is no rules file. Present tells a file
// that exists but holds no rule from no file at all (the windows show NR only
// when a file exists).
struct Rules {
  bool Present = false;
  std::vector<Rule> List;
};

// Whether club `club` hosts a game in round `round` of `table`; a cell whose
// host is no club hosts nothing.
bool HostsInRound(const Table& table, int32_t club, int32_t round);

// Whether `table` breaks `rule`. A Game rule is kept when round First holds
// that game with that host; a Venue rule when the pair is played and every
// game between them is at A's ground; NoHome and NotTogether when no round of
// theirs shows the forbidden hosting.
bool RuleBroken(const Table& table, const Rule& rule);

// NR: the number of rules `table` breaks.
int32_t CountBroken(const Table& table, const Rules& rules);

// Whether `rule` names club `club` (as host, guest or either club).
inline bool RuleConcerns(const Rule& rule, int32_t club) { return rule.A == club || rule.B == club; }

// The rules `table` breaks that name club `club`.
int32_t CountBroken(const Table& table, const Rules& rules, int32_t club);

}  // namespace zv
