// An independent reading of the platform's line rules for the fast reader
// harnesses: text up to the first byte 26, lines ended by CR (an LF right
// after it belongs to the line end), any other LF an ordinary, noticed byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/encoding.h"

namespace zv::fuzz {

struct ModelLines {
  std::vector<std::string> lines;
  bool bareLineFeeds = false;
};

inline ModelLines SplitLines(const uint8_t* data, size_t size) {
  ModelLines m;
  std::string text(reinterpret_cast<const char*>(data), size);
  const size_t end = text.find('\x1a');
  if (end != std::string::npos) text.resize(end);
  std::string line;
  bool open = false;  // bytes since the last line end
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      m.lines.push_back(line);
      line.clear();
      open = false;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    if (c == '\n') m.bareLineFeeds = true;
    line += c;
    open = true;
  }
  if (open) m.lines.push_back(line);
  return m;
}

// The first line without a UTF-8 byte-order mark, as the name readers take it.
inline void DropByteOrderMark(ModelLines& m) {
  if (!m.lines.empty() && m.lines[0].rfind("\xEF\xBB\xBF", 0) == 0) m.lines[0].erase(0, 3);
}

// The names of one file as the readers keep them: a file whose name lines
// are all valid UTF-8 and hold a byte of 128 or more is UTF-8 and converted
// to Windows-1252; false when a name has a character Windows-1252 lacks
// (the reader refuses the file).
inline bool StoredNames(std::vector<std::string>& names) {
  bool high = false;
  for (const std::string& n : names) {
    if (!IsValidUtf8(n)) return true;
    for (unsigned char c : n) high = high || c >= 0x80;
  }
  if (!high) return true;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string& n = names[i];
    std::string cp1252;
    if (!Utf8ToCp1252(n, &cp1252)) return false;
    n = cp1252;
  }
  return true;
}

}  // namespace zv::fuzz
