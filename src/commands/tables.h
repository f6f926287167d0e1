// The commands that replace the whole table and measure it anew: start-up and
// "Solução Inicial" (clubs, distances, initial table) and the official 2002 table.
#pragma once

#include <string>

#include "io/readers.h"
#include "model/tournament.h"

namespace zv {

// "times.txt" from dir, the initial table, its measures and FO.
void PrepareSolution(Tournament& t, const std::string& dir, ReadNotices* notices = nullptr);

// Empties the table, reads "Campeonato_2002.txt" from dir, evaluates it, FO.
void LoadOfficialTable(Tournament& t, const std::string& dir, ReadNotices* notices = nullptr);

}  // namespace zv
