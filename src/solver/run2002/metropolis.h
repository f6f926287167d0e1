// The Metropolis test of the annealing run: whether a move that does not lower
// FO is kept, exactly as the 80-bit exponential decides it, and a quick form.
#pragma once

#include <cmath>

namespace zv {

// The reference test. The exponential is taken in 80-bit extended precision
// and compared with u without rounding to double: the decisions of a run
// depend on the last bits here.
inline bool AcceptWorse(double delta, double temperature, double u) {
  const long double x = -static_cast<long double>(delta) / static_cast<long double>(temperature);
  return expl(x) >= static_cast<long double>(u);
}

// delta / T above this makes e^(-delta/T) < e^-23 ~ 1.03e-10, below 2^-32
// (~2.33e-10), the smallest u that is not 0, whatever the rounding of the
// quotient and of the exponential.
constexpr double kCertainRejectQuotient = 23;

// The same answer as AcceptWorse for delta >= 0 (or NaN) and T > 0, skipping
// the exponential where its answer is certain. u is a multiple of 2^-32.
inline bool AcceptNotBetter(double delta, double temperature, double u) {
  if (delta == 0) return true;  // e^-0 = 1 > u
  const double q = delta / temperature;  // NaN exactly when x is
  if (q > kCertainRejectQuotient) return u == 0;  // 0 >= 0 still holds
  if (u == 0 && !std::isnan(q)) return true;       // e^x >= 0 for every x that is a number
  return AcceptWorse(delta, temperature, u);
}

}  // namespace zv
