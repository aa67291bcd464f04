#include <gtest/gtest.h>

#include <limits>

#include "CheckedMath.h"
#include "EndProcess.h"

namespace {

constexpr long long MAX = std::numeric_limits<long long>::max();
constexpr long long MIN = std::numeric_limits<long long>::min();

// Products at and just past the 64-bit limits, in every sign combination.
struct MulCase {
  long long a, b;
  bool fits;
  long long product;  // when it fits
};

TEST(CheckedMath, ProductsFitExactlyUpToTheLimits) {
  const MulCase cases[] = {
      {0, MIN, true, 0},
      {MIN, 0, true, 0},
      {1, MIN, true, MIN},
      {-1, MAX, true, -MAX},
      {-1, MIN, false, 0},
      {MIN, -1, false, 0},
      {3037000499LL, 3037000499LL, true, 9223372030926249001LL},
      {3037000500LL, 3037000500LL, false, 0},
      {-3037000499LL, -3037000499LL, true, 9223372030926249001LL},
      {-3037000500LL, -3037000500LL, false, 0},
      {MAX / 2, 2, true, MAX - 1},
      {MAX / 2 + 1, 2, false, 0},
      {MIN / 2, 2, true, MIN},
      {2, MIN / 2, true, MIN},
      {MIN / 2 - 1, 2, false, 0},
      {-2, MIN / 2 - 1, false, 0},
      {2, -(MAX / 2) - 1, true, MIN},
      {4294967296LL, -2147483648LL, true, MIN},
      {4294967296LL, -2147483649LL, false, 0},
  };
  for (const MulCase& c : cases) {
    long long out = 7;
    EXPECT_EQ(checked::mul(c.a, c.b, out), c.fits) << c.a << " x " << c.b;
    EXPECT_EQ(out, c.fits ? c.product : 7) << c.a << " x " << c.b;
  }
}

TEST(CheckedMath, SumsFitExactlyUpToTheLimits) {
  long long out = 7;
  EXPECT_TRUE(checked::add(MAX - 1, 1, out));
  EXPECT_EQ(out, MAX);
  EXPECT_TRUE(checked::add(MIN + 1, -1, out));
  EXPECT_EQ(out, MIN);
  EXPECT_TRUE(checked::add(MAX, MIN, out));
  EXPECT_EQ(out, -1);
  out = 7;
  EXPECT_FALSE(checked::add(MAX, 1, out));
  EXPECT_FALSE(checked::add(MIN, -1, out));
  EXPECT_EQ(out, 7);
}

TEST(CheckedMath, SaturatingProductsHoldAtTheLimitOfTheirSign) {
  EXPECT_EQ(checked::saturatingMul(MAX, 2), MAX);
  EXPECT_EQ(checked::saturatingMul(MIN, -1), MAX);
  EXPECT_EQ(checked::saturatingMul(MAX, -2), MIN);
  EXPECT_EQ(checked::saturatingMul(-2, MAX), MIN);
  EXPECT_EQ(checked::saturatingMul(-3, 4), -12);
}

TEST(EndProcessDeathTest, WritesTheLineAndTheReportThenEndsWithStatusOne) {
  EXPECT_EXIT(endProcess("X: failed", "figures\n"), ::testing::ExitedWithCode(1), "^X: failed\n$");
}

}  // namespace
