// Input files read in pieces with the platform's line rules: memory stays
// within one piece and one line whatever the file's size.
#include "io/text_reader.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "io/file_error.h"
#include "model/error.h"

namespace zv {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kEndOfText = 26;           // Ctrl-Z: nothing after it is read
constexpr unsigned char kLastBlank = 32;  // bytes up to this one separate numbers
constexpr size_t kMaxNumberLength = 32;   // longest run taken as one number
constexpr size_t kChunk = 64 * 1024;      // read in pieces of this size

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= kLastBlank; }

// A file saved as UTF-16 (its byte-order mark first) reads as nonsense byte by
// byte; it is named for what it is instead.
void RefuseUtf16(const char* head, size_t n, const std::string& name) {
  if (n >= 2 && ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF')))
    throw Error(Message(MessageId::Utf16File), name);
}

}  // namespace

TextReader TextReader::Open(const std::string& path) {
  FdGuard fd(OpenRegularFile(path));
  char head[2];
  const ssize_t got = ::pread(fd.get(), head, sizeof head, 0);
  if (got > 0) RefuseUtf16(head, size_t(got), path);
  return TextReader(fd.release(), path);
}

TextReader::TextReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

TextReader::TextReader(std::string bytes, std::string name)
    : buf_(std::move(bytes)), name_(std::move(name)) {
  RefuseUtf16(buf_.data(), buf_.size(), name_);
  const size_t end = buf_.find(kEndOfText);
  if (end != std::string::npos) buf_.resize(end);
}

TextReader::TextReader(TextReader&& other) noexcept
    : buf_(std::move(other.buf_)),
      pos_(other.pos_),
      fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      last_(other.last_),
      bareLf_(other.bareLf_),
      limit_(other.limit_),
      fetched_(other.fetched_),
      line_(other.line_) {}

TextReader& TextReader::operator=(TextReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    buf_ = std::move(other.buf_);
    pos_ = other.pos_;
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    last_ = other.last_;
    bareLf_ = other.bareLf_;
    limit_ = other.limit_;
    fetched_ = other.fetched_;
    line_ = other.line_;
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
      FailFile(errno, name_);
    }
    buf_.resize(static_cast<size_t>(n));
    fetched_ += uint64_t(n);
    if (limit_ > 0 && fetched_ > limit_)
      throw Error(Message(MessageId::TooLargeBeforeLastValue, limit_), name_);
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
        throw Error(Message(MessageId::LineTooLong, kMaxLineLength), name_, line_);
      line->append(from, part);
    }
    pos_ += part;
    if (part > 0) last_ = from[part - 1];
    if (cr) {
      ++pos_;
      if (line_ < INT32_MAX) ++line_;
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

int32_t TextReader::ReadInteger(bool* found) {
  if (found) *found = false;
  for (;;) {
    if (!Fill()) return 0;
    const char c = buf_[pos_];
    if (!IsBlank(c)) break;
    if (c == kLF && last_ != kCR) bareLf_ = true;
    if (c == kCR && line_ < INT32_MAX) ++line_;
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
  if (!ok) throw Error(Message(MessageId::InvalidNumericInput), name_, line_);

  TakeLine(nullptr);  // whatever follows on the line is ignored
  if (found) *found = true;
  return value;
}

}  // namespace zv
