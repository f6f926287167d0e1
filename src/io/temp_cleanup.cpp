// Removing the temporary files of writes in progress when a signal ends the
// process. The handler may only read plain memory and call unlink.
#include "io/temp_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace zv {

namespace {

// Temporary files being written, in fixed storage for the handler.
constexpr size_t kTempPathMax = 4096;
constexpr int kSlotFree = 0, kSlotFilling = 1, kSlotInUse = 2;
char g_tempPaths[kTemporarySlots][kTempPathMax];
std::atomic<int> g_tempSlots[kTemporarySlots];

// Signals that may come at any moment (a terminal closed, a kill, a timer):
// held back while a temporary file is registered or published.
constexpr int kAsyncSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                                 SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGIO,
                                 SIGPWR,  SIGSTKFLT};
// Signals of a fault in the process itself: cleaned up after, never held back
// (holding them back while they are raised by a fault is undefined).
constexpr int kFaultSignals[] = {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGSYS, SIGTRAP};

// The asynchronous signals with the real-time ones, whose numbers the C
// library only knows at run time.
sigset_t AsyncSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kAsyncSignals) sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
  return set;
}

// When this process started: a temporary made before it and locked by no
// one is left over from a process that was killed.
const timespec g_started = [] {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

void RemoveTemporariesAndDie(int sig) {
  const int savedErrno = errno;
  // Files first, then the folders they were in (a folder is registered
  // before its files, and only an empty one can be removed).
  for (int i = 0; i < kTemporarySlots; ++i)
    if (g_tempSlots[i].load() == kSlotInUse) ::unlink(g_tempPaths[i]);
  for (int i = 0; i < kTemporarySlots; ++i)
    if (g_tempSlots[i].load() == kSlotInUse) ::rmdir(g_tempPaths[i]);
  errno = savedErrno;
  // The default action again (SA_RESETHAND did it already, unless a library
  // put this handler back without it): the signal is delivered as soon as
  // this handler returns and ends the process with its status.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

// Puts the clean-up on sig unless someone (a shell's nohup, a debugger, a
// sanitizer) gave it another action first.
void CleanUpOn(int sig, const sigset_t& held) {
  struct sigaction old {};
  if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
  struct sigaction sa {};
  sa.sa_handler = RemoveTemporariesAndDie;
  sa.sa_mask = held;
  sa.sa_flags = SA_RESETHAND;
  ::sigaction(sig, &sa, nullptr);
}

}  // namespace

SignalBlock::SignalBlock() {
  const sigset_t set = AsyncSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

SignalBlock::~SignalBlock() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

int RegisterTemporary(const std::string& path) {
  if (path.size() >= kTempPathMax) return -1;
  for (int i = 0; i < kTemporarySlots; ++i) {
    int expected = kSlotFree;
    if (g_tempSlots[i].compare_exchange_strong(expected, kSlotFilling)) {
      std::memcpy(g_tempPaths[i], path.c_str(), path.size() + 1);
      g_tempSlots[i].store(kSlotInUse);
      return i;
    }
  }
  return -1;
}

void UnregisterTemporary(int slot) {
  if (slot >= 0) g_tempSlots[slot].store(kSlotFree);
}

std::string TemporaryName(const std::string& base) {
  const size_t room = NAME_MAX - 1 - std::strlen(kTemporaryMark) - 6;
  std::string name(1, '.');
  name.append(base, 0, room).append(kTemporaryMark).append("XXXXXX");
  return name;
}

namespace {

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Whether name has the form of a temporary of this program (of base's, when given).
bool IsTemporaryName(const std::string& name, const std::string& base) {
  const size_t mark = std::strlen(kTemporaryMark);
  if (name.size() < 1 + mark + 6 || name[0] != '.') return false;
  const size_t at = name.size() - 6 - mark;
  if (name.compare(at, mark, kTemporaryMark) != 0) return false;
  return base.empty() || name == TemporaryName(base).substr(0, at) + name.substr(at);
}

// A leftover is older than this, as well as locked by no one: made before
// this process started, or some seconds ago (a long-running process meets
// the leftovers of others killed since). The age only covers the moment
// between a temporary's creation and its lock.
constexpr time_t kLeftoverSeconds = 10;
timespec LeftoverBefore() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  now.tv_sec -= kLeftoverSeconds;
  return Before(now, g_started) ? g_started : now;
}

// Removes the entry name of the folder open as dirFd when it is a leftover.
void RemoveIfStray(int dirFd, const std::string& name) {
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat st {};
  const bool old = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && Before(st.st_mtim, LeftoverBefore()) &&
                   (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
  // A running process holds its temporary locked while it writes it.
  if (!old || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  if (S_ISREG(st.st_mode)) {
    ::unlinkat(dirFd, name.c_str(), 0);
  } else if (DIR* d = ::fdopendir(::dup(fd))) {
    std::vector<std::string> inside;
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) inside.push_back(e->d_name);
    ::closedir(d);
    for (const std::string& f : inside) ::unlinkat(fd, f.c_str(), 0);
    ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
  }
  ::close(fd);
}

}  // namespace

void RemoveStrayTemporaries(const std::string& dir, const std::string& base) {
  const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  std::vector<std::string> found;
  if (DIR* d = ::fdopendir(::dup(dirFd))) {
    while (const dirent* e = ::readdir(d))
      if (IsTemporaryName(e->d_name, base)) found.push_back(e->d_name);
    ::closedir(d);
  }
  for (const std::string& name : found) RemoveIfStray(dirFd, name);
  ::close(dirFd);
}

void RemoveTemporaryFilesOnSignals() {
  const sigset_t held = AsyncSignalSet();
  for (int sig = 1; sig <= SIGRTMAX; ++sig)
    if (sigismember(&held, sig) == 1) CleanUpOn(sig, held);
  for (int sig : kFaultSignals) CleanUpOn(sig, held);
  struct sigaction old {};
  if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
  }
}

}  // namespace zv
