// The optimizer's report: the run's text with its own header parameters,
// written under a new name that never replaces another file.
#include "io/optimized_report.h"

#include "io/formats.h"
#include "io/file_error.h"
#include "io/safe_write.h"

namespace zv {

namespace {

constexpr const char* kReportExt = ".txt";
constexpr size_t kDigitsAt = 6;  // "tabela" before the six digits of ReportFileName
constexpr size_t kDigits = 6;

}  // namespace

ReportParameters OptimizerParameters(uint64_t seed, int threads, uint64_t movesPerThread,
                                     double seconds) {
  ReportParameters p{{{"Semente", std::to_string(seed)},
                      {"Threads", std::to_string(threads)},
                      {"Movimentos", std::to_string(movesPerThread)}}};
  if (movesPerThread == 0) p[2] = {"Segundos", FloatToStr(seconds)};
  return p;
}

std::string WriteOptimizedReport(Tournament& t, const std::string& dir, const std::tm& clock,
                                 const ReportParameters& parameters, ReadNotices* stadiumNotices) {
  const std::string digits = ReportFileName(t.EndTime, clock).substr(kDigitsAt, kDigits);
  LoadStadiums(t, FolderFile(dir, kStadiumsFile), stadiumNotices);
  return WriteNewFile(dir, kOptimizedReportStem + digits, kReportExt, ReportText(t, parameters));
}

}  // namespace zv
