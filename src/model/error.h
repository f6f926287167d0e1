// The one error type of the core: the system's own message text, and the file
// and line it concerns when there are. Front ends decide how to show it.
#pragma once

#include <stdexcept>
#include <string>

namespace zv {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, std::string file = {}, int line = 0)
      : std::runtime_error(message), file_(std::move(file)), line_(line) {}
  const std::string& file() const { return file_; }
  // The line of the file, counted from 1; 0 when none is known.
  int line() const { return line_; }

 private:
  std::string file_;
  int line_ = 0;
};

}  // namespace zv
