// The one pseudo-random generator: a 32-bit linear congruential generator
// whose state starts at 0 and is never seeded again, so runs are reproducible.
#pragma once

#include <cstdint>

#include "model/tournament.h"

namespace zv {

constexpr uint32_t kRandomMultiplier = 134775813u;  // 0x08088405

// The draws work on a state passed by reference: the shared RandomState, or a
// copy the annealing run keeps in a register and stores back.
inline uint32_t RandomStep(uint32_t& state) {
  state = state * kRandomMultiplier + 1u;
  return state;
}

// 0 .. n-1 for n >= 1: the upper half of the 64-bit product of the new state and n.
inline int32_t RandomInteger(uint32_t& state, int32_t n) {
  const uint64_t product = uint64_t{RandomStep(state)} * uint32_t(n);
  return int32_t(product >> 32);
}

// A multiple of 2^-32 in [0, 1): the new state read as a fraction.
inline double RandomReal(uint32_t& state) { return double(RandomStep(state)) / 4294967296.0; }

inline uint32_t RandomStep(Tournament& t) { return RandomStep(t.RandomState); }
inline int32_t RandomInteger(Tournament& t, int32_t n) { return RandomInteger(t.RandomState, n); }
inline double RandomReal(Tournament& t) { return RandomReal(t.RandomState); }

}  // namespace zv
