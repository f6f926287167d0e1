// The 2002 facts compiled in: round dates and the clubs' home state capitals,
// as generated from data/sources/ into facts_2002_tables.inc.
#include "export/facts_2002.h"

#include <cstring>

namespace zv {

namespace {

struct ClubFact {
  const char* club;  // Windows-1252, as in "times.txt"
  double latitude;
  double longitude;
  const char* city;   // UTF-8
  const char* state;
};

#include "export/facts_2002_tables.inc"

}  // namespace

std::string RoundDate(int round) {
  constexpr int kCount = sizeof kRoundDates / sizeof kRoundDates[0];
  if (round < 1 || round > kCount) return {};
  return kRoundDates[round - 1];
}

std::string RoundDateOf(const Tournament& t, int round) {
  const std::vector<std::string>& dates = t.league.RoundDates;
  if (!dates.empty()) return round >= 1 && round <= int(dates.size()) ? dates[size_t(round - 1)] : std::string();
  return Has2002Facts(t.league) ? RoundDate(round) : std::string();
}

std::optional<Place> ClubPlace(const std::string& clubName) {
  for (const ClubFact& f : kClubFacts)
    if (clubName == f.club) return Place{f.latitude, f.longitude, f.city, f.state};
  return std::nullopt;
}

}  // namespace zv
