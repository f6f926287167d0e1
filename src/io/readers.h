// Readers of the three input files: "times.txt" (clubs and distances),
// "Campeonato_2002.txt" (the official table) and "Estadios.txt" (stadiums).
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
  int droppedLines = 0;                // lines past the table's edge, never stored
  int missingNames = 0;                // club names short of 26: those clubs stay nameless
};

constexpr const char* kTeamsFile = "times.txt";
constexpr const char* kReferenceFile = "Campeonato_2002.txt";
constexpr const char* kStadiumsFile = "Estadios.txt";

// Clears names and distances, then reads the file. More than 26 names is
// refused (Error) before any name is stored.
void LoadTeams(Tournament& t, const std::string& fileName, ReadNotices* notices = nullptr);

// First club 1..26 whose name equals name byte for byte; 0 when none does.
int32_t FindTeam(const Tournament& t, const std::string& name);

// Writes the cells the file reaches and nothing else (no clearing, no measures).
void LoadReferenceTable(Tournament& t, const std::string& fileName, ReadNotices* notices = nullptr);

// Line i goes into StadiumNames[i]; entries past the last line keep their value;
// lines past the 26th are ignored.
void LoadStadiums(Tournament& t, const std::string& fileName, ReadNotices* notices = nullptr);

}  // namespace zv
