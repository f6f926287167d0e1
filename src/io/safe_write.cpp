// Files written whole: a temporary file beside the target, published once
// complete, so that a failed or interrupted write never leaves half a file.
#include "io/safe_write.h"

#include <dirent.h>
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
#include <filesystem>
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
    std::string templ = JoinPath(dir, TemporaryName(base));
    {
      SignalBlock quiet;
      FdGuard fd(::mkostemp(templ.data(), O_CLOEXEC));
      if (fd.get() < 0) FailFile(errno, errorPath);
      // Locked while this process lives: no one takes it for a leftover.
      ::flock(fd.get(), LOCK_EX | LOCK_NB);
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
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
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


// A new folder under a hidden temporary name beside what it becomes, locked
// while this process lives, with files written into it; removed again
// (files and folder) unless published.
class TempFolder {
 public:
  TempFolder(const std::string& parent, const std::string& base, const std::string& errorPath) {
    std::string templ = JoinPath(parent, TemporaryName(base));
    SignalBlock quiet;
    if (!::mkdtemp(templ.data())) FailFile(errno, errorPath);
    path_ = templ;
    slot_ = RegisterTemporary(path_);
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);
  }
  ~TempFolder() { Remove(); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // Writes name in the folder, complete on disk.
  void Write(const std::string& name, const std::string& bytes, const std::string& errorPath) {
    const std::string path = JoinPath(path_, name);
    {
      SignalBlock quiet;
      FdGuard fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kNewFileMode));
      if (fd.get() < 0) FailFile(errno, errorPath);
      files_.push_back({name, RegisterTemporary(path)});
      WriteAll(fd.get(), bytes, errorPath);
      if (::fsync(fd.get()) != 0) FailFile(errno, errorPath);
    }
  }
  // A second name in the folder for an existing file; false when the system refuses.
  bool Link(const std::string& from, const std::string& name) {
    SignalBlock quiet;
    const std::string path = JoinPath(path_, name);
    if (::link(from.c_str(), path.c_str()) != 0) return false;
    files_.push_back({name, RegisterTemporary(path)});
    return true;
  }
  void Sync() {
    if (fd_ >= 0) ::fsync(fd_);
  }
  // The folder now lives under another name: nothing of it is removed.
  void Published() {
    for (auto& f : files_) UnregisterTemporary(f.second);
    UnregisterTemporary(slot_);
    files_.clear();
    path_.clear();
  }

  static void WriteAll(int fd, const std::string& bytes, const std::string& errorPath) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, std::min(kChunk, bytes.size() - done));
      if (n < 0) {
        if (errno == EINTR) continue;
        FailFile(errno, errorPath);
      }
      if (n == 0) FailFile(ENOSPC, errorPath);
      done += size_t(n);
    }
  }

 private:
  void Remove() {
    SignalBlock quiet;
    if (!path_.empty()) {
      for (auto& f : files_) {
        ::unlink(JoinPath(path_, f.first).c_str());
        UnregisterTemporary(f.second);
      }
      ::rmdir(path_.c_str());
      UnregisterTemporary(slot_);
    }
    files_.clear();
    path_.clear();
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

  std::string path_;
  int fd_ = -1;
  int slot_ = -1;
  std::vector<std::pair<std::string, int>> files_;  // name in the folder, its slot
};

// The names in a folder, "." and ".." left out; false when it cannot be read.
bool FolderEntries(const std::string& dir, std::vector<std::string>& names) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  while (const dirent* e = ::readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  ::closedir(d);
  return true;
}

// A set of files of one folder published in one step: a fresh folder holds
// the new files and a second name of every other file of the old one, and
// is exchanged with it; the old folder is then removed. False (nothing
// done) where that cannot be: a folder that is a link or holds anything but
// regular files, or a system without the exchange; then the files are
// renamed one by one.
bool SwapInFolder(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files) {
  std::string real = dir;
  while (real.size() > 1 && real.back() == '/') real.pop_back();
  const auto [parent, base] = SplitPath(real);
  if (base.empty() || base == "." || base == "..") return false;
  struct stat st {};
  if (::lstat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  std::vector<std::string> old;
  if (!FolderEntries(real, old)) return false;
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(SplitPath(f.first).second);
  for (const std::string& e : old) {
    struct stat es {};
    if (::lstat(JoinPath(real, e).c_str(), &es) != 0 || !S_ISREG(es.st_mode)) return false;
  }
  RemoveStrayTemporaries(parent, base);
  TempFolder fresh(parent, base, files.front().first);
  ::chmod(fresh.path().c_str(), st.st_mode & 07777);
  std::vector<std::string> linked;
  for (const std::string& e : old) {
    if (std::find(names.begin(), names.end(), e) != names.end()) continue;
    if (!fresh.Link(JoinPath(real, e), e)) return false;
    linked.push_back(e);
  }
  for (size_t i = 0; i < files.size(); ++i) fresh.Write(names[i], files[i].second, files[i].first);
  fresh.Sync();
  SignalBlock quiet;
  if (::renameat2(AT_FDCWD, fresh.path().c_str(), AT_FDCWD, real.c_str(), RENAME_EXCHANGE) != 0) {
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP || errno == EXDEV) return false;
    FailFile(errno, files.front().first);
  }
  // The old folder is now under the temporary name: a file that came into
  // it meanwhile goes over to the new one, the rest goes with it.
  const std::string gone = fresh.path();
  fresh.Published();
  std::vector<std::string> left;
  FolderEntries(gone, left);
  for (const std::string& e : left) {
    const std::string path = JoinPath(gone, e);
    const bool known = std::find(linked.begin(), linked.end(), e) != linked.end() ||
                       std::find(names.begin(), names.end(), e) != names.end();
    if (!known) ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, JoinPath(real, e).c_str(), RENAME_NOREPLACE);
    else ::unlink(path.c_str());
  }
  if (::rmdir(gone.c_str()) == 0) {
    const int pfd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pfd >= 0) {
      ::fsync(pfd);
      ::close(pfd);
    }
  }
  return true;
}

}  // namespace

