// One mapping from the system's error numbers to the messages users see,
// shared by the readers, the writers and the exports.
#include "io/file_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/error.h"

namespace zv {

std::string FileErrorText(int err) {
  switch (err) {
    case ENOENT:
      return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return "Access denied";
    case ENOSPC:
    case EDQUOT:
      return "Disk full";
    default:
      return std::strerror(err);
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

}  // namespace zv
