// Splitting and showing the fields of the planner's small text files.
#include "io/line_fields.h"

#include <algorithm>

#include "io/encoding.h"
#include "model/error.h"

namespace zv {

namespace {

constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

namespace {

// The line's fields between ';', each trimmed; one field when there is no ';'.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t semi = line.find(';', start);
    out.push_back(Trimmed(line.substr(start, semi == std::string::npos ? std::string::npos : semi - start)));
    if (semi == std::string::npos) return out;
    start = semi + 1;
  }
}

}  // namespace

std::vector<std::string> LineFields(int number, const std::string& raw, const std::string& file) {
  std::string text = raw;
  if (number == 1 && text.compare(0, 3, kUtf8Bom) == 0) text.erase(0, 3);
  if (text.find('\n') != std::string::npos)
    throw Error(Message(MessageId::AtLine, number, Message(MessageId::LineHoldsLf)), file, number);
  const size_t hash = text.find('#');
  if (hash != std::string::npos) text.erase(hash);
  if (Trimmed(text).empty()) return {};
  return Fields(text);
}

bool HasHighByte(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return true;
  return false;
}

std::string ShownField(const std::string& field) {
  return VisibleUtf8(HasHighByte(field) && IsValidUtf8(field) ? field : Cp1252ToUtf8(field));
}

std::string ShownExcerpt(const std::string& field) {
  // Cut the bytes first (a character takes at most four), never inside a
  // UTF-8 sequence, then the characters shown.
  size_t cut = std::min(field.size(), 4 * kMaxExcerpt + 4);
  while (cut < field.size() && cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) --cut;
  const std::string shown = ShownField(field.substr(0, cut));
  size_t chars = 0, at = 0;
  for (; at < shown.size(); ++at)
    if ((static_cast<unsigned char>(shown[at]) & 0xC0) != 0x80 && chars++ == kMaxExcerpt) break;
  if (at >= shown.size() && cut == field.size()) return shown;
  return shown.substr(0, at) + "...";
}

}  // namespace zv
