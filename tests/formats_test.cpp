// Tests of the general float format (digits, exponent form, the locale's
// decimal separator) and of the long time format.
#include "io/formats.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace zv {
namespace {

constexpr const char* kCommaLocale = "pt_BR.UTF-8";

// Switches one locale category for a test and puts "C" back afterwards.
class LocaleGuard {
 public:
  LocaleGuard(int category, const char* name)
      : category_(category), ok_(std::setlocale(category, name) != nullptr) {}
  ~LocaleGuard() { std::setlocale(category_, "C"); }
  bool ok() const { return ok_; }

 private:
  int category_;
  bool ok_;
};

struct FloatCase {
  double value;
  const char* point;  // under a locale with a decimal point
  const char* comma;  // under a locale with a decimal comma
};

const FloatCase kFloatCases[] = {
    {0.0, "0", "0"},
    {-0.0, "0", "0"},
    {20386412, "20386412", "20386412"},
    {386412, "386412", "386412"},
    {0.95, "0.95", "0,95"},
    {-7.25, "-7.25", "-7,25"},
    {0.1 + 0.2, "0.3", "0,3"},  // rounded to 15 digits
    {1.0 / 3, "0.333333333333333", "0,333333333333333"},
    {2.0 / 3, "0.666666666666667", "0,666666666666667"},
    {0.0001, "0.0001", "0,0001"},
    {1e-5, "0.00001", "0,00001"},
    {1.5e-6, "1.5E-6", "1,5E-6"},
    {999999999999999, "999999999999999", "999999999999999"},
    {1e15, "1E15", "1E15"},
    {999999999999999.9, "1E15", "1E15"},  // rounding adds a digit
    {1e20, "1E20", "1E20"},
    {-2.5e16, "-2.5E16", "-2,5E16"},
    {123456789012345678.0, "1.23456789012346E17", "1,23456789012346E17"},
    {1e300, "1E300", "1E300"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
    {std::numeric_limits<double>::infinity(), "INF", "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF", "-INF"},
};

TEST(FloatToStr, GeneralFormatWithDecimalPoint) {
  LocaleGuard c(LC_NUMERIC, "C");
  for (const FloatCase& f : kFloatCases) EXPECT_EQ(FloatToStr(f.value), f.point) << f.point;
}

TEST(FloatToStr, GeneralFormatWithDecimalComma) {
  LocaleGuard pt(LC_NUMERIC, kCommaLocale);
  if (!pt.ok()) GTEST_SKIP() << kCommaLocale << " is not installed";
  for (const FloatCase& f : kFloatCases) EXPECT_EQ(FloatToStr(f.value), f.comma) << f.comma;
}

TEST(LongTimeString, TwoDigitFieldsWithoutTimeZone) {
  std::tm afternoon{};
  afternoon.tm_hour = 14;
  afternoon.tm_min = 9;
  afternoon.tm_sec = 58;
  std::tm morning{};
  morning.tm_hour = 9;
  morning.tm_min = 5;
  morning.tm_sec = 7;
  for (const char* locale : {"C", "POSIX", kCommaLocale}) {
    SCOPED_TRACE(locale);
    LocaleGuard guard(LC_TIME, locale);
    if (!guard.ok()) continue;
    EXPECT_EQ(LongTimeString(afternoon), "14:09:58");
    EXPECT_EQ(LongTimeString(morning), "09:05:07");
  }
}

TEST(LocalNow, IsAValidTimeOfDay) {
  std::tm now = LocalNow();
  EXPECT_GE(now.tm_hour, 0);
  EXPECT_LE(now.tm_hour, 23);
  EXPECT_GE(now.tm_min, 0);
  EXPECT_LE(now.tm_min, 59);
  EXPECT_GT(now.tm_year, 100);  // after 2000
}

}  // namespace
}  // namespace zv
