// The planner's rules that no table of a league of one turn can keep beside
// the others, for the league search.
#pragma once

#include <string>

#include "model/rules.h"
#include "model/tournament.h"

namespace zv::league {

// Takes out of `rules` the rules no table can keep beside the others and
// returns why, naming their lines ("; " between reasons); empty when no such
// reason is found. In a league of one turn a reason is a game fixed twice or
// at both grounds, two fixed games of one club in one round, a fixed home
// game in a round the club may not host in or beside a fixed home game of a
// club never at home with it, a club whose unfixed games cannot all find a
// round free for both clubs, or more fixed away games of a club in a row
// than the league allows with no round between them it may host in. Of each
// reason's lines the latest gives way. A league of two turns gives no reason
// here: its rules file refuses what contradicts itself.
std::string SetAsideConflicts(Rules& rules, const Tournament& t);

}  // namespace zv::league
