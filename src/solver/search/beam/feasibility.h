// Whether a partial table can still be completed: checks that never discard
// one that can (each is a condition every completion meets), cheap enough to
// run on every child kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/search/beam/state.h"

namespace zv::beam {

struct Rules {
  int clubs = 0;
  int maxAway = 0;  // 1..3
  int maxHome = 0;  // 0: any
  bool noRepeat = false;
  bool mirrored = false;  // the second turn repeats the first, grounds exchanged
};

// Whether a club can still play `home` home and `away` away games in some
// order within the runs, from the run it is in; a table over all counts.
// In a mirrored league a first-turn run of either kind comes back as a run
// of the other kind in the second turn, so both are held to the shorter
// limit, and the turn's last run joins the second turn's first (the first
// run's kind exchanged) when its kind differs from the first run's: the
// table tells whether `left` games from the run the club is in can still
// end the turn within these (MirrorOk).
class OrderTable {
 public:
  explicit OrderTable(const Rules& r);
  bool Ok(int home, int away, int run) const {
    return ok_[(size_t(home) * size_t(n_ + 1) + size_t(away)) * size_t(width_) + size_t(run + offset_)] != 0;
  }
  // first: the first run (signed as run) once it has ended, 0 while it goes on.
  bool MirrorOk(int left, int run, int first) const {
    return mirror_[(size_t(left) * size_t(width_) + size_t(run + offset_)) * size_t(width_) + size_t(first + offset_)] != 0;
  }
  // The first run after a game at home (or away), from the run before it.
  static int FirstAfter(int run, int first, bool home) {
    if (first != 0 || run == 0 || (run > 0) == home) return first;
    return run;
  }
  // The longest real away (home; 0: any) run, which the join is held to.
  int JoinAway() const { return joinAway_; }
  // The run after a home (or away) game, and whether that game is allowed.
  int AfterHome(int run) const { return maxHome_ == 0 ? 1 : (run > 0 ? run + 1 : 1); }
  int AfterAway(int run) const { return run < 0 ? run - 1 : -1; }
  bool HomeAllowed(int run) const { return maxHome_ == 0 || run < maxHome_; }
  bool AwayAllowed(int run) const { return -run < maxAway_; }

 private:
  int n_ = 0, maxAway_ = 0, maxHome_ = 0, offset_ = 0, width_ = 0, joinAway_ = 0, joinHome_ = 0;
  std::vector<uint8_t> ok_, mirror_;
};

// Whether host may host guest now (both free in the round is the caller's
// part): the game is still to play, the runs allow it, no repeat, and both
// clubs' remaining games can still be ordered after it.
bool GameAllowed(const State& s, const Rules& r, const OrderTable& order, int host, int guest);

// Whether the clubs of `free` can all be paired this round with games
// allowed; gives up (answering yes) after `limit` steps.
bool RoundCompletable(const State& s, const Rules& r, const OrderTable& order, uint32_t free, int limit = 20000);

}  // namespace zv::beam
