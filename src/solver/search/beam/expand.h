// The children of a partial table: its first club without a game in the
// current round meets each club it still may, at either ground; each child
// judged by its km so far plus every club's least km still ahead.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/search/beam/feasibility.h"
#include "solver/search/beam/stand_tables.h"
#include "solver/search/beam/state.h"
#include "solver/search/beam/trip_tables.h"

namespace zv::beam {

// The league as the beam sees it, built once.
struct Shape {
  Rules rules;
  OrderTable order;
  const TripTables* trips = nullptr;
  const StandTables* stands = nullptr;  // when built: the guidance counts the trips the home games allow
  int perRound = 0;  // games of a round
  int steps = 0;     // games of the season
  uint32_t all = 0;  // mask of every club

  Shape(const Rules& r, const TripTables& t, const StandTables* s = nullptr);
};

// A child not yet built: its parent (an index into the layer), the game, its
// km so far plus bound, the score it is ranked by, and its hash.
struct Candidate {
  double score = 0;
  uint64_t hash = 0;
  int64_t total = 0;
  uint32_t parent = 0;
  Game game;
};

// Ranks candidates: lowest score, then hash, parent and game, so that the
// order never depends on how they were produced.
inline bool Better(const Candidate& a, const Candidate& b) {
  if (a.score != b.score) return a.score < b.score;
  if (a.hash != b.hash) return a.hash < b.hash;
  if (a.parent != b.parent) return a.parent < b.parent;
  if (a.game.host != b.game.host) return a.game.host < b.game.host;
  return a.game.guest < b.game.guest;
}

// The table before any game.
State Root(const Shape& shape);

// Appends s's children whose km plus bound stays below `cutoff`; the bound
// is scaled by 1 + noise * u, u in [-1, 1) drawn from the child's hash and
// salt, so that equal partial tables rank alike. The club that gets an
// opponent is the first free one in `order` (null: the lowest free one).
void Expand(const Shape& shape, const State& s, uint32_t parent, double noise, uint64_t salt, int64_t cutoff,
            std::vector<Candidate>& out, const uint8_t* order = nullptr);

// The child of s with game g; false when its round (or, once the round is
// full, the next one) can no longer be paired. lastStep: no round follows.
bool Apply(const Shape& shape, const State& s, Game g, bool lastStep, State& child);

// The hash of one club's part of a state, and of a round's busy clubs.
uint64_t ClubHash(const Shape& shape, int club, const ClubState& c);
uint64_t BusyHash(uint32_t busy);

}  // namespace zv::beam
