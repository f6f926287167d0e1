// Text files with the platform's rules: CR ends a line (an LF right after it
// belongs to it, any other LF is an ordinary byte), byte 26 or the last byte
// ends the file, and every line written ends in CR LF. Bytes are Windows-1252.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

// A whole input file held in memory and read line by line or value by value.
class TextReader {
 public:
  // Reads the file; throws Error("File not found", path) when it is missing
  // (other open failures get their own message, e.g. "Access denied").
  static TextReader Open(const std::string& path);
  // Over bytes already in memory; name is used in error messages.
  explicit TextReader(std::string bytes, std::string name = {});

  // No bytes left, or the next byte is 26.
  bool Eof() const;
  // The bytes up to the next CR (consumed with one LF directly after it) or
  // the end of the file; at the end of the file, the empty string.
  std::string ReadLine();
  // Skips bytes <= 32; at the end of the file gives 0. Otherwise converts the
  // run of bytes > 32 (at most 32 of them): optional sign, decimal digits,
  // 32-bit range, else throws Error("Invalid numeric input", name). Then skips
  // the rest of the line including its line end.
  int32_t ReadInteger();

  // True when the file holds an LF that is not preceded by a CR.
  bool HasBareLineFeed() const;
  const std::string& name() const { return name_; }

 private:
  std::string bytes_;  // truncated at the first byte 26
  std::string name_;
  size_t pos_ = 0;
  bool bareLf_ = false;
};

// Writes bytes to path so that either the whole new file or the old one is
// there afterwards: a temporary file in the same directory, renamed over path.
// Throws Error with the platform's text (e.g. "Access denied", "Disk full").
void WriteFileReplacing(const std::string& path, const std::string& bytes);

// What WriteNewFile does when stem+ext is already taken.
enum class TakenName {
  Keep,                 // never replaced: the next free stem-2+ext, stem-3+ext, ...
  ReplaceFromEarlierDay // a regular file last modified before today is replaced;
                        // one from today, or anything else, is kept as with Keep
};

// Writes bytes to a temporary file in dir, then publishes it under stem+ext when
// that name is free, else under the first free stem-N+ext (N = 2, 3, ...). The
// name is taken exclusively, so parallel writers never replace each other's
// files. Returns the name written (without dir). Errors name dir/stem+ext.
std::string WriteNewFile(const std::string& dir, const std::string& stem, const std::string& ext,
                         const std::string& bytes, TakenName taken = TakenName::Keep);

// From now on SIGINT and SIGTERM (where they still have their default action)
// first remove the temporary file of a write in progress, then end the process
// as the signal would have.
void RemoveTemporaryFilesOnSignals();

// Joins a directory and a file name; an empty dir or "." gives the name alone.
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace zv
