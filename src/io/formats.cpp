// Numbers and times of day as the user's regional settings write them:
// general float format with 15 significant digits, long time format.
#include "io/formats.h"

#include <langinfo.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace zv {

namespace {

constexpr int kSignificantDigits = 15;
// Below 1e-5 the general format switches to the exponent form.
constexpr int kSmallestFixedExponent = -5;
constexpr size_t kTimeBufferSize = 128;

std::string DecimalSeparator() {
  const std::lconv* conv = std::localeconv();
  if (conv == nullptr || conv->decimal_point == nullptr || *conv->decimal_point == '\0') return ".";
  return conv->decimal_point;
}

// Drops every conversion that names a time zone, and the blanks left at the end.
std::string WithoutTimeZone(const std::string& format) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      char conv = format[i + 1];
      if (conv != 'Z' && conv != 'z') out.append(format, i, 2);
      ++i;
      continue;
    }
    out += format[i];
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  // Rounded to 15 significant digits first; the digits are locale-free.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                           kSignificantDigits - 1);
  std::string sci(buf, res.ptr);  // d.ddddddddddddddde[+-]xx
  size_t e = sci.find('e');
  std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
  int exponent = std::atoi(sci.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const std::string sep = DecimalSeparator();
  std::string out = value < 0 ? "-" : "";
  if (exponent < kSmallestFixedExponent || exponent >= kSignificantDigits) {
    out += digits[0];
    if (digits.size() > 1) out += sep + digits.substr(1);
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += "0" + sep + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out += digits + std::string(intDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, intDigits) + sep + digits.substr(intDigits);
    }
  }
  return out;
}

std::string LongTimeString(const std::tm& clock) {
  std::string format = WithoutTimeZone(nl_langinfo(T_FMT));
  if (format.empty()) format = "%H:%M:%S";
  char buf[kTimeBufferSize];
  size_t n = std::strftime(buf, sizeof buf, format.c_str(), &clock);
  return std::string(buf, n);
}

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm clock{};
  localtime_r(&now, &clock);
  return clock;
}

}  // namespace zv
