// What a league is: its clubs, turns and rounds, and the rules of sequence
// every table of it keeps. The 2002 championship is one league among others.
#pragma once

#include <string>
#include <vector>

#include "model/sizes.h"

namespace zv {

// The most clubs a league may have.
constexpr int kMaxLeagueClubs = kMaxTeams;

// What decides a table's form: sizes and the rules of sequence. Two leagues
// of one shape take the same tables, whatever their names and files.
struct LeagueShape {
  int Clubs = kTeams;      // 2..kMaxLeagueClubs
  int Turns = 1;           // 1: each pair meets once; 2: twice, once at each ground
  int Rounds = kRounds;    // at least MinRounds(); more leave rounds without a game
  bool Mirrored = false;   // round r + Rounds/2 repeats round r, venues exchanged
  int MaxAwayRun = 2;      // the longest run of away games allowed; 0: any
  int MaxHomeRun = 0;      // the longest run of home games allowed; 0: any
  bool NoRepeat = false;   // a pair never meets in two rounds in a row
  bool TripHomeAtEnd = false;  // a club travels home after a final run of away games

  // A round holds at most this many games.
  int Slots() const { return Clubs / 2; }
  // Rounds a round robin of this many clubs and turns needs: with an odd
  // number every club sits out once per turn.
  int MinRounds() const { return Turns * (Clubs % 2 == 0 ? Clubs - 1 : Clubs); }
  // Two turns not mirrored are one season, spare rounds or not: a pair's two
  // games may fall anywhere in it (the start table, the search, a planner's
  // moves and the table read back all keep this one rule); only a mirrored
  // league has halves, one turn each.
  bool OneSeason() const { return Turns == 2 && !Mirrored; }
  // Games each club plays, and all games.
  int GamesPerClub() const { return Turns * (Clubs - 1); }
  int Games() const { return Turns * Clubs * (Clubs - 1) / 2; }

  friend bool operator==(const LeagueShape&, const LeagueShape&) = default;
};

// A league: its shape, and the names and files beside it.
struct League : LeagueShape {
  std::string Name;        // shown in title bars and reports, UTF-8; "" none
  std::string FixturesFile = "Campeonato_2002.txt";  // the table as played; "" none
  std::string DatesFile;   // a round's first date per line, for calendars; "" none
  std::vector<std::string> RoundDates;  // [0..] round 1's date on: AAAA-MM-DD, read from DatesFile

  const LeagueShape& Shape() const { return *this; }
  LeagueShape& Shape() { return *this; }

  friend bool operator==(const League&, const League&) = default;
};

// The 2002 championship: 26 clubs, one turn in 29 rounds of 13 slots, no
// third away game in a row, no trip home at the end.
League League2002();
// The 2002 shape: the only one the specified run, start table and report
// follow exactly.
LeagueShape Shape2002();
// True when the league has the 2002 shape (whatever its name and files).
bool Is2002(const LeagueShape& l);

// What the 2002 shape decides besides the specified run, start table and
// report, each asked by what it is about:
// The files are read as the 2002 system reads them: a short club list, a
// missing distance, a name of no club or a game short in a table is told,
// not refused; any other league's files must be whole and its tables whole
// round robins.
bool ReadsFilesAs2002(const LeagueShape& l);
// The 2002 championship's facts are compiled in where another league has
// files or a name: its rounds' dates, its clubs' home-state capitals, and its
// name and season in the exports.
bool Has2002Facts(const LeagueShape& l);

}  // namespace zv
