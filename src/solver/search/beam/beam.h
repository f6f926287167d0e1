// The beam search: the table built game by game, round by round, keeping the
// best partial tables at each step, judged by the km travelled so far plus
// every club's least km still ahead. For leagues of two turns, held whole or
// mirrored (the first turn built, the second following), with away runs of
// at most three.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/rules.h"
#include "model/messages.h"
#include "model/tournament.h"
#include "solver/search/optimize.h"

namespace zv {

struct BeamOptions {
  // Partial tables kept per step: > 0 one search of that width (deterministic
  // for the seed, whatever the threads and the clock); 0: widths 1, 2, 4, ...
  // until the time is spent.
  uint64_t width = 0;
  // The bound's random share, drawn from the seed: in every search of a
  // given width, in every search after the first when the width grows.
  double noise = 0.002;
  bool shuffle = true;       // the clubs of a round take their opponents in an order drawn from the seed (after the first search)
  double polishShare = 0;    // of the time, left to the league search from the beam's best table
  size_t maxTableBytes = size_t(2) << 30;  // the bound tables may take this much memory
  // The guidance counts the trips a club's home games leave it (tables by
  // trip count) where those tables take at most this much; 0: never.
  size_t maxStandBytes = size_t(512) << 20;
  // The partial tables of one search may take this much memory, and at most
  // half the machine's: a long timed run stops widening there (its searches
  // go on at that width with new draws), and so does a width asked for.
  size_t maxBeamBytes = size_t(4) << 30;
  // The table in t, when it keeps every rule, is a best table kept from an
  // earlier run: the searches must beat its km, it is the result unless one
  // does, and the league search after the beam starts from it.
  bool fromTable = false;
  // With a team of processes: searches at least this wide are shared out;
  // narrower ones (whose steps take less than the processes' exchanges) run
  // whole on every process, rank 0's result for all. The table is the same
  // either way.
  uint64_t teamWidth = 8192;
};

// What the beam did, beside the result.
struct BeamReport {
  double tableSeconds = 0;  // to build the bound tables
  size_t tableBytes = 0;
  uint64_t searches = 0;    // beam searches run
  uint64_t widest = 0;      // the widest one that ended
  double beamKm = 0;        // its best complete table's km; 0 if none
  bool polished = false;    // the league search improved on it
  bool stalled = false;     // five searches, the last of width 1024 or more, without a better table
  bool proven = false;      // a search left no partial table out: its table is optimal
};

// Why the beam cannot search this league (with these rules), or empty.
Message WhyNoBeam(const League& l, const Rules* rules, size_t maxTableBytes = BeamOptions{}.maxTableBytes);

// The beam search from scratch (t.Schedule is replaced). Returns as the
// annealing does; every table it returns as feasible has been measured by
// the full evaluation. Throws Error when WhyNoBeam is not empty.
OptimizeResult OptimizeBeam(Tournament& t, const OptimizeOptions& options, OptimizeHooks& hooks,
                            const BeamOptions& beam = {}, BeamReport* report = nullptr);

}  // namespace zv
