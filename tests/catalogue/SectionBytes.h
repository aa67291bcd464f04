// Helpers for tests of section classes: patterned section bytes, values in a
// given byte order, and checks that a write touched only its field.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "TestBytes.h"

namespace testbytes {

// Name of a test case run per byte-order code.
inline std::string byteOrderName(const ::testing::TestParamInfo<int>& info) {
  return info.param == 0 ? "big_endian" : "little_endian";
}

// Places the encoded value at `off` of `bytes`.
template <class T>
void put(std::string& bytes, int off, const T& v, int order) {
  bytes.replace(off, sizeof(T), encode(v, order));
}

// Expects `after` to equal `before` everywhere outside [off, off + len).
inline void expectOnlyChanged(const std::string& before, const std::string& after, int off, int len) {
  ASSERT_EQ(before.size(), after.size());
  for (int k = 0; k < static_cast<int>(before.size()); ++k) {
    if (k >= off && k < off + len) continue;
    if (before[k] != after[k]) {
      ADD_FAILURE() << "byte " << k << " changed outside [" << off << ", " << off + len << ")";
      return;
    }
  }
}

// Checks a scalar field at `off` of section `s` (data of byte-order code
// `order`): the getter decodes the stored bytes, the setter stores val in the
// section's order and changes nothing else, and the getter then returns val.
template <class T, class S, class Get, class Set>
void roundTrip(S& s, int order, int off, const T& val, Get get, Set set) {
  SCOPED_TRACE(testing::Message() << "offset " << off << " order " << order);
  std::string host = s.bytes().substr(off, sizeof(T));
  if (order == 0) std::reverse(host.begin(), host.end());
  const auto got = get(s);
  static_assert(sizeof(got) >= sizeof(T));
  T stored;
  std::memcpy(&stored, host.data(), sizeof(T));
  if constexpr (std::is_floating_point_v<T>)
    EXPECT_EQ(std::memcmp(&got, &stored, sizeof(T)), 0);  // the pattern may be a NaN
  else
    EXPECT_EQ(got, stored);
  const std::string before = s.bytes();
  EXPECT_EQ(set(s, val), 0);
  EXPECT_EQ(s.bytes().substr(off, sizeof(T)), encode(val, order));
  expectOnlyChanged(before, s.bytes(), off, sizeof(T));
  EXPECT_EQ(get(s), val);
}

}  // namespace testbytes
