// An independent reading of the platform's line rules for the fast reader
// harnesses: text up to the first byte 26, lines ended by CR (an LF right
// after it belongs to the line end), any other LF an ordinary, noticed byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace zv::fuzz
