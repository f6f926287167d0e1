// The optimizer's report: the run's text with its own header parameters,
// written under a new name that never replaces another file.
#include "io/optimized_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/formats.h"
#include "io/textfile.h"
#include "model/error.h"

namespace zv {

namespace {

constexpr const char* kReportExt = ".txt";
constexpr size_t kDigitsAt = 6;  // "tabela" before the six digits of ReportFileName
constexpr size_t kDigits = 6;
constexpr int kMaxSuffix = 10000;  // names tried before giving up

// Creates dir/stem + ext, or dir/stem-N + ext for the first N >= 2 that is
// free, and writes bytes into it; the name is claimed atomically (O_EXCL), so
// no existing file is ever replaced. Returns the file name.
std::string WriteNewFileLocal(const std::string& dir, const std::string& stem,
                              const std::string& ext, const std::string& bytes) {
  for (int n = 1; n <= kMaxSuffix; ++n) {
    std::string name = stem;
    if (n > 1) name.append(1, '-').append(std::to_string(n));
    name += ext;
    const std::string path = JoinPath(dir, name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw Error(errno == ENOENT ? "File not found"
                  : errno == EACCES || errno == EPERM || errno == EROFS ? "Access denied"
                  : errno == ENOSPC ? "Disk full"
                                    : std::strerror(errno),
                  path);
    }
    size_t done = 0;
    int err = 0;
    while (done < bytes.size() && err == 0) {
      const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) err = w < 0 ? errno : ENOSPC;
      else done += size_t(w);
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
      ::unlink(path.c_str());  // no half-written report stays behind
      throw Error(err == ENOSPC || err == EDQUOT ? "Disk full" : std::strerror(err), path);
    }
    return name;
  }
  throw Error("Access denied", JoinPath(dir, stem + ext));
}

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
  LoadStadiums(t, JoinPath(dir, kStadiumsFile), stadiumNotices);
  return WriteNewFileLocal(dir, kOptimizedReportStem + digits, kReportExt, ReportText(t, parameters));
}

}  // namespace zv
