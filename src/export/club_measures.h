// Per-club measures of a table: km, home and away games, trips, away runs, byes.
// Read-only over the shared data; the km follow the same walk rules as the run's.
#pragma once

#include <cstdint>
#include <vector>

#include "model/tournament.h"

namespace zv {

struct ClubMeasures {
  int32_t km = 0;              // sums over clubs to TotalDistance
  int32_t home = 0;            // games at its own venue
  int32_t away = 0;            // games at another club's venue
  int32_t trips = 0;           // maximal runs of away games (each leaves home once)
  int32_t longestAwayRun = 0;  // most away games in consecutive playing rounds
  int32_t NI3 = 0;             // away games beyond the allowed run, as TeamNI3
  int32_t byes = 0;            // rounds without a game
};

// out[1..N] for the table in t.Schedule; t itself is not changed.
void MeasureClubs(const Tournament& t, ClubMeasures (&out)[kMaxTeams + 1]);

// One game of a club's season, in round order.
struct Visit {
  int32_t round = 0;   // 1..Rounds()
  int32_t slot = 0;    // 1..Slots()
  int32_t venue = 0;   // the host club, 0 when the host is no club
  bool away = false;   // the club is the guest
};

// The games of club (1..26) in t.Schedule, in round order (slot order within a round).
std::vector<Visit> ClubGames(const Tournament& t, int32_t club);

}  // namespace zv
