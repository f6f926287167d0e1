// Reader of RobinX (ITC2021) XML: a travelling tournament instance (its teams,
// distances, slots and rules) and, where the file has them, a solution's games.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv {

// The most bytes a RobinX file may have: 40 teams' distances take well
// under a megabyte, so anything far larger is refused before it is parsed.
constexpr uint64_t kMaxRobinXBytes = 64ull << 20;

// The longest run limit a league file takes: a CA3 beyond it is no run limit
// of a league here.
constexpr int kMaxRobinXRun = 1000;

struct RobinXMatch {
  int home = 0, away = 0, slot = 0;  // ids as in the file, from 0
  int line = 0;                      // of its ScheduledMatch element
};

// A constraint that is one of the planner's rules, as the program's own
// export writes them: a hard GA1 of one meeting in one slot (the game) or in
// every slot (its venue), a CA1 of no home game over a run of slots, a CA4
// of at most one home game of two teams in every slot.
struct RobinXRule {
  enum Kind { Game, Venue, NoHome, NotTogether } kind = Game;
  int a = 0, b = 0;           // team ids from 0: host and guest of a game, or the two teams
  int first = 0, last = 0;    // slot ids from 0 (NoHome, Game)
};

struct RobinXInstance {
  std::string name;                             // InstanceName, UTF-8
  std::vector<std::string> teams;               // [id]: its name, UTF-8
  std::vector<std::vector<int64_t>> distance;   // [id][id], symmetric where one direction is missing
  size_t distancesGiven = 0;                    // distance elements in the file
  int slots = 0;                                // slot ids 0..slots-1
  int roundRobins = 0;                          // numberRoundRobin
  std::string compactness;                      // "C" or "R"
  int maxAway = 0, maxHome = 0;                 // CA3 limits on runs; 0: none
  bool noRepeat = false;                        // SE1 with min 1
  std::vector<RobinXRule> rules;                // the planner's rules among the constraints
  std::vector<std::string> unsupported;         // rules the program cannot express, as the file writes them (cut short)
  std::vector<RobinXMatch> games;               // ScheduledMatch elements (a solution)
};

// Parses the file with expat: no document type declaration is accepted (so
// no entity can expand), at most kMaxRobinXBytes are read. A file that is
// not such XML, or names a team, slot or distance out of its ranges, throws
// Error("line N: ...", path, N); so does a negative distance. A pair of
// teams with no distance either way throws Error naming the pair. Every
// element inside <Constraints> other than its groups (BasicConstraints,
// CapacityConstraints, ...) is a run limit (a hard CA3 over every team),
// no-repeat (a hard SE1 over every team) or listed in unsupported; "every
// team" is a list of all ids or of groups that every team belongs to.
RobinXInstance ReadRobinX(const std::string& path);

}  // namespace zv