void WriteFileReplacing(const std::string& path, const std::string& bytes) {
  WriteFilesReplacing({{path, bytes}});
}

void WriteFilesReplacing(const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& f : files) CheckReplaceable(f.first);
  std::vector<std::string> dirs;
  for (const auto& f : files)
    if (const std::string d = SplitPath(f.first).first; std::find(dirs.begin(), dirs.end(), d) == dirs.end())
      dirs.push_back(d);
  for (const std::string& d : dirs) RemoveStrayTemporaries(d);
  if (files.size() > 1 && dirs.size() == 1 && SwapInFolder(dirs[0], files)) return;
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
  RemoveStrayTemporaries(dir);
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

namespace zv {

namespace {

// The error e again, naming the file in to where it named one in from.
Error Renamed(const Error& e, const std::string& from, const std::string& to) {
  const std::string& f = e.file();
  if (f.compare(0, from.size(), from) == 0 && (f.size() == from.size() || f[from.size()] == '/'))
    return Error(Message(e.message()), to + f.substr(from.size()), e.line());
  return e;
}

}  // namespace

void WriteNewFolder(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files,
                    const std::function<void(const std::string& folder)>& check) {
  std::string target = dir;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  if (target.empty()) throw Error(FileErrorText(ENOENT), "''");
  const auto [parent, base] = SplitPath(target);
  if (base == "." || base == "..") throw Error(Message(MessageId::FolderNotEmpty), dir);
  const auto taken = [&] {
    for (const auto& f : files) {
      struct stat st {};
      const std::string path = JoinPath(target, f.first);
      if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT)
        throw Error(Message(MessageId::FolderHoldsFile), path);
    }
    throw Error(Message(MessageId::FolderNotEmpty), dir);
  };
  struct stat st {};
  bool exists = false;
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) FailFile(ENOTDIR, dir);
    std::vector<std::string> inside;
    if (!FolderEntries(target, inside)) FailFile(errno, dir);
    if (!inside.empty()) taken();
    exists = true;
    // An empty folder that is a link stays one: its target is not replaced.
    struct stat ls {};
    if (::lstat(target.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode)) taken();
  } else if (errno != ENOENT) {
    FailFile(errno, dir);
  }
  // The parents made here go again when nothing is published.
  std::vector<std::string> made;
  for (std::filesystem::path p = parent; !p.empty() && !std::filesystem::exists(p); p = p.parent_path()) {
    made.push_back(p.string());
    if (p == p.parent_path()) break;
  }
  struct Unmake {
    std::vector<std::string>* made;
    ~Unmake() {
      for (const std::string& p : *made) ::rmdir(p.c_str());  // deepest first, only when empty
    }
  } unmake{&made};
  if (!made.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec) throw Error(FileErrorText(ec.value() == EEXIST ? ENOTDIR : ec.value()), parent);
  }
  RemoveStrayTemporaries(parent);
  TempFolder fresh(parent, base, dir);
  ::chmod(fresh.path().c_str(), exists ? (st.st_mode & 07777) : (0777 & ~CurrentUmask()));
  for (const auto& [name, bytes] : files) fresh.Write(name, bytes, JoinPath(target, name));
  fresh.Sync();
  if (check) {
    try {
      check(fresh.path());
    } catch (const Error& e) {
      throw Renamed(e, fresh.path(), target);
    }
  }
  SignalBlock quiet;
  // The rename is the commit: an empty folder is replaced in the same step,
  // anything else there refuses it.
  int done = exists ? ::rename(fresh.path().c_str(), target.c_str())
                    : ::renameat2(AT_FDCWD, fresh.path().c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  // Without the exclusive rename, a plain one still replaces only an empty folder.
  if (done != 0 && !exists && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP))
    done = ::rename(fresh.path().c_str(), target.c_str());
  if (done != 0) {
    if (errno == EEXIST || errno == ENOTEMPTY) taken();
    FailFile(errno, dir);
  }
  fresh.Published();
  made.clear();
  const int pfd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (pfd >= 0) {
    ::fsync(pfd);
    ::close(pfd);
  }
}

}  // namespace zv
