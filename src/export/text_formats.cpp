// Text forms the writers share: escaping, folding and slugs.
#include "export/text_formats.h"

#include "io/encoding.h"
#include "model/tournament.h"

namespace zv {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::string CsvField(const std::string& s) {
  const bool quote = s.find_first_of(",\"\r\n") != std::string::npos ||
                     (!s.empty() && (s.front() == ' ' || s.back() == ' '));
  if (!quote) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string IcsText(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\\' || c == ';' || c == ',') {
      out += '\\';
      out += char(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      out += kReplacement;
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string IcsFold(const std::string& line) {
  constexpr size_t kMaxOctets = 75;
  std::string out;
  size_t pos = 0;
  size_t room = kMaxOctets;  // the first line has no leading blank
  while (line.size() - pos > room) {
    size_t cut = pos + room;
    while (cut > pos && IsContinuation(static_cast<unsigned char>(line[cut]))) --cut;
    out.append(line, pos, cut - pos);
    out += "\r\n ";
    pos = cut;
    room = kMaxOctets - 1;
  }
  out.append(line, pos, std::string::npos);
  return out + "\r\n";
}

std::string XmlEscape(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        if (c < 0x20 || c == 0x7F) out += kReplacement;
        else out += char(c);
    }
  }
  return out;
}

std::string AsciiSlug(const std::string& s) {
  // Latin-1 letters U+00C0..U+00FF without their accents ('-' where none fits).
  static const char kBase[] =
      "AAAAAAACEEEEIIII"   // C0..CF
      "DNOOOOO-OUUUUYTs"   // D0..DF
      "aaaaaaaceeeeiiii"   // E0..EF
      "dnooooo-ouuuuyty";  // F0..FF
  std::string out;
  bool gap = false;
  auto put = [&](char c) {
    if (gap && !out.empty()) out += '-';
    gap = false;
    out += c;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = s[i];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      put(char(c));
    } else if (c >= 'A' && c <= 'Z') {
      put(char(c - 'A' + 'a'));
    } else if (c == 0xC3 && i + 1 < s.size() && IsContinuation(s[i + 1])) {
      const char base = kBase[(0xC0 | (static_cast<unsigned char>(s[i + 1]) & 0x3F)) - 0xC0];
      ++i;
      if (base == '-') gap = true;
      else put(char(base >= 'A' && base <= 'Z' ? base - 'A' + 'a' : base));
    } else {
      gap = true;
    }
  }
  return out.empty() ? "clube" : out;
}

std::string ClubName(const Tournament& t, int team) { return Cp1252ToUtf8(SideName(t, team)); }

}  // namespace zv
