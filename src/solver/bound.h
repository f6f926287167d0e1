// A proven lower bound on the total travel of any table without surplus games
// and without a third away game in a row, for the clubs and distances loaded.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "model/rules.h"
#include "model/tournament.h"

namespace zv {

struct LowerBoundResult {
  double LowerBound = 0;  // km; no table with NI2 = NI3 = 0 travels less
  double Seconds = 0;     // wall time spent computing it
};

// With rules, the bound holds for the tables that keep them: the venues that
// "mando" and "jogo" fix are pinned; rounds ("jogo"'s round, "sem-casa",
// "nao-juntos") are not in the relaxation and are ignored, which only lowers it.
LowerBoundResult ComputeLowerBound(const Tournament& t, const Rules* rules = nullptr);

// The same bound for a round robin of any n >= 2 clubs, each playing n - 1
// games: distance[i][j] is the symmetric distance between clubs i and j
// (0-based, the diagonal unused). By default the bound the solver proves at
// its root node, which for 26 clubs is fast and deterministic; toOptimum
// solves the relaxation to its optimum (small club counts only). Either is
// rounded up to whole km. Past maxSeconds of CPU time the solver stops and
// its bound so far is given.
LowerBoundResult ComputeTravelBound(const std::vector<std::vector<int32_t>>& distance,
                                    bool toOptimum = false, double maxSeconds = 8);

// The same with venues fixed beforehand: hosts holds (host, guest) pairs,
// 0-based. When no table can have those venues, the bound without them.
LowerBoundResult ComputeTravelBound(const std::vector<std::vector<int32_t>>& distance,
                                    const std::vector<std::pair<int, int>>& hosts,
                                    bool toOptimum = false, double maxSeconds = 8);

}  // namespace zv
