// A strict reader of one JSON text for the tests: it refuses what RFC 8259
// refuses (raw control characters, invalid UTF-8, trailing bytes) and keeps values.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zvtest {

// Only the field that fits kind is filled and the others keep their defaults. A null therefore
// reads as empty text, and a test that must tell null from "" has to ask IsNull.
struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string's value in UTF-8
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;
  std::vector<std::string> order;  // the members' keys as written

  // A missing key, or a value that is no object, throws std::out_of_range, so a test fails at the
  // access instead of reading a default. The index form below does the same.
  const JsonValue& operator[](const std::string& key) const { return members.at(key); }
  const JsonValue& operator[](size_t i) const { return items.at(i); }
  bool IsNull() const { return kind == Kind::Null; }
};

// A recursive descent over one shared position, i_. A method that returns false leaves i_ and its
// output wherever they had got to; nothing is retried, and the failure passes up to Parse, which
// drops the partial value.
class JsonReader {
 public:
  // The value of text, or nothing when text is not exactly one JSON value.
  static std::optional<JsonValue> Parse(const std::string& text) {
    JsonReader r(text);
    JsonValue v;
    if (!r.Value(v, 0)) return std::nullopt;
    r.Blank();
    // Whatever is left after the value and its trailing blanks refuses the text. This is also what
    // catches "nullx" and "01" at the top level, where the value itself was read without
    // complaint.
    if (r.i_ != text.size()) return std::nullopt;
    return v;
  }

 private:
  explicit JsonReader(const std::string& s) : s_(s) {}
  // Bounds the recursion and so the stack. The outermost value has depth 0, so 65 nested arrays
  // are read and a value inside the innermost is refused.
  static constexpr int kMaxDepth = 64;

  void Blank() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  // Blanks are skipped before the character is looked at, and stay skipped when it does not match.
  bool Eat(char c) {
    Blank();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  // Skips no blanks, because String uses it for the second half of a surrogate pair, where a space
  // would be text. The position never passes the end of s_, which compare needs in order not to
  // throw.
  bool Word(const char* w) {
    const std::string word(w);
    if (s_.compare(i_, word.size(), word) != 0) return false;
    i_ += word.size();
    return true;
  }
  bool Value(JsonValue& v, int depth) {
    if (depth > kMaxDepth) return false;
    Blank();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v.kind = JsonValue::Kind::String;
      return String(v.text);
    }
    // kind is Null by default, so there is nothing to set.
    if (c == 'n') return Word("null");
    if (c == 't' || c == 'f') {
      v.kind = JsonValue::Kind::Bool;
      v.boolean = c == 't';
      return Word(c == 't' ? "true" : "false");
    }
    v.kind = JsonValue::Kind::Number;
    // Any other first character ends up here, and Number refuses it unless it is a minus sign or a
    // digit.
    return Number(v.number);
  }
  bool Object(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::Object;
    ++i_;
    // The empty object is handled first because the loop demands a key on each pass; that is also
    // why a comma before the closing brace is refused.
    if (Eat('}')) return true;
    do {
      Blank();
      std::string key;
      // String steps over its first character without looking, so the quote has to be checked
      // before the call.
      if (i_ >= s_.size() || s_[i_] != '"' || !String(key) || !Eat(':')) return false;
      JsonValue member;
      // A repeated key is refused, which is stricter than JSON's grammar, so no value can silently
      // hide another.
      if (!Value(member, depth + 1) || v.members.count(key)) return false;
      v.order.push_back(key);
      v.members.emplace(key, std::move(member));
    } while (Eat(','));
    return Eat('}');
  }
  bool Array(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::Array;
    ++i_;
    if (Eat(']')) return true;
    do {
      v.items.emplace_back();
      // The reference stays good during the call, since nested values go into the new element's
      // own items and v.items does not grow meanwhile.
      if (!Value(v.items.back(), depth + 1)) return false;
    } while (Eat(','));
    return Eat(']');
  }
  bool Number(double& out) {
    const size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    if (i_ >= s_.size() || !Digit(s_[i_])) return false;
    // A leading zero stands alone: "01" is read as 0, and the 1 left over makes the caller refuse
    // the text.
    if (s_[i_] == '0') {
      ++i_;
    } else {
      while (i_ < s_.size() && Digit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (i_ >= s_.size() || !Digit(s_[i_])) return false;
      while (i_ < s_.size() && Digit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (i_ >= s_.size() || !Digit(s_[i_])) return false;
      while (i_ < s_.size() && Digit(s_[i_])) ++i_;
    }
    // stod alone would also take forms such as "+1", "inf" or "0x10", so the grammar is checked
    // above and only the matched characters are passed on.
    out = std::stod(s_.substr(start, i_ - start));
    return true;
  }
  static bool Digit(char c) { return c >= '0' && c <= '9'; }
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  bool Hex4(uint32_t& cp) {
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      if (i_ >= s_.size() || Hex(s_[i_]) < 0) return false;
      // Each digit shifts the earlier ones up by 4 bits: 00e9 gives 0, 0, 14 and then 14 * 16 + 9
      // = 233.
      cp = cp * 16 + uint32_t(Hex(s_[i_++]));
    }
    return true;
  }
  // Expects a code point up to 0x10FFFF that is no surrogate, which String makes sure of. U+00E9
  // takes the two-byte form: 0xC0 | 3 is C3, and 0x80 | 0x29 is A9.
  static void Put(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  // Length of a valid UTF-8 sequence at i_, 0 when there is none.
  size_t Utf8Length() const {
    // Past the end this gives 0, which lies in none of the ranges for following bytes, so a
    // sequence cut short fails without a length check of its own.
    const auto b = [&](size_t k) { return i_ + k < s_.size() ? uint8_t(s_[i_ + k]) : 0; };
    const auto in = [&](size_t k, int lo, int hi) { return b(k) >= lo && b(k) <= hi; };
    const uint8_t c = b(0);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
    // The narrower second bytes do the work here: E0 from A0 and F0 from 90 shut out overlong
    // forms, ED up to 9F shuts out surrogates, and F4 up to 8F stops at U+10FFFF. Lead bytes C0,
    // C1 and F5 and above match no branch and give 0.
    if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c >= 0xE1 && c <= 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
  }
  bool String(std::string& out) {
    ++i_;  // the opening quote
    while (i_ < s_.size()) {
      const uint8_t c = uint8_t(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      // Only controls below 0x20 are refused raw; DEL may stand unescaped in JSON.
      if (c < 0x20) return false;
      if (c != '\\') {
        const size_t n = Utf8Length();
        if (n == 0) return false;
        out.append(s_, i_, n);
        i_ += n;
        continue;
      }
      if (++i_ >= s_.size()) return false;
      const char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {  // a surrogate pair
            uint32_t low = 0;
            if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
          }
          Put(out, cp);
          break;
        }
        default:
          return false;
      }
    }
    // The text ended before the closing quote.
    return false;
  }

  // A reference, not a copy, so the reader must not outlive the text; Parse keeps it local for
  // that span.
  const std::string& s_;
  size_t i_ = 0;
};

}  // namespace zvtest
