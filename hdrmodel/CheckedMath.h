// 64-bit integer arithmetic that tells when a result does not fit, written
// without compiler built-ins or wider types, so that it is the same on every
// platform the tool builds for (32-bit x86 included).
#pragma once

#include <limits>

namespace checked {

// a x b into `out` when it fits in 64 bits; false (out unchanged) otherwise.
inline bool mul(long long a, long long b, long long& out) {
  constexpr long long hi = std::numeric_limits<long long>::max();
  constexpr long long lo = std::numeric_limits<long long>::min();
  bool over = false;
  if (a != 0 && b != 0) {
    if (a > 0)
      over = b > 0 ? a > hi / b : b < lo / a;
    else
      over = b > 0 ? a < lo / b : a < hi / b;
  }
  if (over) return false;
  out = a * b;
  return true;
}

// a + b into `out` when it fits in 64 bits; false (out unchanged) otherwise.
inline bool add(long long a, long long b, long long& out) {
  constexpr long long hi = std::numeric_limits<long long>::max();
  constexpr long long lo = std::numeric_limits<long long>::min();
  if (b > 0 ? a > hi - b : a < lo - b) return false;
  out = a + b;
  return true;
}

// a x b, held at the 64-bit limit of its sign instead of overflowing.
inline long long saturatingMul(long long a, long long b) {
  long long r = 0;
  if (mul(a, b, r)) return r;
  return (a < 0) != (b < 0) ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
}

}  // namespace checked
