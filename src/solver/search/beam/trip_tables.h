// Each club's least travel still ahead, for any grounds it has yet to visit,
// from wherever it stands and with the away run it is in: the guidance of the
// beam search, built once per league.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/messages.h"
#include "model/tournament.h"

namespace zv::beam {

// Clubs are numbered 0..clubs-1 here (club c is the league's club c + 1);
// a set of grounds is a bit mask over them.
struct TripTables {
  int clubs = 0;
  int run = 0;            // the longest away run, 1..3
  bool tripHome = false;  // the trip home after a final away run is counted
  size_t subsets = 0;     // 2^(clubs - 1): the sets of one club's opponents
  // [club][set]: every ground of the set visited, starting and ending at home
  // (the last trip left open where the trip home is not counted).
  std::vector<uint32_t> base;
  // [club][k - 1][p][set], k in 1..run-1: the same from opponent p's ground
  // (a local index), k away games into the current trip; p not in the set.
  std::vector<uint32_t> cont;
  std::vector<uint32_t> dist;  // [a * clubs + b]

  uint32_t D(int a, int b) const { return dist[size_t(a) * size_t(clubs) + size_t(b)]; }
  // A mask over all clubs, without club c (whose bit is clear), as a set of
  // c's opponents: the clubs above c move one bit down.
  static uint32_t Local(uint32_t mask, int c) {
    const uint32_t low = (uint32_t(1) << c) - 1;
    return (mask & low) | ((mask >> 1) & ~low);
  }
  static int LocalIndex(int club, int c) { return club < c ? club : club - 1; }

  // The least km club c still travels: at ground pos (c itself: at home),
  // awayRun games into its trip (0 at home), the grounds of awayMask (a mask
  // over all clubs) still to visit, and home at the end where that counts.
  uint32_t Remaining(int c, int pos, int awayRun, uint32_t awayMask) const {
    const uint32_t s = Local(awayMask, c);
    const uint32_t* b = &base[size_t(c) * subsets];
    if (pos == c) return b[s];
    if (awayRun >= run) return s ? D(pos, c) + b[s] : (tripHome ? D(pos, c) : 0);
    const int p = LocalIndex(pos, c);
    const size_t n = size_t(clubs - 1);
    return cont[((size_t(c) * size_t(run - 1) + size_t(awayRun - 1)) * n + size_t(p)) * subsets + s];
  }
};

// The bytes the tables take for a league of this many clubs and run.
size_t TripTableBytes(int clubs, int run);

// Why the tables cannot be built for this league and memory cap (bytes), or
// empty when they can.
Message WhyNoTripTables(const League& l, size_t maxBytes);

// Builds the tables on up to `threads` threads, one club at a time each.
TripTables BuildTripTables(const Tournament& t, int threads);

}  // namespace zv::beam
