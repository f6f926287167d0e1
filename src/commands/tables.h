// The commands that replace the whole table and measure it anew: start-up and
// "Solução Inicial" (clubs, distances, initial table), the official 2002
// table and a table the planner saved; and saving the current table.
#pragma once

#include <string>

#include "io/readers.h"
#include "model/tournament.h"

namespace zv {

// The league of dir ("liga.txt", or the 2002 championship without it),
// "times.txt" from dir, the initial table, its measures and FO. All or
// nothing: a bad league file or club list changes nothing.
void PrepareSolution(Tournament& t, const std::string& dir, ReadNotices* notices = nullptr);

// Reads the league's table as played ("Campeonato_2002.txt" for 2002) from
// dir into an empty table, evaluates it, FO. All or nothing: a file that
// cannot be read leaves t as it was. For a league other than 2002 the file
// must name only its clubs, each at most once a round and each pair at most
// once a turn; a file that does not is refused at its line.
void LoadOfficialTable(Tournament& t, const std::string& dir, ReadNotices* notices = nullptr);

// The same for a table in that format at path, e.g. one SaveTable wrote, or
// the table of a report a run or a search wrote; in
// any league a line that names no club is refused there, whatever 2002's
// table as played does.
void OpenTable(Tournament& t, const std::string& path, ReadNotices* notices = nullptr);

// The table in the fixtures format "Campeonato_2002.txt" uses: each round's
// games in slot order, host line then guest line, an empty line between
// rounds; Windows-1252 names, CR LF. Empty slots are left out, so a game may
// come back in an earlier slot of its round.
std::string FixturesText(const Tournament& t);
// Writes FixturesText to path, whole or not at all.
void SaveTable(const Tournament& t, const std::string& path);

// Refuses to write at path when it is one of the league's own files in dir
// (the same file under any name, or that name in the folder even when it is
// missing there): a table or an export saved there would replace what the
// program reads. Throws Error("this is the league's WHAT, which the program
// reads: save under another name", path).
void RefuseLeagueFile(const League& league, const std::string& dir, const std::string& path);

// True when some game of the table has a club on either side.
bool HasClubs(const Tournament& t);
// Refuses a command that needs clubs (a run, a search, an export) on a table
// without any, e.g. after "times.txt" could not be read.
void RequireClubs(const Tournament& t);

}  // namespace zv
