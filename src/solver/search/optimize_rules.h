// The planner's rules as the optimizer's search keeps them: fixed games and
// fixed venues stay in place (moves that would shift them are not made), and
// rounds a club cannot host and clubs never both at home are counted, so that
// the search can weigh them and only keep tables where the count is 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/messages.h"
#include "model/rules.h"
#include "solver/search/optimize_rounds.h"

namespace zv::optimize {

struct SearchRules {
  int clubs = 0, rounds = 0;  // the league's, as the rules were compiled for it
  int maxAway = 2;            // the longest run of away games allowed; 0: any
  bool fixes = false;  // some game or venue is fixed
  uint8_t fixedHost[kMaxTeams + 1][kMaxTeams + 1] = {};   // a pair's fixed host; 0: free
  uint8_t fixedRound[kMaxTeams + 1][kMaxTeams + 1] = {};  // a pair's fixed round; 0: free
  std::vector<Rule> counted;                  // rounds a club cannot host, clubs never both at home
  std::vector<int> countedOf[kMaxTeams + 1];  // indexes into `counted` that concern a club

  bool Locked(const ClubRounds& r, int club, int round) const {
    const int other = r.opponent[club][round];
    return other && fixedRound[club][other] == round;
  }
};

// Rules whose clubs or rounds are outside the league are left out (the planner's
// reader refuses them); of two rules fixing one pair, the first counts.
void CompileRules(const Rules* rules, const LeagueShape& league, SearchRules& out);

// How many rounds show the hosting a counted rule forbids.
int32_t CountedBreaks(const ClubRounds& r, const Rule& rule);

// Whether every fixed game is in its round and every fixed venue in place.
bool FixedInPlace(const SearchRules& rules, const ClubRounds& r);

// Puts every fixed game in its round and every fixed venue in place, keeping
// one game per club and round. First the games of r are exchanged between
// rounds along chains linked by their clubs, which keeps the table's shape;
// when that leaves a fixed game out of place (fixed games displace each other
// once there are many), the table is built anew: the fixed games first, every
// other game in its round of r when both clubs are free there, else in a round
// cleared for it by moving free games aside; then free games are moved and
// flipped until no club has a third away game in a row, or a number of tries
// is spent (draws from `seed`). The search's moves, which never move a fixed
// game, seldom get that far once most games are fixed. Returns FixedInPlace
// afterwards: false when the rules contradict each other or no placement was
// found.
bool PlaceFixedGames(const SearchRules& rules, ClubRounds& r, uint64_t seed);

// Takes out of `rules` the rules no table can keep beside the others and
// returns why, naming their lines ("; " between reasons); empty when no such
// reason is found. A reason is a game fixed twice or at both grounds, two
// fixed games of one club in one round, a fixed home game in a round the club
// may not host in or beside a fixed home game of a club never at home with it,
// a club whose unfixed games cannot all find a round free for both clubs, or
// fixed away games of a club, one more than the run allowed, with no round
// between them it may host in.
// Of each reason's lines the latest gives way; the search keeps the rest.
Message SetAsideConflicts(Rules& rules, const Tournament& t);

}  // namespace zv::optimize
