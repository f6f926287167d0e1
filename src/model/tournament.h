// The program's shared data: club list, distances, the game table and its measures.
// One plain struct; the program holds one instance, tests and benchmarks build their own.
#pragma once

#include <cstdint>
#include <string>

#include "model/league.h"
#include "model/sizes.h"

namespace zv {

// The run the user starts: moves per temperature, cooling factor, start
// temperature; the report prints these same three values.
constexpr int kRunSAmax = 3300;
constexpr double kRunAlfa = 0.95;
constexpr double kRunT0 = 1600;
// A club's travel is kept in 32 bits: 2 x 25 legs of this many km still fit,
// so a larger distance (either way) is refused when the clubs are read.
constexpr int32_t kMaxDistance = 42'949'672;
// Objective weights: a surplus game outweighs any travel, a third away game
// in a row nearly so.
constexpr double kWeightNI2 = 1e8;
constexpr double kWeightNI3 = 1e7;

// One cell of the table. The sign of TeamA carries the venue: TeamA > 0 means
// club TeamA hosts club TeamB, TeamA < 0 means club TeamB hosts club -TeamA,
// TeamA == 0 is an empty slot. The tables the program builds or reads hold
// TeamA in -N..N and TeamB in 0..N for the league's N clubs (0: a name that
// matched no club); the helpers below read any number beyond kMaxTeams as no
// club, so that hand-made tables in tests never index outside a per-club array.
struct GameSlot {
  int32_t TeamA = 0;
  int32_t TeamB = 0;
  friend bool operator==(const GameSlot&, const GameSlot&) = default;
};

// Cells are addressed [game slot][round]; index 0 of both is never used. A
// league uses slots 1..Slots() and rounds 1..Rounds(); the rest stay empty.
using Table = GameSlot[kMaxSlots + 1][kMaxRounds + 1];

// The measures of a table, one record: what the evaluation gives, the
// objective folding them together, and what the front ends show and print.
struct Measures {
  int32_t NI2 = 0;                      // surplus games in one round
  int32_t NI3 = 0;                      // sum of TeamNI3
  // The other rules broken, each game or round once; weighed as NI3 is.
  int32_t LeagueBreaks() const { return HomeRunExcess + Repeats + SameVenuePairs + UnmirroredRounds; }
  int32_t TeamNI3[kMaxTeams + 1] = {};     // [1..N] away games beyond the longest run allowed
  int32_t TeamTravel[kMaxTeams + 1] = {};  // [1..N] km travelled by club t
  // The counts of the rules only some leagues have; 0 in a league without them.
  int32_t HomeRunExcess = 0;     // home games beyond the longest home run allowed
  int32_t Repeats = 0;           // a pair meeting again in the very next round
  int32_t SameVenuePairs = 0;    // pairs of two turns whose two games share a ground
  int32_t UnmirroredRounds = 0;  // second-turn rounds that are not their first-turn round mirrored
  double TotalDistance = 0;             // sum of TeamTravel
  double FO = 0;                        // objective

  friend bool operator==(const Measures&, const Measures&) = default;
};

// The shared data holds the measures of its current table.
struct Tournament : Measures {
  League league;  // whose data this is: its sizes and rules (the 2002 championship by default)
  int Teams() const { return league.Clubs; }
  int Rounds() const { return league.Rounds; }
  int Slots() const { return league.Slots(); }

  std::string TeamNames[kMaxTeams + 1];     // [1..N], bytes as read (Windows-1252)
  std::string StadiumNames[kMaxTeams + 1];  // [1..N], line t of "Estadios.txt"
  // [row 1..N][col 2..N]; only col > row is ever non-zero (upper triangle).
  int32_t Distances[kMaxTeams + 1][kMaxTeams + 1] = {};

  Table Schedule = {};       // the current table
  Table SavedSchedule = {};  // last table accepted by an annealing run

  double SavedDistance = 0;  // TotalDistance at the last acceptance

  std::string StartTime;  // long time format, set when a run starts
  std::string EndTime;    // long time format, set when a run ends

