// Text files read in pieces with the platform's line rules, and files written
// whole: a temporary file beside the target, published once complete.
#include "io/textfile.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "model/error.h"

namespace zv {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kEndOfText = 26;               // Ctrl-Z: nothing after it is read
constexpr unsigned char kLastBlank = 32;      // bytes up to this one separate numbers
constexpr size_t kMaxNumberLength = 32;       // longest run taken as one number
constexpr size_t kChunk = 64 * 1024;          // read and write in pieces of this size
constexpr mode_t kNewFileMode = 0666;         // before the umask, like any created file

// The message the user sees for a failed file operation.
std::string ErrorText(int err) {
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

[[noreturn]] void Fail(int err, const std::string& path) { throw Error(ErrorText(err), path); }

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= kLastBlank; }

// Closes a descriptor on every path out of a scope unless released.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

mode_t CurrentUmask() {
  // The only portable way to learn the umask is to set it and put it back.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}


// Temporary files being written, for the signal handler to remove. Fixed
// storage: the handler may only read plain memory and call unlink.
constexpr int kTempSlots = 8;
constexpr size_t kTempPathMax = 4096;
constexpr int kSlotFree = 0, kSlotFilling = 1, kSlotInUse = 2;
char g_tempPaths[kTempSlots][kTempPathMax];
std::atomic<int> g_tempSlots[kTempSlots];
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM};

constexpr size_t kMaxTempBase = NAME_MAX - 8;  // "." + base + ".XXXXXX" fits a name
constexpr int kMaxNameSuffix = 9999;  // stem-2 ... stem-9999, then "File exists"
constexpr int kLockTries = 2000;      // ~2 s of waiting for the directory lock
constexpr long kLockPauseNs = 1000000;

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

// Holds SIGINT and SIGTERM back for a scope, so that the handler never sees a
// temporary file half registered or half published.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kCleanupSignals) sigaddset(&set, sig);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalBlock() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t old_;
};

// A complete copy of bytes under a hidden temporary name in dir; removed again
// unless published. Failures are reported against errorPath.
class TempFile {
 public:
  TempFile(const std::string& dir, const std::string& base, const std::string& bytes,
           const std::string& errorPath) {
    // A name near the system's limit still leaves room for the dot and suffix.
    std::string templ = JoinPath(dir, "." + base.substr(0, kMaxTempBase) + ".XXXXXX");
    {
      SignalBlock quiet;
      FdGuard fd(::mkstemp(templ.data()));
      if (fd.get() < 0) Fail(errno, errorPath);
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
    if (::fchmod(fd_, kNewFileMode & ~CurrentUmask()) != 0) Fail(errno, errorPath);
    size_t done = 0;
    while (done < bytes.size()) {
      size_t want = std::min(kChunk, bytes.size() - done);
      ssize_t n = ::write(fd_, bytes.data() + done, want);
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(errno, errorPath);
      }
      if (n == 0) Fail(ENOSPC, errorPath);
      done += static_cast<size_t>(n);
    }
    if (::fsync(fd_) != 0) Fail(errno, errorPath);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) Fail(errno, errorPath);
  }
  void Register() {
    if (path_.size() >= kTempPathMax) return;  // too long to keep: not removed on a signal
    for (int i = 0; i < kTempSlots; ++i) {
      int expected = kSlotFree;
      if (g_tempSlots[i].compare_exchange_strong(expected, kSlotFilling)) {
        std::memcpy(g_tempPaths[i], path_.c_str(), path_.size() + 1);
        g_tempSlots[i].store(kSlotInUse);
        slot_ = i;
        return;
      }
    }
  }
  void Unregister() {
    if (slot_ >= 0) g_tempSlots[slot_].store(kSlotFree);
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
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) Fail(errno, path);
  if (::link(temp.c_str(), path.c_str()) == 0) return true;
  if (errno == EEXIST) return false;
  Fail(errno, path);
}

}  // namespace

TextReader TextReader::Open(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) Fail(errno, path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) Fail(errno, path);
  if (S_ISDIR(st.st_mode)) Fail(EISDIR, path);
  if (!S_ISREG(st.st_mode)) throw Error("Not a regular file", path);
  return TextReader(fd.release(), path);
}

TextReader::TextReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

TextReader::TextReader(std::string bytes, std::string name)
    : buf_(std::move(bytes)), name_(std::move(name)) {
  const size_t end = buf_.find(kEndOfText);
  if (end != std::string::npos) buf_.resize(end);
}

TextReader::TextReader(TextReader&& other) noexcept
    : buf_(std::move(other.buf_)),
      pos_(other.pos_),
      fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      last_(other.last_),
      bareLf_(other.bareLf_) {}

