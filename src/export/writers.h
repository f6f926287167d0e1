// Writers that take the current table to other tools: a spreadsheet (CSV), the
// clubs' calendars (iCalendar) and the research format (RobinX XML).
#pragma once

#include <string>
#include <vector>

#include "model/tournament.h"

namespace zv {

// Each writer replaces its target atomically (temporary file, then rename) and
// throws zv::Error naming the file when it cannot. Only a regular file, or a
// link to one or to nothing, is replaced: a device, FIFO, socket or directory
// is refused.
void ExportCsv(const Tournament& t, const std::string& file);
// One .ics file per club in dir; returns the files written.
std::vector<std::string> ExportIcs(const Tournament& t, const std::string& dir);
void ExportRobinX(const Tournament& t, const std::string& file);

// The bytes the CSV and RobinX writers write, e.g. for standard output.
std::string CsvText(const Tournament& t);
std::string RobinXText(const Tournament& t);

}  // namespace zv
