// A lower bound on the travel of any table of a league of two turns: each
// club's own cheapest way to visit every other club once, in trips no
// longer than the league's run of away games.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/messages.h"
#include "model/tournament.h"

namespace zv {

// The most opponents a club may have for the bound's table of subsets
// (2^19 entries per club at 20 clubs).
constexpr int kTripBoundMaxOpponents = 21;

// In two turns each club plays exactly one away game at every other club's
// ground, whatever the table. Its travel is at least that of the cheapest
// partition of those grounds into trips of at most MaxAwayRun grounds, each
// from home and back (the last one left open where the league does not
// count the trip home), visited in the cheapest order; no table can do
// better, whatever the distances. The sum over the clubs, in km; none for a
// league of one turn (its grounds are part of the table), for runs longer
// than three or free, or beyond kTripBoundMaxOpponents opponents.
std::optional<double> TripBound(const Tournament& t);

// The same for club c (0-based) and every set of its opponents: dist is the
// clubs × clubs matrix (row-major, 0-based); a set is a mask over the clubs
// other than c, those above c one bit down. Fills out[set] for all
// 2^(clubs-1) sets (clamped to 0..2^32-1) when out is given, and returns the
// value of the set of all opponents.
int64_t ClubTripTable(const int32_t* dist, int clubs, int c, int run, bool tripHome, uint32_t* out);

// Why TripBound gives none for this league ("a league of one turn"…), or
// empty when it gives one.
Message WhyNoTripBound(const League& l);

}  // namespace zv
