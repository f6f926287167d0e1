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
// then writes the report into dir, replacing a file of the same name only once
// the new one is complete. Returns its name.
std::string WriteReport(Tournament& t, const std::string& dir, const std::tm& clock,
                        ReadNotices* stadiumNotices = nullptr);

}  // namespace zv
