// Removing the temporary files of writes in progress when a signal ends the
// process. The handler may only read plain memory and call unlink.
#include "io/temp_cleanup.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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

void RemoveTemporariesAndDie(int sig) {
  const int savedErrno = errno;
  for (int i = 0; i < kTemporarySlots; ++i)
    if (g_tempSlots[i].load() == kSlotInUse) ::unlink(g_tempPaths[i]);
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
