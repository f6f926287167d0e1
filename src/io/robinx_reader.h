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
