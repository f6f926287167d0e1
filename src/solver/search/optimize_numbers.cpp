// Draws and e^x for the optimizer, identical on every machine.
#include "solver/search/optimize_numbers.h"

namespace zv::optimize {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

void Rng::Seed(uint64_t seed) {
  for (uint64_t& s : s_) s = SplitMix(seed);
}

double ExpNonPositive(double x) {
  if (!(x > -700)) return 0;  // also NaN
  // x = k ln2 + r, |r| <= ln2 / 2; e^r by its Taylor series.
  const int k = int(x / kLn2 - 0.5);
  const double r = x - k * kLn2;
  double term = 1, sum = 1;
  for (int n = 1; n < 18; ++n) term *= r / n, sum += term;
  double scale = 1;
  for (int i = 0; i > k; --i) scale *= 0.5;
  return sum * scale;
}

}  // namespace zv::optimize