  uint32_t RandomState = 0;  // the one generator state; never reseeded
};

void ClearTeamNames(Tournament& t);
void ClearDistances(Tournament& t);
void ClearSchedule(Tournament& t);  // empties Schedule and SavedSchedule
// Copies every cell of one table into another.
void CopyTable(const Table& from, Table& to);
// The measures of one table's data into another's, as one record.
inline void CopyMeasures(const Tournament& from, Tournament& to) {
  static_cast<Measures&>(to) = static_cast<const Measures&>(from);
}

// True for a team number that may be a club (1..kMaxTeams), the index of
// per-club arrays; a league's clubs are 1..Teams().
inline bool IsClub(int32_t team) { return team >= 1 && team <= kMaxTeams; }
inline int32_t ClubOrNone(int32_t team) { return IsClub(team) ? team : 0; }
// True for a club of the league t holds (1..Teams()).
inline bool IsLeagueClub(const Tournament& t, int32_t team);

// Symmetric lookup into the upper triangle; 0 for x == y and for any number
// outside 1..kMaxTeams, so team 0 ("no club") never reads outside the table.
inline int32_t TeamDistance(const Tournament& t, int32_t x, int32_t y) {
  if (!IsClub(x) || !IsClub(y)) return 0;
  if (x < y) return t.Distances[x][y];
  if (x > y) return t.Distances[y][x];
  return 0;
}

inline bool IsLeagueClub(const Tournament& t, int32_t team) { return team >= 1 && team <= t.Teams(); }

// -x in unsigned arithmetic, so that no value overflows (INT32_MIN stays).
inline int32_t Negated(int32_t x) { return int32_t(0u - uint32_t(x)); }

// A slot with no game: no side at all. A cell with one side that is no club
// (a name of the official table that matched nothing) is a game of the other
// side all the same, as the club walk counts it.
inline bool IsEmpty(const GameSlot& c) { return c.TeamA == 0 && c.TeamB == 0; }

// The cell with host and guest exchanged (a venue flip); an empty cell stays.
inline GameSlot Flipped(const GameSlot& c) { return {Negated(c.TeamA), c.TeamB}; }

// The clubs a cell concerns, whatever the venue; 0 where a side is no club.
inline int32_t ClubA(const GameSlot& c) {
  return c.TeamA >= 0 ? ClubOrNone(c.TeamA) : ClubOrNone(Negated(c.TeamA));
}
inline int32_t ClubB(const GameSlot& c) { return ClubOrNone(c.TeamB); }

// Host and guest of a game cell, as written: a side that is no club keeps its
// number, which SideName shows as no club. With TeamA 0 the host is no club
// (0) and TeamB the guest, who plays away there.
inline int32_t HostOf(const GameSlot& c) {
  return c.TeamA > 0 ? c.TeamA : (c.TeamA < 0 ? c.TeamB : 0);
}
inline int32_t GuestOf(const GameSlot& c) {
  return c.TeamA > 0 ? c.TeamB : (c.TeamA < 0 ? Negated(c.TeamA) : c.TeamB);
}

// For a club (1..N): whether the cell is one of its games, at either venue;
// the same as ClubA(c) == club || ClubB(c) == club, in three compares.
inline bool Concerns(const GameSlot& c, int32_t club) {
  return c.TeamA == club || c.TeamA == -club || c.TeamB == club;
}

// The club whose ground the cell is played at: its host when that is a club;
// 0 (no club) for an empty cell or a host that is no club.
inline int32_t VenueOf(const GameSlot& c) { return ClubOrNone(HostOf(c)); }

// The name shown for a side: the club's name, or a marker for team 0 (a name
// in the official table that matched no club) and any number beyond the league's clubs.
constexpr const char* kNoClubName = "(sem time)";
inline std::string SideName(const Tournament& t, int32_t team) {
  return IsClub(team) && team <= t.Teams() ? t.TeamNames[team] : std::string(kNoClubName);
}

// True for a position inside the league's table (slot 1..Slots(), round 1..Rounds()).
inline bool ValidPosition(const Tournament& t, int32_t game, int32_t round) {
  return game >= 1 && game <= t.Slots() && round >= 1 && round <= t.Rounds();
}

}  // namespace zv
