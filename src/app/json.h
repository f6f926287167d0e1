// JSON text for the command line's one-object-per-line output: numbers and
// strings formed the same way by every step, strings always valid UTF-8.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "io/encoding.h"

namespace zv::cli {

// Whole values print as plain integers, others in the shortest exact form.
inline std::string JsonNumber(double v) {
  char buf[64];
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e18) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
  }
  if (!std::isfinite(v)) return "null";
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

namespace detail {

// Length of the valid UTF-8 sequence at s[i], or 0 when there is none: no
// overlong forms, no surrogates, nothing above U+10FFFF.
inline size_t Utf8SequenceLength(const std::string& s, size_t i) {
  const auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  const unsigned b = at(0);
  const auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
    return at(k) >= lo && at(k) <= hi;
  };
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
  if (b == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if (b == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b >= 0xE1 && b <= 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (b == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b >= 0xF1 && b <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

inline void AppendEscape(std::string& out, unsigned code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", code);
  out += buf;
}

}  // namespace detail

// A JSON string of UTF-8 text that is valid UTF-8 whatever s holds: bytes that
// form no valid sequence become U+FFFD; control characters (C0, DEL, C1) and
// the line and paragraph separators are escaped, so a line stays one line.
inline std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    const size_t n = detail::Utf8SequenceLength(s, i);
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == 0x7F) {
      detail::AppendEscape(out, c);
    } else if (c == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
      detail::AppendEscape(out, static_cast<unsigned char>(s[i + 1]));  // C1: U+0080..U+009F
    } else if (c == 0xE2 && s[i + 1] == '\x80' && (s[i + 2] == '\xA8' || s[i + 2] == '\xA9')) {
      detail::AppendEscape(out, s[i + 2] == '\xA8' ? 0x2028 : 0x2029);
    } else {
      out.append(s, i, n);
    }
    i += n;
  }
  return out + "\"";
}

// Names from the input files: Windows-1252 bytes, as a JSON string.
inline std::string JsonCp1252(const std::string& bytes) { return JsonString(Cp1252ToUtf8(bytes)); }

}  // namespace zv::cli
