// Where a league's clubs play at home, for the map of "Rota do time": the
// 2002 capitals, or a league folder's cities file, "cidades.txt".
//
//   CLUBE; CIDADE; UF; LATITUDE; LONGITUDE    one club a line, degrees with a
//                                             decimal point (south and west negative)
//
// in the line rules of the rules file ('#' comments, ';' fields, blanks
// ignored, Windows-1252 or UTF-8). A club without a line has no place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/facts_2002.h"
#include "io/text_reader.h"
#include "model/tournament.h"

namespace zv {

constexpr const char* kPlacesFile = "cidades.txt";

// [club 1..Teams()] (index 0 unused): each club's place, none where unknown.
using ClubPlaces = std::vector<std::optional<Place>>;

// Reads the whole file for t's clubs; the first bad line (no such club, a
// club given twice, a value that is no coordinate) throws
// Error("line N: ...", in.name(), N) and nothing is returned.
ClubPlaces ReadClubPlaces(const Tournament& t, TextReader& in);

// The 2002 capitals for the 2002 championship; for another league dir's
// cities file, or no place at all without one.
ClubPlaces LoadClubPlaces(const Tournament& t, const std::string& dir);

}  // namespace zv
