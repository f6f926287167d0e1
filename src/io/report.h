// The report written at the end of every annealing run:
// header with times and measures, then the table round by round.
#pragma once

#include <array>
#include <ctime>
#include <string>

#include "io/readers.h"
#include "model/tournament.h"

namespace zv {

// "tabela" + HHMMSS + ".txt": characters 1-2, 4-5, 7-8 of endTime when they
// are digits, else the hours, minutes and seconds of clock.
std::string ReportFileName(const std::string& endTime, const std::tm& clock);

// The report's bytes for the current Schedule (Windows-1252, CR LF).
std::string ReportText(const Tournament& t);

// A "Name: value" line of the header where a run prints its three parameters;
// other searches state there what they used instead.
struct ReportParameter {
  std::string name;
  std::string value;
};
using ReportParameters = std::array<ReportParameter, 3>;
std::string ReportText(const Tournament& t, const ReportParameters& parameters);

// Reads "Estadios.txt" from dir (what it noticed goes into *stadiumNotices),
// then writes the report into dir. A report of the same name from an earlier
// day is replaced once the new one is complete; one from today (a run that
// ended in the same second) is kept and the new report gets the name
// "tabelaHHMMSS-2.txt", "-3", ... Returns the name written.
std::string WriteReport(Tournament& t, const std::string& dir, const std::tm& clock,
                        ReadNotices* stadiumNotices = nullptr);

// True for a name WriteReport chose because the usual one was taken.
bool ReportRenamed(const std::string& name);

}  // namespace zv
