// Conversion of the files' Windows-1252 bytes to UTF-8 for display on
// terminals and in windows, and back for names typed by the user.
#pragma once

#include <string>

namespace zv {

std::string Cp1252ToUtf8(const std::string& bytes);

}  // namespace zv
