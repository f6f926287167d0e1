// A limit on the size of the files this process writes, for as long as the
// object lives: a write then fails part-way, even for root.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace zvtest {

// SIGXFSZ is ignored meanwhile, so that the write fails instead of killing
// the process; both the limit and the signal's handler are restored at the end.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    if (active_) setrlimit(RLIMIT_FSIZE, &saved_);
    if (oldHandler_ != SIG_ERR) std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool active() const { return active_; }  // false: the limit could not be set

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_ERR;
  bool active_ = false;
};

}  // namespace zvtest
