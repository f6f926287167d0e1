// Facts of the 2002 season that the exports and charts need: the date of each
// round and the place of each club's home state capital.
#pragma once

#include <optional>
#include <string>

#include "model/tournament.h"

namespace zv {

// ISO date ("2002-08-10") of round 1..29: its first date in the 2002 fixtures.
std::string RoundDate(int round);
// The date of a round of t's league: from its round dates file, else the
// 2002 dates for the 2002 championship; "" where none is known.
std::string RoundDateOf(const Tournament& t, int round);

struct Place {
  double latitude = 0;
  double longitude = 0;
  std::string city;   // UTF-8
  std::string state;  // two letters
};

// The home state capital of a club named as in "times.txt" (Windows-1252);
// empty for a name that is no 2002 club.
std::optional<Place> ClubPlace(const std::string& clubName);

}  // namespace zv
