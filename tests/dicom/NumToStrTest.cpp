#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "NumToStr.h"

namespace {

struct Case {
  const char* label;
  std::string actual;
  std::string expected;
};

void checkAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.label;
}

TEST(NumToStr, IntegersArePlainDecimalThenPadded) {
  checkAll({
      {"int32 5 plain", numToStr(int32_t{5}, -1), "5"},
      {"int32 5, 2 decimals", numToStr(int32_t{5}, 2), "5.00"},
      {"int32 -7, 3 decimals", numToStr(int32_t{-7}, 3), "-7.000"},
      {"int32 5, 0 decimals keeps the point", numToStr(int32_t{5}, 0), "5."},
      {"int32 minimum", numToStr(std::numeric_limits<int32_t>::min(), -1), "-2147483648"},
      {"int64 beyond 32 bits", numToStr(int64_t{-9000000000}, 1), "-9000000000.0"},
      {"int64 maximum", numToStr(std::numeric_limits<int64_t>::max(), -1), "9223372036854775807"},
      {"int16 minimum", numToStr(int16_t{-32768}, -1), "-32768"},
      {"int16 is a number, not a character", numToStr(int16_t{65}, -1), "65"},
      {"uint16 maximum", numToStr(uint16_t{65535}, -1), "65535"},
      {"uint16 is a number, not a character", numToStr(uint16_t{66}, 2), "66.00"},
  });
}

TEST(NumToStr, FloatingPointUsesSixSignificantDigitsAndNeverRounds) {
  checkAll({
      {"float 1.5, 3", numToStr(1.5f, 3), "1.500"},
      {"float -1.0, 3", numToStr(-1.0f, 3), "-1.000"},
      {"float 1234.5678, 3", numToStr(1234.5678f, 3), "1234.570"},
      {"float 0.1 gets zeros, not its float digits", numToStr(0.1f, 8), "0.10000000"},
      {"float -0.0, 3", numToStr(-0.0f, 3), "-0.000"},
      {"float 125 plain has no fixed notation", numToStr(125.0f, -1), "125"},
      {"double 0.5, 6", numToStr(0.5, 6), "0.500000"},
      {"double 123456, 3", numToStr(123456.0, 3), "123456.000"},
      {"double 12.345, 6", numToStr(12345 / 1000.0, 6), "12.345000"},
      {"double with more digits than asked is not cut", numToStr(2.123456789, 3), "2.12346"},
      {"double already long enough", numToStr(2.25, 2), "2.25"},
      {"double plain", numToStr(2.123456789, -1), "2.12346"},
  });
}

TEST(NumToStr, ExponentFormIsNotPadded) {
  checkAll({
      {"small double plain", numToStr(0.00001, -1), "1e-05"},
      {"small double with decimals", numToStr(0.00001, 6), "1e-05"},
      {"large double with decimals", numToStr(1e6, 3), "1e+06"},
      {"large float with decimals", numToStr(1234567.0f, 8), "1.23457e+06"},
      {"negative exponent float", numToStr(-0.00004f, 3), "-4e-05"},
  });
}

TEST(NumToStr, ByteStringsArePaddedAsText) {
  checkAll({
      {"number text", numToStr(std::string("2.5"), 3), "2.500"},
      {"text without point", numToStr(std::string("abc"), 2), "abc.00"},
      {"empty text", numToStr(std::string(), 3), ".000"},
      {"plain is unchanged", numToStr(std::string("x\0y", 3), -1), std::string("x\0y", 3)},
      {"padding counts from the first point", numToStr(std::string("1.2.3"), 4), "1.2.30"},
      {"point present, 0 decimals", numToStr(std::string("2.5"), 0), "2.5"},
  });
}

}  // namespace
