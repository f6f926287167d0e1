// The temporary files of writes in progress, removed when SIGINT or SIGTERM
// ends the process, so that an interrupted write leaves nothing behind.
#pragma once

#include <csignal>
#include <string>

namespace zv {

// From now on SIGINT and SIGTERM (where they still have their default action)
// first remove the temporary file of a write in progress, then end the process
// as the signal would have.
void RemoveTemporaryFilesOnSignals();

// Holds SIGINT and SIGTERM back for a scope, so that the handler never sees a
// temporary file half registered or half published.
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
int RegisterTemporary(const std::string& path);
void UnregisterTemporary(int slot);

}  // namespace zv
