// Windows-1252 to UTF-8. Bytes 0x80-0x9F are not Latin-1 here: they hold the
// curly quotes, dashes and the euro sign; five of them are unassigned.
#include "io/encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zv {

namespace {

// Code points of 0x80..0x9F; 0 marks the unassigned bytes, shown as U+FFFD.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (unsigned char b : bytes) {
    char32_t cp = b;
    if (b >= 0x80 && b <= 0x9F) cp = kHigh[b - 0x80] ? kHigh[b - 0x80] : 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

namespace {

// Decodes the sequence at text[i], advancing i; false for a malformed one.
bool NextCodePoint(const std::string& text, size_t& i, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  int extra;
  char32_t least;
  if (b < 0x80) {
    cp = b;
    ++i;
    return true;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1, cp = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, cp = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, cp = b & 0x07, least = 0x10000;
  } else {
    return false;
  }
  if (i + extra >= text.size()) return false;  // cut short by the end
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += extra + 1;
  return true;
}

}  // namespace

bool IsValidUtf8(const std::string& bytes) {
  char32_t cp;
  for (size_t i = 0; i < bytes.size();)
    if (!NextCodePoint(bytes, i, cp)) return false;
  return true;
}

bool ReadsAsUtf8(const std::vector<std::string>& lines) {
  bool beyondAscii = false;
  for (const std::string& line : lines) {
    if (!IsValidUtf8(line)) return false;
    for (unsigned char c : line) beyondAscii = beyondAscii || c >= 0x80;
  }
  return beyondAscii;
}

bool Utf8ToCp1252(const std::string& utf8, std::string* out) {
  std::string result;
  result.reserve(utf8.size());
  char32_t cp;
  for (size_t i = 0; i < utf8.size();) {
    if (!NextCodePoint(utf8, i, cp)) return false;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      result += static_cast<char>(cp);
      continue;
    }
    int found = -1;
    for (int k = 0; k < 32; ++k)
      if (kHigh[k] != 0 && kHigh[k] == cp) found = k;
    if (found < 0) return false;
    result += static_cast<char>(0x80 + found);
  }
  *out = std::move(result);
  return true;
}

namespace {

// Characters a terminal or window shows as nothing, or that act on it (C1
// controls, zero-width and direction marks, the byte-order mark).
bool IsInvisible(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9F) || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) || cp == 0xFEFF;
}

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kNoBreakSpaceSymbol = 0x237D;  // drawn for U+00A0

}  // namespace

std::string VisibleUtf8(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  char32_t cp;
  for (size_t i = 0; i < utf8.size();) {
    const size_t at = i;
    if (!NextCodePoint(utf8, i, cp)) {
      AppendUtf8(out, kReplacement);
      i = at + 1;
    } else if (cp < 0x20 || cp == 0x7F) {
      AppendUtf8(out, cp == 0x7F ? 0x2421 : 0x2400 + cp);
    } else if (cp == 0xA0) {
      AppendUtf8(out, kNoBreakSpaceSymbol);
    } else if (IsInvisible(cp)) {
      AppendUtf8(out, kReplacement);
    } else {
      out.append(utf8, at, i - at);
    }
  }
  return out;
}

std::string LocaleToUtf8(const std::string& text) {
  const char* charset = nl_langinfo(CODESET);
  if (charset == nullptr || std::strcmp(charset, "UTF-8") == 0) return text;
  iconv_t cd = iconv_open("UTF-8", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  std::string in = text;
  char* from = in.data();
  size_t left = in.size();
  char buf[256];
  while (left > 0) {
    char* to = buf;
    size_t room = sizeof buf;
    const size_t r = iconv(cd, &from, &left, &to, &room);
    out.append(buf, static_cast<size_t>(to - buf));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // A byte the charset does not know: kept, and the JSON text marks it.
      out += *from++;
      --left;
    }
  }
  char* to = buf;
  size_t room = sizeof buf;
  iconv(cd, nullptr, nullptr, &to, &room);  // the end of a stateful charset's shifts
  out.append(buf, static_cast<size_t>(to - buf));
  iconv_close(cd);
  return out;
}

}  // namespace zv
