// Readers of the three input files: "times.txt" (clubs and distances),
// "Campeonato_2002.txt" (the official table) and "Estadios.txt" (stadiums).
// Names are kept in Windows-1252; a file saved in UTF-8 (see ReadsAsUtf8) is
// converted, and a name Windows-1252 cannot write is refused (Error at its
// line), so that names match across files whichever way each was saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/tournament.h"

namespace zv {

// What a reader noticed that is no error but that the user should be told.
struct ReadNotices {
  std::string file;
  bool bareLineFeeds = false;          // LF without CR: read as one long line
  std::vector<int> unmatchedLines;     // 1-based lines whose name matched no club
  std::string firstUnmatchedName;      // the first such line's name, in Windows-1252
  int droppedLines = 0;                // lines past the table's edge, never stored
  int missingNames = 0;                // club names short of 26: those clubs stay nameless
  int namesExpected = 0;               // ... of the league's clubs
  int valuesRead = 0;                  // distances (times.txt) or games (the official table)
  int valuesExpected = 0;              // ... that the clubs read need; 0: nothing to say
  bool valuesAreGames = false;         // games of a table, else distances
  // For a table read from a report: the report's line of each game, by
  // round and slot (round * (kMaxSlots + 1) + slot); empty otherwise.
  std::vector<int> gameLines;
  // True when the file ended before every value its clubs need: the missing
  // ones are read as 0 (distances) or left empty (games).
  bool ShortOfValues() const { return valuesRead < valuesExpected; }
};

// The most of the club and distance file read before its last value: names
// and distances of a few KiB per line on average, so that a huge or sparse
// file is refused at once instead of being read for seconds as zeros.
constexpr uint64_t MaxTeamsFileBytes(int clubs) {
  return uint64_t(clubs + clubs * (clubs - 1) / 2) * 4096;
}

constexpr const char* kTeamsFile = "times.txt";
constexpr const char* kReferenceFile = "Campeonato_2002.txt";
constexpr const char* kStadiumsFile = "Estadios.txt";

// Clears names and distances, then reads the file. More names than the
// league's clubs is refused (Error) before any name is stored. Outside the
// 2002 championship a missing name or distance is refused too (and nothing
// kept); there they stay nameless and 0, as the notices tell.
void LoadTeams(Tournament& t, const std::string& fileName, ReadNotices* notices = nullptr);

// First club 1..N whose name equals name byte for byte; 0 when none does.
int32_t FindTeam(const Tournament& t, const std::string& name);

// Writes the cells the file reaches and nothing else (no clearing, no measures).
void LoadReferenceTable(Tournament& t, const std::string& fileName, ReadNotices* notices = nullptr);

// The table of a report the program wrote (a run's or the optimizer's: the
// heading "TABELA DO ZIDIZUZADE DEVIRUZERA", then "Rodada N" and its games
// "HOST   X   GUEST           STADIUM"): written into an empty table, each
// name matched as LoadReferenceTable matches it, the notices naming the
// report's lines. False, and nothing changed, when the file is no report.
bool LoadReportTable(Tournament& t, const std::string& fileName, ReadNotices* notices = nullptr);

// Line i goes into StadiumNames[i]; entries past the last line keep their value;
// lines past the league's last club are ignored.
void LoadStadiums(Tournament& t, const std::string& fileName, ReadNotices* notices = nullptr);

}  // namespace zv
