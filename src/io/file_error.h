// The platform's file calls as the user sees them: one message per failure,
// a descriptor closed on every path out, and paths joined one way.
#pragma once

#include <string>
#include <utility>

#include "model/messages.h"

namespace zv {

// The message the user sees for a failed file operation (errno value err):
// "File not found", "Access denied", "Disk full", else the system's text.
Message FileErrorText(int err);

// Throws Error(FileErrorText(err), path).
[[noreturn]] void FailFile(int err, const std::string& path);

// Closes a descriptor on every path out of a scope unless released.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard();
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Opens path for reading, a regular file only: a FIFO, device or socket is
// refused at once ("Not a regular file") instead of waiting for bytes that
// may never come. Throws Error naming path; the caller owns the descriptor.
int OpenRegularFile(const std::string& path);

// Joins a directory and a file name; an empty dir or "." gives the name alone.
std::string JoinPath(const std::string& dir, const std::string& name);

// JoinPath(dir, name) for a file a league folder holds: a symbolic link there
// that leads out of the folder is refused, Error("a link out of the folder
// is not followed", path), so that a folder received from someone else
// cannot make the program read (and quote) any other file. A link to a file
// in the folder is followed.
std::string FolderFile(const std::string& dir, const std::string& name);

}  // namespace zv
