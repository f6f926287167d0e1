// The planner's rules as the optimizer's search keeps them: fixed games and
// fixed venues stay in place (moves that would shift them are not made), and
// rounds a club cannot host and clubs never both at home are counted, so that
// the search can weigh them and only keep tables where the count is 0.
#pragma once

#include <cstdint>
#include <vector>

#include "model/rules.h"
#include "solver/optimize_rounds.h"

namespace zv::optimize {

struct SearchRules {
  bool fixes = false;  // some game or venue is fixed
  uint8_t fixedHost[kTeams + 1][kTeams + 1] = {};   // a pair's fixed host; 0: free
  uint8_t fixedRound[kTeams + 1][kTeams + 1] = {};  // a pair's fixed round; 0: free
  std::vector<Rule> counted;               // rounds a club cannot host, clubs never both at home
  std::vector<int> countedOf[kTeams + 1];  // indexes into `counted` that concern a club

  bool Locked(const ClubRounds& r, int club, int round) const {
    const int other = r.opponent[club][round];
    return other && fixedRound[club][other] == round;
  }
};

// Rules whose clubs or rounds are outside the table are left out (the planner's
// reader refuses them); of two rules fixing one pair, the first counts.
void CompileRules(const Rules* rules, SearchRules& out);

// How many rounds show the hosting a counted rule forbids.
int32_t CountedBreaks(const ClubRounds& r, const Rule& rule);

// Whether every fixed game is in its round and every fixed venue in place.
bool FixedInPlace(const SearchRules& rules, const ClubRounds& r);

// Brings fixed games to their rounds (exchanging between two rounds the chain
// of games linked by their clubs, which keeps one game per club and round) and
// puts fixed venues in place. Returns FixedInPlace afterwards: false when the
// rules contradict each other.
bool PlaceFixedGames(const SearchRules& rules, ClubRounds& r);

}  // namespace zv::optimize