TextReader& TextReader::operator=(TextReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    buf_ = std::move(other.buf_);
    pos_ = other.pos_;
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    last_ = other.last_;
    bareLf_ = other.bareLf_;
  }
  return *this;
}

TextReader::~TextReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextReader::Fill() {
  if (pos_ < buf_.size()) return true;
  buf_.clear();
  pos_ = 0;
  while (fd_ >= 0 && buf_.empty()) {
    buf_.resize(kChunk);
    const ssize_t n = ::read(fd_, buf_.data(), buf_.size());
    if (n < 0) {
      buf_.clear();
      if (errno == EINTR) continue;
      Fail(errno, name_);
    }
    buf_.resize(static_cast<size_t>(n));
    const size_t end = buf_.find(kEndOfText);
    if (n == 0 || end != std::string::npos) {
      // The end of the text: nothing more is fetched from the file.
      if (end != std::string::npos) buf_.resize(end);
      ::close(std::exchange(fd_, -1));
    }
  }
  return !buf_.empty();
}

bool TextReader::Eof() { return !Fill(); }

size_t TextReader::TakeLine(std::string* line) {
  size_t length = 0;
  while (Fill()) {
    const char* from = buf_.data() + pos_;
    const size_t left = buf_.size() - pos_;
    const void* cr = std::memchr(from, kCR, left);
    const size_t part = cr ? static_cast<size_t>(static_cast<const char*>(cr) - from) : left;
    // Within a line every LF is bare: one after a CR belongs to the line end.
    if (!bareLf_ && std::memchr(from, kLF, part)) bareLf_ = true;
    length += part;
    if (line) {
      if (length > kMaxLineLength)
        throw Error("Line longer than " + std::to_string(kMaxLineLength) + " bytes", name_);
      line->append(from, part);
    }
    pos_ += part;
    if (part > 0) last_ = from[part - 1];
    if (cr) {
      ++pos_;
      last_ = kCR;
      if (Fill() && buf_[pos_] == kLF) {
        ++pos_;
        last_ = kLF;
      }
      return length;
    }
  }
  return length;
}

std::string TextReader::ReadLine() {
  std::string line;
  TakeLine(&line);
  return line;
}

size_t TextReader::SkipLine() { return TakeLine(nullptr); }

int32_t TextReader::ReadInteger() {
  for (;;) {
    if (!Fill()) return 0;
    const char c = buf_[pos_];
    if (!IsBlank(c)) break;
    if (c == kLF && last_ != kCR) bareLf_ = true;
    last_ = c;
    ++pos_;
  }

  std::string token;
  while (token.size() < kMaxNumberLength && Fill() && !IsBlank(buf_[pos_])) {
    last_ = buf_[pos_++];
    token += last_;
  }
  const char* first = token.data();
  const char* last = first + token.size();

  // from_chars takes a minus sign but no plus sign, and "-+5" must not pass.
  const char* digits = first;
  if (digits != last && *digits == '+') ++digits;
  int32_t value = 0;
  auto [ptr, ec] = std::from_chars(digits, last, value);
  bool ok = ec == std::errc() && ptr == last && (digits == first || *digits != '-');
  if (!ok) throw Error("Invalid numeric input", name_);

  TakeLine(nullptr);  // whatever follows on the line is ignored
  return value;
}

namespace {

// Only a regular file, or a symbolic link to one (or to nothing), is ever
// replaced: a device, FIFO or socket at path, or behind its link, would
// otherwise become a regular file, and a directory cannot be.
void CheckReplaceable(const std::string& path) {
  if (path.empty()) throw Error(ErrorText(ENOENT), "''");
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    Fail(errno, path);
  }
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return;  // a dangling link
  if (S_ISDIR(st.st_mode)) Fail(EISDIR, path);
  if (!S_ISREG(st.st_mode)) throw Error("Not a regular file", path);
}

}  // namespace

void WriteFileReplacing(const std::string& path, const std::string& bytes) {
  CheckReplaceable(path);
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  TempFile temp(dir, base, bytes, path);
  SignalBlock quiet;
  if (::rename(temp.path().c_str(), path.c_str()) != 0) Fail(errno, path);
  temp.Published(false);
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
    if (::lstat(path.c_str(), &st) == 0 && !(S_ISREG(st.st_mode) && IsToday(st.st_mtime))) {
      if (::rename(temp.path().c_str(), path.c_str()) != 0) Fail(errno, path);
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
  Fail(EEXIST, JoinPath(dir, usual));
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

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace zv
