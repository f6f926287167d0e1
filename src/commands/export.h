// "Exportar..." and the command line's export: the current table written as
// CSV, as iCalendar files (one per club) or as RobinX XML.
#pragma once

#include <string>
#include <vector>

#include "io/readers.h"
#include "model/rules.h"
#include "model/tournament.h"

namespace zv {

// In the order the desktop's file dialog offers them.
enum class ExportFormat { Csv = 0, Ics = 1, RobinX = 2 };

// "csv", "ics", "robinx": the command line's names; false for any other.
bool ExportFormatFromName(const std::string& name, ExportFormat& format);

// Writes the table to target (a file, or for Ics a folder, created when new).
// CSV and iCalendar name the stadiums, so "Estadios.txt" is read from dir
// first, as a report does. With rules, CSV and RobinX carry them. Returns the
// files written. A table without clubs is refused.
std::vector<std::string> ExportTable(Tournament& t, ExportFormat format, const std::string& target,
                                     const std::string& dir, ReadNotices* stadiumNotices = nullptr,
                                     const Rules* rules = nullptr);

// The bytes a CSV or RobinX export writes, e.g. for standard output; CSV
// reads the stadiums from dir first, as ExportTable does. Not for Ics.
std::string ExportText(Tournament& t, ExportFormat format, const std::string& dir,
                       ReadNotices* stadiumNotices = nullptr, const Rules* rules = nullptr);

}  // namespace zv
