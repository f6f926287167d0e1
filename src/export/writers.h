// Writers that take the current table to other tools: a spreadsheet (CSV), the
// clubs' calendars (iCalendar) and the research format (RobinX XML).
#pragma once

#include <string>
#include <vector>

#include "model/tournament.h"

namespace zv {

// Each writer replaces its target atomically (temporary file, then rename) and
// throws zv::Error naming the file when it cannot.
void ExportCsv(const Tournament& t, const std::string& file);
// One .ics file per club in dir; returns the files written.
std::vector<std::string> ExportIcs(const Tournament& t, const std::string& dir);
void ExportRobinX(const Tournament& t, const std::string& file);

}  // namespace zv
