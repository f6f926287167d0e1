// The forms' English, and a message's text and its one-line encoding.
#include "model/messages.h"

#include <charconv>

namespace zv {

namespace {

constexpr std::string_view kEnglish[] = {
#define ZV_MESSAGE_ENGLISH(id, english) english,
    ZV_MESSAGE_FORMS(ZV_MESSAGE_ENGLISH)
#undef ZV_MESSAGE_ENGLISH
};

constexpr std::string_view kNames[] = {
#define ZV_MESSAGE_NAME(id, english) #id,
    ZV_MESSAGE_FORMS(ZV_MESSAGE_NAME)
#undef ZV_MESSAGE_NAME
};

// A whole number at *at, written without leading zeros, followed by end;
// *at moves past both.
bool Number(std::string_view text, size_t* at, char end, size_t* value) {
  const char* first = text.data() + *at;
  const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), *value);
  if (ec != std::errc() || ptr == first || ptr == text.data() + text.size() || *ptr != end) return false;
  if (*first == '0' && ptr - first > 1) return false;
  *at = size_t(ptr - text.data()) + 1;
  return true;
}

void EncodeTo(const Message& m, std::string& out) {
  if (m.plain()) {
    out += 'p' + std::to_string(m.text().size()) + ':' + m.text();
    return;
  }
  out += 'm' + std::to_string(int(m.id())) + '/' + std::to_string(m.args().size()) + ':';
  for (const Message& a : m.args()) EncodeTo(a, out);
}

}  // namespace

std::string_view EnglishForm(MessageId id) { return kEnglish[int(id)]; }
std::string_view MessageName(MessageId id) { return kNames[int(id)]; }

Message Message::Plain(std::string text) {
  Message m;
  m.text_ = std::move(text);
  return m;
}

Message Message::WithArgs(MessageId id, std::vector<Message> args) {
  Message m(id);
  m.args_ = std::move(args);
  return m;
}

std::string Message::English() const {
  return Text([](MessageId id) { return EnglishForm(id); });
}

std::string Message::Fill(std::string_view form, const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < form.size();) {
    size_t n = 0, end = i + 1;
    if (form[i] == '{' && Number(form, &end, '}', &n) && n >= 1 && n <= values.size()) {
      out += values[n - 1];
      i = end;
    } else {
      out += form[i++];
    }
  }
  return out;
}

std::string Message::Encode() const {
  std::string out;
  EncodeTo(*this, out);
  return out;
}

namespace {

bool DecodeAt(std::string_view text, size_t* at, Message* out, int depth) {
  if (*at >= text.size() || depth > 16) return false;
  const char kind = text[(*at)++];
  size_t a = 0, b = 0;
  if (kind == 'p') {
    if (!Number(text, at, ':', &a) || a > text.size() - *at) return false;
    *out = Message::Plain(std::string(text.substr(*at, a)));
    *at += a;
    return true;
  }
  if (kind != 'm' || !Number(text, at, '/', &a) || !Number(text, at, ':', &b) || a >= size_t(kMessageForms) ||
      b > 64)
    return false;
  std::vector<Message> args(b);
  for (Message& arg : args)
    if (!DecodeAt(text, at, &arg, depth + 1)) return false;
  *out = Message::WithArgs(MessageId(int(a)), std::move(args));
  return true;
}

}  // namespace

bool Message::Decode(std::string_view text, Message* out) {
  size_t at = 0;
  Message m;
  if (!DecodeAt(text, &at, &m, 0) || at != text.size()) return false;
  *out = std::move(m);
  return true;
}

}  // namespace zv
