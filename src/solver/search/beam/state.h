// A partial table of the beam search: the games of the first rounds and of
// the current round so far, held as what the rest of the season depends on.
#pragma once

#include <cstdint>

namespace zv::beam {

constexpr int kMaxBeamClubs = 24;

// One club: the games it still hosts and the grounds it still visits (masks
// over the clubs) and how many of each, where it stands, its run (+k: k
// home games in a row, -k: k away, 0: no game yet) and its last opponent
// (for the no-repeat rule); and its least km still ahead.
// A mirrored league's beam builds the first turn only: both masks hold the
// opponents not yet met, `pos` is the last opponent's ground, and the first
// opponent and first run (0 while it goes on) are kept for the turn's end
// (expand.cpp tells how its km and bound count both turns).
struct ClubState {
  uint32_t home = 0;
  uint32_t away = 0;
  int32_t ahead = 0;
  uint8_t homeLeft = 0;
  uint8_t awayLeft = 0;
  uint8_t pos = 0;
  int8_t run = 0;
  uint8_t last = 0xff;
  uint8_t first = 0xff;
  int8_t firstRun = 0;
};

struct State {
  int64_t km = 0;       // travelled so far
  int64_t bound = 0;    // sum of the clubs' least km still ahead
  uint64_t hash = 0;    // of what the rest of the season depends on
  uint32_t busy = 0;    // clubs with a game in the current round
  ClubState c[kMaxBeamClubs];
};

// A child: parent's club `host` hosts `guest` in the current round.
struct Game {
  uint8_t host = 0;
  uint8_t guest = 0;
};

}  // namespace zv::beam
