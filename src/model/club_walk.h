// The one walk of a club's season: its games in playing order (round by round,
// slot order within a round), each with the leg the club travels for it. The
// evaluation, the per-game km, the per-club measures, the exports and the
// route window all build on it, so a rule of travel is written once.
//
// A club's travel is charged from home to the first venue of each run of away
// games, from venue to venue along the run, and back home before its next home
// game; at the season's end only in a league that counts that trip (see
// TripHomeAtEnd: the evaluation adds it, the walk visits games only). A game whose host is no club (team number 0,
// only from a misspelt name in the official table) is an away game at no
// club's venue: its legs cost nothing, since TeamDistance gives 0 for team 0,
// and the club is "at" team 0 until its next game.
#pragma once

#include <cstdint>

#include "model/tournament.h"

namespace zv {

struct Leg {
  int32_t round = 0;    // 1..Rounds()
  int32_t slot = 0;     // 1..Slots()
  int32_t venue = 0;    // the host club; 0 when the host is no club
  bool away = false;    // venue is not the club's own
  int32_t from = 0;     // where the club is before the game
  int32_t to = 0;       // where it plays: the venue
  int32_t km = 0;       // TeamDistance(from, to): 0 when it stays at home
  int32_t awayRun = 0;  // away games in a row up to this one; 0 for a home game
  int32_t homeRun = 0;  // home games in a row up to this one; 0 for an away game
  int32_t inRound = 0;  // the club's games in this round so far, this one included
};

// Calls visit(const Leg&) for each game of club (1..N) in t.Schedule.
template <typename Visit>
inline void WalkSeason(const Tournament& t, int32_t club, Visit&& visit) {
  int32_t awayRun = 0, homeRun = 0, location = club;
  const int32_t lastRound = t.Rounds(), lastSlot = t.Slots();
  for (int32_t k = 1; k <= lastRound; ++k) {
    int32_t inRound = 0;
    for (int32_t l = 1; l <= lastSlot; ++l) {
      const GameSlot& c = t.Schedule[l][k];
      if (!Concerns(c, club)) continue;
      Leg leg;
      leg.round = k;
      leg.slot = l;
      leg.venue = VenueOf(c);
      leg.away = leg.venue != club;
      leg.from = location;
      leg.to = leg.venue;
      leg.awayRun = leg.away ? ++awayRun : (awayRun = 0);
      leg.homeRun = leg.away ? (homeRun = 0) : ++homeRun;
      leg.km = leg.from == leg.to ? 0 : TeamDistance(t, leg.from, leg.to);
      leg.inRound = ++inRound;
      location = leg.to;
      visit(leg);
    }
  }
}

// The km of the trip home from `location` after the club's last game, where
// the league counts that trip (0 elsewhere, and when it ends at home): the
// one place every walk of a whole season adds it.
inline int32_t TripHomeKm(const Tournament& t, int32_t club, int32_t location) {
  return t.league.TripHomeAtEnd && location != club ? TeamDistance(t, location, club) : 0;
}

}  // namespace zv
