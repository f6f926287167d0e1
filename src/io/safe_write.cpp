// Files written whole: a temporary file beside the target, published once
// complete, so that a failed or interrupted write never leaves half a file.
#include "io/safe_write.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "io/file_error.h"
#include "io/temp_cleanup.h"
#include "model/error.h"

namespace zv {

namespace {

constexpr size_t kChunk = 64 * 1024;   // write in pieces of this size
constexpr mode_t kNewFileMode = 0666;  // before the umask, like any created file
constexpr int kMaxNameSuffix = 9999;   // stem-2 ... stem-9999, then "File exists"
constexpr int kLockTries = 2000;       // ~2 s of waiting for the directory lock
constexpr long kLockPauseNs = 1000000;
constexpr size_t kMaxTempBase = NAME_MAX - 8;  // "." + base + ".XXXXXX" fits a name

mode_t CurrentUmask() {
  // The only portable way to learn the umask is to set it and put it back.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A complete copy of bytes under a hidden temporary name in dir; removed again
// unless published. Failures are reported against errorPath.
class TempFile {
 public:
  TempFile(const std::string& dir, const std::string& base, const std::string& bytes,
           const std::string& errorPath) {
    // A name near the system's limit still leaves room for the dot and suffix.
    std::string hidden(1, '.');
    hidden.append(base, 0, kMaxTempBase).append(".XXXXXX");
    std::string templ = JoinPath(dir, hidden);
    {
      SignalBlock quiet;
      FdGuard fd(::mkstemp(templ.data()));
      if (fd.get() < 0) FailFile(errno, errorPath);
      path_ = templ;
      Register();
      fd_ = fd.release();
    }
    try {
      Fill(bytes, errorPath);
    } catch (...) {
      Remove();
      throw;
    }
  }
  ~TempFile() { Remove(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  // The file now lives under its final name; the temporary name is either
  // gone already (renamed) or a second link that is removed here.
  void Published(bool unlinkTemp) {
    if (unlinkTemp) ::unlink(path_.c_str());
    Unregister();
    path_.clear();
  }

 private:
  void Fill(const std::string& bytes, const std::string& errorPath) {
    if (::fchmod(fd_, kNewFileMode & ~CurrentUmask()) != 0) FailFile(errno, errorPath);
    size_t done = 0;
    while (done < bytes.size()) {
      size_t want = std::min(kChunk, bytes.size() - done);
      ssize_t n = ::write(fd_, bytes.data() + done, want);
      if (n < 0) {
        if (errno == EINTR) continue;
        FailFile(errno, errorPath);
      }
      if (n == 0) FailFile(ENOSPC, errorPath);
      done += static_cast<size_t>(n);
    }
    if (::fsync(fd_) != 0) FailFile(errno, errorPath);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) FailFile(errno, errorPath);
  }
  void Register() { slot_ = RegisterTemporary(path_); }
  void Unregister() {
    UnregisterTemporary(slot_);
    slot_ = -1;
  }
  void Remove() {
    SignalBlock quiet;
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!path_.empty()) ::unlink(path_.c_str());
    Unregister();
    path_.clear();
  }

  std::string path_;
  int fd_ = -1;
  int slot_ = -1;
};

// An advisory lock on a directory while a name in it is chosen, so that this
// program's processes choose one after the other. Without it (a directory that
// cannot be locked, or a lock held too long) the exclusive creation of the name
// still keeps every file.
class DirLock {
 public:
  explicit DirLock(const std::string& dir)
      : fd_(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    for (int i = 0; i < kLockTries; ++i) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
      const timespec pause{0, kLockPauseNs};
      ::nanosleep(&pause, nullptr);
    }
  }
  ~DirLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;

 private:
  int fd_;
};

// The local calendar day of t is today's.
bool IsToday(time_t t) {
  const time_t now = ::time(nullptr);
  std::tm a{}, b{};
  ::localtime_r(&t, &a);
  ::localtime_r(&now, &b);
  return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

// Gives the complete temporary file the name path unless something already has
// it; false when it does. *tempRenamed tells whether the temporary name is gone.
bool PublishIfFree(const std::string& temp, const std::string& path, bool* tempRenamed) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    *tempRenamed = true;
    return true;
  }
  if (errno == EEXIST) return false;
  // File systems without the exclusive rename still refuse to link over a name.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) FailFile(errno, path);
  if (::link(temp.c_str(), path.c_str()) == 0) return true;
  if (errno == EEXIST) return false;
  FailFile(errno, path);
}

// Whether path is root or lies under it.
bool Under(const std::string& path, const char* root) {
  const size_t n = std::strlen(root);
  return path.compare(0, n, root) == 0 && (path.size() == n || path[n] == '/');
}

// The system's own trees: devices and the kernel's view of processes. Nothing
// there is a file to replace, whatever it looks like (/dev/stdout leads to
// whatever standard output is, a regular file included). /dev/shm is a
// folder of ordinary files in memory, and stays one.
bool InSystemTree(const std::string& path) {
  return (Under(path, "/dev") && !Under(path, "/dev/shm")) || Under(path, "/proc");
}

// The real folder that holds the entry path names (the entry itself unresolved);
// empty when that folder cannot be resolved.
std::string RealFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  char real[PATH_MAX];
  return ::realpath(dir.c_str(), real) ? std::string(real) : std::string();
}

