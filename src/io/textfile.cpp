// Text files read with the platform's line rules, and files written whole:
// a temporary file beside the target, renamed over it once complete.
#include "io/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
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

}  // namespace

TextReader TextReader::Open(const std::string& path) {
  FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) Fail(errno, path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) Fail(errno, path);
  if (S_ISDIR(st.st_mode)) Fail(EISDIR, path);

  std::string bytes;
  std::vector<char> buf(kChunk);
  for (;;) {
    ssize_t n = ::read(fd.get(), buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, path);
    }
    if (n == 0) break;
    bytes.append(buf.data(), static_cast<size_t>(n));
  }
  return TextReader(std::move(bytes), path);
}

TextReader::TextReader(std::string bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)) {
  size_t end = bytes_.find(kEndOfText);
  if (end != std::string::npos) bytes_.resize(end);
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (bytes_[i] == kLF && (i == 0 || bytes_[i - 1] != kCR)) {
      bareLf_ = true;
      break;
    }
  }
}

bool TextReader::Eof() const { return pos_ >= bytes_.size(); }

std::string TextReader::ReadLine() {
  if (Eof()) return {};
  size_t cr = bytes_.find(kCR, pos_);
  if (cr == std::string::npos) cr = bytes_.size();
  std::string line = bytes_.substr(pos_, cr - pos_);
  pos_ = cr;
  if (pos_ < bytes_.size()) {
    ++pos_;  // the CR
    if (pos_ < bytes_.size() && bytes_[pos_] == kLF) ++pos_;
  }
  return line;
}

int32_t TextReader::ReadInteger() {
  while (!Eof() && IsBlank(bytes_[pos_])) ++pos_;
  if (Eof()) return 0;

  size_t start = pos_;
  while (!Eof() && !IsBlank(bytes_[pos_]) && pos_ - start < kMaxNumberLength) ++pos_;
  const char* first = bytes_.data() + start;
  const char* last = bytes_.data() + pos_;

  // from_chars takes a minus sign but no plus sign, and "-+5" must not pass.
  const char* digits = first;
  if (digits != last && *digits == '+') ++digits;
  int32_t value = 0;
  auto [ptr, ec] = std::from_chars(digits, last, value);
  bool ok = ec == std::errc() && ptr == last && (digits == first || *digits != '-');
  if (!ok) throw Error("Invalid numeric input", name_);

  ReadLine();  // whatever follows on the line is ignored
  return value;
}

bool TextReader::HasBareLineFeed() const { return bareLf_; }

void WriteFileReplacing(const std::string& path, const std::string& bytes) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string tempPath = JoinPath(dir, "." + base + ".XXXXXX");

  std::vector<char> templ(tempPath.begin(), tempPath.end());
  templ.push_back('\0');
  FdGuard fd(::mkstemp(templ.data()));
  if (fd.get() < 0) Fail(errno, path);
  tempPath.assign(templ.data());

  // Any failure from here on leaves the old file as it was and no temporary.
  auto failRemoving = [&](int err) {
    if (fd.get() >= 0) ::close(fd.release());
    ::unlink(tempPath.c_str());
    Fail(err, path);
  };

  if (::fchmod(fd.get(), kNewFileMode & ~CurrentUmask()) != 0) failRemoving(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    size_t want = std::min(kChunk, bytes.size() - done);
    ssize_t n = ::write(fd.get(), bytes.data() + done, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      failRemoving(errno);
    }
    if (n == 0) failRemoving(ENOSPC);
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd.get()) != 0) failRemoving(errno);
  if (::close(fd.release()) != 0) failRemoving(errno);
  if (::rename(tempPath.c_str(), path.c_str()) != 0) failRemoving(errno);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace zv
