// The one error type of the core: the system's own message, and the file and
// line it concerns when there are. Front ends decide how to show it: what()
// is the message in English.
#pragma once

#include <stdexcept>
#include <string>

#include "model/messages.h"

namespace zv {

class Error : public std::runtime_error {
 public:
  explicit Error(const Message& message, std::string file = {}, int line = 0)
      : std::runtime_error(message.English()), message_(message), file_(std::move(file)), line_(line) {}
  // A text no catalog words: the front ends' own, written in their language.
  explicit Error(const std::string& text, std::string file = {}, int line = 0)
      : Error(Message::Plain(text), std::move(file), line) {}
  const Message& message() const { return message_; }
  const std::string& file() const { return file_; }
  // The line of the file, counted from 1; 0 when none is known.
  int line() const { return line_; }

 private:
  Message message_;
  std::string file_;
  int line_ = 0;
};

}  // namespace zv
