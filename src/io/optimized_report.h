// The report of an optimizer search: the run's layout, with what the search
// used in place of the run's three parameters, under a name of its own.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "io/readers.h"
#include "io/report.h"
#include "model/tournament.h"

namespace zv {

constexpr const char* kOptimizedReportStem = "otimizada-";

// The header lines: seed, threads, and the budget (moves per thread when
// given, else the time limit in seconds).
ReportParameters OptimizerParameters(uint64_t seed, int threads, uint64_t movesPerThread,
                                     double seconds);

// Reads "Estadios.txt" from dir, then writes the report as
// "otimizada-HHMMSS.txt" (HHMMSS from t.EndTime, else from clock), or with
// "-2", "-3", ... before ".txt" when that name is taken: an existing file is
// never replaced. Returns the name written.
std::string WriteOptimizedReport(Tournament& t, const std::string& dir, const std::tm& clock,
                                 const ReportParameters& parameters,
                                 ReadNotices* stadiumNotices = nullptr);

}  // namespace zv
