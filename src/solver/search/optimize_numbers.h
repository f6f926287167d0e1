// The optimizer's numbers that must come out the same on every machine: its
// random draws and the acceptance probability, from integer arithmetic and
// plain additions and multiplications, never the platform's libm.
#pragma once

#include <cstdint>

namespace zv::optimize {

// splitmix64: spreads a seed over 64 bits; advances x.
uint64_t SplitMix(uint64_t& x);

// xoshiro256**, seeded through splitmix64.
class Rng {
 public:
  void Seed(uint64_t seed);
  uint64_t Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0], s_[3] ^= s_[1], s_[1] ^= s_[2], s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }
  // 0 .. n-1 for n >= 1 (upper half of a 32x32-bit product).
  int Below(int n) { return int(((Next() >> 32) * uint64_t(uint32_t(n))) >> 32); }
  // A multiple of 2^-53 in (0, 1].
  double Unit() { return double((Next() >> 11) + 1) * 0x1.0p-53; }

 private:
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4] = {};
};

// e^x for x <= 0 (0 below -700 and for NaN).
double ExpNonPositive(double x);

constexpr double kLn2 = 0.693147180559945309417232121458176568;

// ln x for x > 0 at compile time, by halving into [1, 2) and the atanh series.
constexpr double ConstLog(double x) {
  int k = 0;
  while (x >= 2) x /= 2, ++k;
  while (x < 1) x *= 2, --k;
  const double s = (x - 1) / (x + 1), s2 = s * s;
  double term = s, sum = 0;
  for (int n = 1; n < 80; n += 2) sum += term / n, term *= s2;
  return 2 * sum + k * kLn2;
}

}  // namespace zv::optimize
