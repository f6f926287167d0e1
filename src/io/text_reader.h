// Input files with the platform's rules: CR ends a line (an LF right after it
// belongs to it, any other LF is an ordinary byte), byte 26 or the last byte
// ends the file. Bytes are Windows-1252.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

// An input file read in pieces, line by line or value by value. Nothing at or
// after the first byte 26 is ever fetched, nor anything past what the caller
// asks for; memory stays within one piece and one line whatever the file's size.
class TextReader {
 public:
  // The longest line read whole; a longer one is an error (see ReadLine).
  static constexpr size_t kMaxLineLength = 256 * 1024;

  // Opens the file; throws Error("File not found", path) when it is missing
  // (other open failures get their own message, e.g. "Access denied"). Only a
  // regular file is read: a FIFO, device or socket gives "Not a regular file"
  // at once instead of waiting for bytes that may never come.
  static TextReader Open(const std::string& path);
  // Over bytes already in memory; name is used in error messages.
  explicit TextReader(std::string bytes, std::string name = {});
  TextReader(TextReader&& other) noexcept;
  TextReader& operator=(TextReader&& other) noexcept;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();

  // No bytes left, or the next byte is 26.
  bool Eof();
  // The bytes up to the next CR (consumed with one LF directly after it) or
  // the end of the file; at the end of the file, the empty string. A line of
  // more than kMaxLineLength bytes throws Error("Line longer than ... bytes").
  std::string ReadLine();
  // Consumes a line as ReadLine does, without keeping it or limiting its
  // length; gives its length.
  size_t SkipLine();
  // Skips bytes <= 32; at the end of the file gives 0. Otherwise converts the
  // run of bytes > 32 (at most 32 of them): optional sign, decimal digits,
  // 32-bit range, else throws Error("Invalid numeric input", name, line). Then skips
  // the rest of the line including its line end, however long. *found (when
  // given) tells whether a value was there rather than the end of the file.
  int32_t ReadInteger(bool* found = nullptr);

  // From now on, fetching more than maxBytes from the file in all throws
  // Error("File too large: ..."): a reader that needs only so much never
  // spends seconds on a huge or sparse file. What is never fetched (after
  // byte 26, after the last value needed) does not count.
  void LimitReading(uint64_t maxBytes) { limit_ = maxBytes; }

  // True when the bytes consumed so far hold an LF that is not preceded by a CR.
  bool HasBareLineFeed() const { return bareLf_; }
  const std::string& name() const { return name_; }
  // The line the next byte belongs to, counted from 1 (lines end at CR).
  int line() const { return line_; }

 private:
  TextReader(int fd, std::string name);
  // Makes the next byte available; false at the end of the text.
  bool Fill();
  // Consumes up to and including the next line end; the line's bytes are
  // appended to *line unless it is null. Gives the line's length.
  size_t TakeLine(std::string* line);

  std::string buf_;     // the current piece, cut at a byte 26
  size_t pos_ = 0;      // next byte of buf_
  int fd_ = -1;         // -1 once everything there is has been fetched
  std::string name_;
  char last_ = 0;       // the last byte consumed
  bool bareLf_ = false;
  uint64_t limit_ = 0;    // 0: no limit
  uint64_t fetched_ = 0;  // bytes read from the file so far
  int line_ = 1;
};

}  // namespace zv
