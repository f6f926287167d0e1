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
};

// Whether a club can still play `home` home and `away` away games in some
// order within the runs, from the run it is in; a table over all counts.
class OrderTable {
 public:
  explicit OrderTable(const Rules& r);
  bool Ok(int home, int away, int run) const {
    return ok_[(size_t(home) * size_t(n_ + 1) + size_t(away)) * size_t(width_) + size_t(run + offset_)] != 0;
  }
  // The run after a home (or away) game, and whether that game is allowed.
  int AfterHome(int run) const { return maxHome_ == 0 ? 1 : (run > 0 ? run + 1 : 1); }
  int AfterAway(int run) const { return run < 0 ? run - 1 : -1; }
  bool HomeAllowed(int run) const { return maxHome_ == 0 || run < maxHome_; }
  bool AwayAllowed(int run) const { return -run < maxAway_; }

 private:
  int n_ = 0, maxAway_ = 0, maxHome_ = 0, offset_ = 0, width_ = 0;
  std::vector<uint8_t> ok_;
};

// Whether host may host guest now (both free in the round is the caller's
// part): the game is still to play, the runs allow it, no repeat, and both
// clubs' remaining games can still be ordered after it.
bool GameAllowed(const State& s, const Rules& r, const OrderTable& order, int host, int guest);

// Whether the clubs of `free` can all be paired this round with games
// allowed; gives up (answering yes) after `limit` steps.
bool RoundCompletable(const State& s, const Rules& r, const OrderTable& order, uint32_t free, int limit = 20000);

}  // namespace zv::beam
