// The temporary files of writes in progress, removed when a signal ends the
// process, so that an interrupted write leaves nothing behind.
#pragma once

#include <csignal>
#include <string>

namespace zv {

// From now on every signal whose default action ends the process (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGABRT, ... and the real-time
// ones), where it still has that action, first removes the temporary files of
// the writes in progress, then ends the process as the signal would have.
// SIGXFSZ is ignored instead, so that a file-size limit fails the write
// (EFBIG) like a full disk rather than killing the process.
void RemoveTemporaryFilesOnSignals();

// Holds the asynchronous ones of those signals back for a scope, so that the
// handler never sees a temporary file half registered or half published.
class SignalBlock {
 public:
  SignalBlock();
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t old_;
};

// Records path for removal on a signal; gives a slot for UnregisterTemporary,
// or -1 when the path is too long or every slot is taken (then it is not
// removed on a signal). Call with the signals held back (SignalBlock).
// There are kTemporarySlots slots: enough for a calendar per club of the
// largest league, written as one set.
constexpr int kTemporarySlots = 64;
int RegisterTemporary(const std::string& path);
void UnregisterTemporary(int slot);

// What every temporary name of this program holds before its last six
// characters: ".NAME.zvtmp-XXXXXX", hidden, beside what it becomes.
constexpr const char* kTemporaryMark = ".zvtmp-";

// The hidden temporary name, without its folder, for a file or folder to be
// called base: cut so that it fits the system's limit on a name, ending in
// the six X that mkstemp and mkdtemp replace.
std::string TemporaryName(const std::string& base);

// Removes from dir the temporaries this program left there when a process
// was killed outright (SIGKILL, a crash of the machine): names of this
// program's form, made before this process started or more than ten
// seconds ago, that no running process holds locked. A folder of them goes with the files in it. Only
// base's temporaries when base is given. Failures are ignored: nothing
// depends on it but tidiness.
void RemoveStrayTemporaries(const std::string& dir, const std::string& base = {});

}  // namespace zv
