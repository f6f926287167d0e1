// A tighter guidance than the trip tables alone: a club's remaining home
// games fix how many trips it may still take (home stands of at most the
// home run lie between its trips, and two trips need a home game between
// them), so its least km still ahead is taken over the routes with a trip
// count in that range. Built once per league beside the trip tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "solver/search/beam/trip_tables.h"

namespace zv::beam {

struct StandTables {
  const TripTables* trips = nullptr;
  int maxHome = 0;  // 0: home runs of any length
  int n = 0;        // opponents of a club
  // [set]: where the set's block starts within a club's values, and the
  // values of one club (offset[2^n]).
  std::vector<uint64_t> offset;
  // [club][set's block]: from home, t = 0..k trips (k the set's size); then
  // for each run 1..run-1 and each ground p outside the set (in order),
  // t = 1..k+1 trips counting the current one.
  // In pages of 2 MiB where the system allows: a look-up a child needs
  // then rarely misses the address cache.
  struct Free {
    void operator()(uint32_t* p) const;
  };
  std::unique_ptr<uint32_t[], Free> values;

  // As TripTables::Remaining, with the club's home games left and its run
  // (+r: r home games in a row); the trip tables' value where no route keeps
  // the trip count (the other checks drop such a table).
  uint32_t Remaining(int c, int pos, int awayRun, uint32_t awayMask, int homeLeft, int run) const;
};

// The bytes the stand tables take for a league of this many clubs and run.
size_t StandTableBytes(int clubs, int run);

// Builds them on up to `threads` threads; false (and nothing built) when
// they would take more than maxBytes, or where the trip home is not counted
// (a season may then end away only if no home game is left: not held here).
bool BuildStandTables(const TripTables& trips, int maxHome, int threads, size_t maxBytes, StandTables& out);

}  // namespace zv::beam