// Whether the file st is open in this process under a descriptor, e.g. the
// file that standard output was redirected to.
bool OpenHere(const struct stat& st) {
  rlimit lim{};
  const rlim_t count = ::getrlimit(RLIMIT_NOFILE, &lim) == 0 ? std::min<rlim_t>(lim.rlim_cur, 65536) : 1024;
  for (int fd = 0; fd < int(count); ++fd) {
    struct stat o {};
    if (::fstat(fd, &o) == 0 && o.st_dev == st.st_dev && o.st_ino == st.st_ino) return true;
  }
  return false;
}

constexpr int kMaxLinkHops = 40;  // as the system's own limit on a chain of links

// Only a regular file, or a symbolic link to one (or to nothing), is ever
// replaced: a device, FIFO or socket at path, or behind its link, would
// otherwise become a regular file, and a directory cannot be. Nothing in the
// system's trees is replaced, nor a link that passes through them or leads to
// a file this process holds open (replacing the link would break it for every
// other program that uses it).
void CheckReplaceable(const std::string& path) {
  if (path.empty()) throw Error(FileErrorText(ENOENT), "''");
  if (InSystemTree(RealFolderOf(path))) throw Error(Message(MessageId::NotRegularFile), path);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    FailFile(errno, path);
  }
  if (S_ISLNK(st.st_mode)) {
    std::string hop = path;
    for (int i = 0; i < kMaxLinkHops; ++i) {
      struct stat hs {};
      if (::lstat(hop.c_str(), &hs) != 0 || !S_ISLNK(hs.st_mode)) break;
      char target[PATH_MAX];
      const ssize_t n = ::readlink(hop.c_str(), target, sizeof target - 1);
      if (n < 0) break;
      target[n] = '\0';
      const size_t slash = hop.rfind('/');
      hop = target[0] == '/' || slash == std::string::npos ? std::string(target)
                                                           : hop.substr(0, slash + 1) + target;
      if (InSystemTree(hop) || InSystemTree(RealFolderOf(hop))) throw Error(Message(MessageId::NotRegularFile), path);
    }
    if (::stat(path.c_str(), &st) != 0) return;  // a dangling link
    if (S_ISREG(st.st_mode) && OpenHere(st)) throw Error(Message(MessageId::NotRegularFile), path);
  }
  if (S_ISDIR(st.st_mode)) FailFile(EISDIR, path);
  if (!S_ISREG(st.st_mode)) throw Error(Message(MessageId::NotRegularFile), path);
}

// The folder and the name in it of path.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

}  // namespace

void WriteFileReplacing(const std::string& path, const std::string& bytes) {
  WriteFilesReplacing({{path, bytes}});
}

void WriteFilesReplacing(const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& f : files) CheckReplaceable(f.first);
  std::vector<std::unique_ptr<TempFile>> temps;
  temps.reserve(files.size());
  for (const auto& [path, bytes] : files) {
    const auto [dir, base] = SplitPath(path);
    temps.push_back(std::make_unique<TempFile>(dir, base, bytes, path));
  }
  // Every new file is complete on disk; the renames are quick and no signal
  // comes between them.
  SignalBlock quiet;
  for (size_t i = 0; i < files.size(); ++i) {
    if (::rename(temps[i]->path().c_str(), files[i].first.c_str()) != 0) FailFile(errno, files[i].first);
    temps[i]->Published(false);
  }
}

std::string WriteNewFile(const std::string& dir, const std::string& stem, const std::string& ext,
                         const std::string& bytes, TakenName taken) {
  const std::string usual = stem + ext;
  TempFile temp(dir, usual, bytes, JoinPath(dir, usual));
  SignalBlock quiet;  // a signal now would find the file half published
  DirLock lock(dir);

  if (taken == TakenName::ReplaceFromEarlierDay) {
    const std::string path = JoinPath(dir, usual);
    struct stat st {};
    // Only an earlier day's regular file: a folder, a link, a FIFO or today's
    // file keeps its name and the report takes the next free one.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !IsToday(st.st_mtime)) {
      if (::rename(temp.path().c_str(), path.c_str()) != 0) FailFile(errno, path);
      temp.Published(false);
      return usual;
    }
  }
  for (int n = 1; n <= kMaxNameSuffix; ++n) {
    const std::string name = n == 1 ? usual : stem + "-" + std::to_string(n) + ext;
    const std::string path = JoinPath(dir, name);
    bool tempRenamed = false;
    if (PublishIfFree(temp.path(), path, &tempRenamed)) {
      temp.Published(!tempRenamed);
      return name;
    }
  }
  FailFile(EEXIST, JoinPath(dir, usual));
}

}  // namespace zv
