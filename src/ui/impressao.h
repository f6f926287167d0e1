// The table on paper: by rounds with their dates, or one club's season
// (date, round, opponent, ground, stadium, km, trip), laid out on A4 pages
// with the league, what is printed and the page number at the top of each.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "model/tournament.h"

class QPrinter;
class Session;

// What is printed: its title for the page headers and its text as HTML.
struct PrintedTable {
  QString title;
  QString html;
  QString league;  // for the page headers (LeagueTitle); empty: the 2002 championship
};

// The current table with the league's stadiums read from its folder (none
// where "Estadios.txt" cannot be read: the rest prints all the same).
std::unique_ptr<zv::Tournament> DataWithStadiums(const Session& session);

PrintedTable RoundsPrinted(const zv::Tournament& t);
PrintedTable ClubSeasonPrinted(const zv::Tournament& t, int32_t club);

// A4 portrait, millimetre margins, as the commands print.
void SetUpPage(QPrinter& printer);
// Lays what out on the printer's pages, a header on each; the pages printed.
int Print(QPrinter& printer, const PrintedTable& what);

// The commands: a preview to print from, or a PDF where the planner says
// (false when he cancelled or it could not be written).
// The session's league names the pages; a PDF never replaces one of its files.
void PrintWithPreview(const Session& session, PrintedTable what);
bool SavePdfAsked(const Session& session, PrintedTable what, const QString& suggested);
