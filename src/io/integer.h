// The platform's text-to-integer conversion, as the manual moves use it on
// what the user typed.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

// Optional blanks, optional sign, decimal digits, within 32 bits; anything
// else throws Error("'<text>' is not a valid integer value").
int32_t StrToInt(const std::string& text);

}  // namespace zv
