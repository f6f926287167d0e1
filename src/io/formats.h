// The platform's number and time formats: general float format with 15
// significant digits and the locale's decimal separator; long time format.
#pragma once

#include <ctime>
#include <string>

namespace zv {

// Shortest form with 15 significant digits, no thousands separator, the
// decimal separator of LC_NUMERIC; exponent form (e.g. 1E20) outside
// [1e-5, 1e15).
std::string FloatToStr(double value);

// Time of day in the locale's time format with seconds and no time-zone name.
std::string LongTimeString(const std::tm& clock);

// The current local time of day.
std::tm LocalNow();

}  // namespace zv
