// The export command: stadiums first where the form names them, then the writer.
#include "commands/export.h"

#include "commands/tables.h"
#include "export/writers.h"
#include "io/file_error.h"

namespace zv {

bool ExportFormatFromName(const std::string& name, ExportFormat& format) {
  if (name == "csv") format = ExportFormat::Csv;
  else if (name == "ics") format = ExportFormat::Ics;
  else if (name == "robinx") format = ExportFormat::RobinX;
  else return false;
  return true;
}

std::vector<std::string> ExportTable(Tournament& t, ExportFormat format, const std::string& target,
                                     const std::string& dir, ReadNotices* stadiumNotices,
                                     const Rules* rules) {
  RequireClubs(t);
  if (format == ExportFormat::RobinX) {
    ExportRobinX(t, target, rules);
    return {target};
  }
  LoadStadiums(t, FolderFile(dir, kStadiumsFile), stadiumNotices);
  if (format == ExportFormat::Ics) return ExportIcs(t, target);
  ExportCsv(t, target, rules);
  return {target};
}

std::string ExportText(Tournament& t, ExportFormat format, const std::string& dir,
                       ReadNotices* stadiumNotices, const Rules* rules) {
  RequireClubs(t);
  if (format == ExportFormat::RobinX) return RobinXText(t, rules);
  LoadStadiums(t, FolderFile(dir, kStadiumsFile), stadiumNotices);
  return CsvText(t, rules);
}

}  // namespace zv
