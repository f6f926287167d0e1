// One place for how each annealing search mixes its moves and how hot it
// runs, per league. Temperatures are shares of the mean distance between two
// clubs, so neither search depends on the distances' unit.
#pragma once

#include <algorithm>

namespace zv::search::tuning {

// The chain of a league of one turn with rounds to spare, the 2002 league
// among them (optimize_chain.cpp): from 1.78 to 0.0178 mean distances (about
// 1,500 and 15 km on the 2002 data), falling geometrically with the share of
// the budget spent.
constexpr double kChainStartTemperature = 1.78;
constexpr double kChainEndTemperature = 0.0178;

// Its moves' mix, out of kChainMixTotal; the rest exchanges whole rounds.
// With the venues pinned only the pairs of one state can flip, so ordering
// games gets the draws the flips would waste.
constexpr int kChainMixTotal = 1000;
struct ChainMix {
  int flip, flipPair, roundChain, team, shift;
};
constexpr ChainMix kChainMixFree = {150, 200, 600, 40, 5};
constexpr ChainMix kChainMixPinned = {50, 50, 850, 40, 5};

// The chain of any other league (league_search.cpp): each cooling from 0.6
// to 0.1 mean distances, then a reheat. Above the start the table is no
// better than a random one; below the end hardly a move is taken.
constexpr double kLeagueStartTemperature = 0.6;
constexpr double kLeagueEndTemperature = 0.1;

// Its kinds of move (league_moves.h), cumulative, in percent, for a league
// of `clubs`: at 8 clubs or fewer 10 % second-turn round exchanges (else
// round exchanges), 15 % round exchanges, 30 % a pair's grounds, 7 %
// schedules, 8 % club chains and 30 % round chains. The moves that walk
// about every club's season (rounds, schedules, round chains) cost as much
// as a pair's move times the clubs and are seldom taken in a large league,
// so their shares fall as 8/N there, each kind keeping its share of the
// time; the pair's grounds and the club chains take the rest, 30 to 8.
inline void LeagueMoveShares(int clubs, int (&cut)[5]) {
  const double f = 8.0 / std::max(clubs, 8);
  const double second = 10 * f, rounds = 15 * f, schedules = 7 * f, roundChain = 30 * f;
  const double rest = 100 - second - rounds - schedules - roundChain;
  double sum = 0;
  int i = 0;
  for (const double share : {second, rounds, rest * 30 / 38, schedules, rest * 8 / 38}) {
    sum += share;
    cut[i++] = int(sum + 0.5);
  }
}

}  // namespace zv::search::tuning
