// Text to 32-bit integer with the platform's error text.
// Leading blanks are allowed; trailing ones are not, as the platform does.
#include "io/integer.h"

#include <cstdint>

#include "model/error.h"

namespace zv {

int32_t StrToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t digits = i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{INT32_MAX} + 1) break;
  }
  if (negative) value = -value;
  if (i == digits || i != text.size() || value < INT32_MIN || value > INT32_MAX)
    throw Error(Message(MessageId::NotAnInteger, text));
  return int32_t(value);
}

}  // namespace zv
