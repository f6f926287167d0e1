// Compares two Tournaments, or two tables, to the bit and names the first
// member that differs; shared by the tests and the benchmark.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "model/tournament.h"

namespace zvtest {

namespace detail {

inline std::string Cell(const zv::GameSlot& c) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d)", int(c.TeamA), int(c.TeamB));
  return text;
}

inline std::string Real(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// Doubles to the bit: 0 and -0 differ, a NaN equals the same NaN.
inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <typename T>
std::string Values(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, double>)
    return Real(a) + " vs " + Real(b);
  else if constexpr (std::is_same_v<T, std::string>)
    return "\"" + a + "\" vs \"" + b + "\"";
  else
    return std::to_string(a) + " vs " + std::to_string(b);
}

template <typename T>
bool Same(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, double>)
    return SameBits(a, b);
  else
    return a == b;
}

template <typename T>
std::string Scalar(const char* name, const T& a, const T& b) {
  return Same(a, b) ? std::string() : std::string(name) + ": " + Values(a, b);
}

// Arrays, every entry, index 0 too.
template <typename T, size_t N>
std::string Entries(const std::string& name, const T (&a)[N], const T (&b)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (!Same(a[i], b[i])) return name + "[" + std::to_string(i) + "]: " + Values(a[i], b[i]);
  return {};
}

}  // namespace detail

// The first cell (slot, round) in which two tables differ; "" when none does.
inline std::string TableDifference(const zv::Table& a, const zv::Table& b,
                                   const char* name = "Schedule") {
  for (int l = 1; l <= zv::kMaxSlots; ++l)
    for (int k = 1; k <= zv::kMaxRounds; ++k)
      if (!(a[l][k] == b[l][k]))
        return std::string(name) + "[slot " + std::to_string(l) + "][round " + std::to_string(k) +
               "]: " + detail::Cell(a[l][k]) + " vs " + detail::Cell(b[l][k]);
  return {};
}

// The measures an evaluation writes (NI2, NI3, the league's other counts,
// TotalDistance, TeamNI3, TeamTravel), to the bit; "" when they agree.
inline std::string MeasureDifference(const zv::Tournament& a, const zv::Tournament& b) {
  for (const std::string& d :
       {detail::Scalar("NI2", a.NI2, b.NI2), detail::Scalar("NI3", a.NI3, b.NI3),
        detail::Scalar("HomeRunExcess", a.HomeRunExcess, b.HomeRunExcess),
        detail::Scalar("Repeats", a.Repeats, b.Repeats),
        detail::Scalar("SameVenuePairs", a.SameVenuePairs, b.SameVenuePairs),
        detail::Scalar("UnmirroredRounds", a.UnmirroredRounds, b.UnmirroredRounds),
        detail::Scalar("TotalDistance", a.TotalDistance, b.TotalDistance),
        detail::Entries("TeamNI3", a.TeamNI3, b.TeamNI3),
        detail::Entries("TeamTravel", a.TeamTravel, b.TeamTravel)})
    if (!d.empty()) return d;
  return {};
}

// Every member, to the bit; "" when the two are the same.
inline std::string Difference(const zv::Tournament& a, const zv::Tournament& b) {
  // Stops the build when a member is added to Tournament: compare it below too.
  [[maybe_unused]] const auto& [ni2, ni3, teamNi3, teamTravel, homeRuns, repeats, sameVenue, unmirrored,
                                 total, fo] = static_cast<const zv::Measures&>(a);
  struct OwnMembers {
    zv::League league;
    std::string names[zv::kMaxTeams + 1], stadiums[zv::kMaxTeams + 1];
    int32_t distances[zv::kMaxTeams + 1][zv::kMaxTeams + 1];
    zv::Table schedule, saved;
    double savedDistance;
    std::string start, end;
    uint32_t state;
  };
  static_assert(sizeof(zv::Tournament) == sizeof(zv::Measures) + sizeof(OwnMembers));
  std::string d = a.league == b.league ? "" : "league";
  if (d.empty()) d = detail::Entries("TeamNames", a.TeamNames, b.TeamNames);
  if (d.empty()) d = detail::Entries("StadiumNames", a.StadiumNames, b.StadiumNames);
  for (int x = 0; x <= zv::kMaxTeams && d.empty(); ++x)
    d = detail::Entries("Distances[" + std::to_string(x) + "]", a.Distances[x], b.Distances[x]);
  if (d.empty()) d = TableDifference(a.Schedule, b.Schedule, "Schedule");
  if (d.empty()) d = TableDifference(a.SavedSchedule, b.SavedSchedule, "SavedSchedule");
  if (d.empty()) d = MeasureDifference(a, b);
  if (d.empty()) d = detail::Scalar("SavedDistance", a.SavedDistance, b.SavedDistance);
  if (d.empty()) d = detail::Scalar("FO", a.FO, b.FO);
  if (d.empty()) d = detail::Scalar("StartTime", a.StartTime, b.StartTime);
  if (d.empty()) d = detail::Scalar("EndTime", a.EndTime, b.EndTime);
  if (d.empty()) d = detail::Scalar("RandomState", a.RandomState, b.RandomState);
  return d;
}

}  // namespace zvtest
