// A league's season as the league search holds it: its first turn, each
// club's opponent and ground per round, and the order in which the second
// turn plays the first turn's rounds with the grounds exchanged. Every
// league but 2002 is held so.
//
// One turn uses every round of the league, so rounds beyond the minimum
// give rests. Two turns not mirrored in as many rounds as they need are one
// season held whole, a "turn" in which each pair meets twice, once at each
// ground. Any other league of two turns plays its first turn in the first
// half of its rounds and the second in the second half, in the same order
// where the league is mirrored; a half may hold rounds of rest.
#pragma once

#include <cstdint>
#include <memory>

#include "model/tournament.h"
#include "solver/search/optimize_numbers.h"

namespace zv::league {

// [club 1..N][round 1..T]: opponent (0 for a rest) and whether the club
// hosts; order[s], s in 1..T: the first-turn round the second turn plays s-th.
struct Turn {
  uint8_t opp[kMaxTeams + 1][kMaxRounds + 1];
  uint8_t home[kMaxTeams + 1][kMaxRounds + 1];
  uint8_t order[kMaxRounds + 1];
};

// What the search needs of the league, built once.
struct Shape {
  int clubs = 0;
  int turnRounds = 0;   // rounds of the held turn: T
  int turns = 1;        // held turns: 1 for one turn and for a season held whole
  int secondStart = 0;  // the season round of the second turn's first round
  int maxAway = 0, maxHome = 0;
  bool tripHome = false, mirrored = false, noRepeat = false;
  int meetings = 1;  // of each pair within the held turn: 2 for a season held whole
  double meanDistance = 1;
  int cut[5] = {};  // [kind 0..4]: the moves' cumulative shares, in percent
};

Shape ShapeOf(const Tournament& t);

// The season round of first-turn round r in held turn 0 or 1.
inline int SeasonRound(const Shape& s, int turn, int r) { return turn == 0 ? r : s.secondStart + r - 1; }

// The table's season when it has the league's form: each pair once in the
// first turn (twice, once at each ground, in a season held whole), each club
// at most once a round, each second-turn round one first-turn round with the
// grounds exchanged (the same round in a mirrored league), nothing else.
bool FromTable(const Tournament& t, const Shape& s, Turn& turn);

// Writes the season into t.Schedule (SavedSchedule is emptied).
void ToTable(const Turn& turn, const Shape& s, Tournament& t);

// The table's season, or the circle method's when the table has not the
// league's form.
std::unique_ptr<Turn> StartOf(const Tournament& t, const Shape& s);

// Whether no chain of two rounds can move fewer than all their games: every
// two rounds of the first turn link all clubs (the circle method's table
// when N - 1 is prime). Such a table's rounds are never regrouped by the
// search's moves. Never for six clubs or fewer, whose rounds can be formed
// in one way only, up to the clubs' names.
bool Rigid(const Turn& x, const Shape& s);

// Regroups the games of `times` drawn sets of four first-turn rounds: each
// game of the four is given one of them anew, at its ground, each club at
// most once a round. Of the circle method's table, whose every two
// rounds form one cycle through all clubs so that no chain of two rounds
// can move fewer than all their games, it makes a table that chains move.
// The runs and the planner's rules are left for the search to mend.
void Regroup(Turn& x, const Shape& s, optimize::Rng& rng, int times);

}  // namespace zv::league
