// One mapping from the system's error numbers to the messages users see,
// shared by the readers, the writers and the exports.
#include "io/file_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include "model/error.h"

namespace zv {

Message FileErrorText(int err) {
  switch (err) {
    case ENOENT:
      return Message(MessageId::FileNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return Message(MessageId::AccessDenied);
    case ENOSPC:
    case EDQUOT:
      return Message(MessageId::DiskFull);
    // The rarer failures in the system's own words, each worded for the desktop.
    case ENAMETOOLONG:
      return Message(MessageId::FileNameTooLong);
    case ENOTDIR:
      return Message(MessageId::NotADirectory);
    case ELOOP:
      return Message(MessageId::TooManyLinks);
    case EIO:
      return Message(MessageId::InputOutputError);
    case EFBIG:
      return Message(MessageId::FileTooLarge);
    case EMFILE:
      return Message(MessageId::TooManyOpenFiles);
    case EBUSY:
      return Message(MessageId::DeviceBusy);
    default:
      return Message(MessageId::OutsideText, std::strerror(err));
  }
}

void FailFile(int err, const std::string& path) { throw Error(FileErrorText(err), path); }

FdGuard::~FdGuard() {
  if (fd_ >= 0) ::close(fd_);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string FolderFile(const std::string& dir, const std::string& name) {
  const std::string path = JoinPath(dir, name);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  // What is no regular file is refused when it is opened, wherever it is.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return path;
  char folder[PATH_MAX], target[PATH_MAX];
  // A dangling link or an unreadable folder: opening the file says why.
  if (!::realpath(dir.empty() ? "." : dir.c_str(), folder) || !::realpath(path.c_str(), target)) return path;
  const std::string f(folder), t(target);
  if (t.size() > f.size() && t.compare(0, f.size(), f) == 0 && (f == "/" || t[f.size()] == '/')) return path;
  throw Error(Message(MessageId::LinkOutOfFolder), path);
}

int OpenRegularFile(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) FailFile(errno, path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) FailFile(errno, path);
  if (S_ISDIR(st.st_mode)) FailFile(EISDIR, path);
  if (!S_ISREG(st.st_mode)) throw Error(Message(MessageId::NotRegularFile), path);
  return fd.release();
}

}  // namespace zv
