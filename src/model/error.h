// The one error type of the core: the system's own message text, and the file
// it concerns when there is one. Front ends decide how to show it.
#pragma once

#include <stdexcept>
#include <string>

namespace zv {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, std::string file = {})
      : std::runtime_error(message), file_(std::move(file)) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

}  // namespace zv
