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
constexpr int kTempSlots = 8;
constexpr size_t kTempPathMax = 4096;
constexpr int kSlotFree = 0, kSlotFilling = 1, kSlotInUse = 2;
char g_tempPaths[kTempSlots][kTempPathMax];
std::atomic<int> g_tempSlots[kTempSlots];
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM};

void RemoveTemporariesAndDie(int sig) {
  const int savedErrno = errno;
  for (int i = 0; i < kTempSlots; ++i)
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

}  // namespace

SignalBlock::SignalBlock() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCleanupSignals) sigaddset(&set, sig);
  ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

SignalBlock::~SignalBlock() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

int RegisterTemporary(const std::string& path) {
  if (path.size() >= kTempPathMax) return -1;
  for (int i = 0; i < kTempSlots; ++i) {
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
  for (int sig : kCleanupSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction sa {};
    sa.sa_handler = RemoveTemporariesAndDie;
    sigemptyset(&sa.sa_mask);
    for (int other : kCleanupSignals) sigaddset(&sa.sa_mask, other);
    sa.sa_flags = SA_RESETHAND;
    ::sigaction(sig, &sa, nullptr);
  }
}

}  // namespace zv
