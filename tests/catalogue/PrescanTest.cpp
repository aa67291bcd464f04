// The prescan header: its seven layouts, the descriptors' answers for every
// code, typed access in both byte orders, the frequencies and the other
// fields whose width changes between layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "GEPrescanHdr.h"
#include "SectionBytes.h"
#include "TableInvariants.h"

namespace {

using testbytes::encode;
using testbytes::expectOnlyChanged;
using testbytes::pattern;
using testbytes::put;

const int kRawVers[] = {0, 2, 4, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};

int sectionSize(int v) { return *subSecSize(SEC_PRESCAN, v); }

std::unique_ptr<GEPrescanHdr> section(int v, int order) {
  return std::make_unique<GEPrescanHdr>(pattern(sectionSize(v)), v, order);
}

std::unique_ptr<GEPrescanHdr> section(int v, int order, const std::string& bytes) {
  return std::make_unique<GEPrescanHdr>(bytes, v, order);
}

// ---- the table ---------------------------------------------------------------

TEST(PrescanTable, EveryFieldInsideItsSectionAndTheUncoveredBytes) {
  const auto gaps = checkTable({SEC_PRESCAN, GEPrescanHdr::catalogue(), GEPrescanHdr::catalogueNames(), {}});
  using Gaps = std::vector<std::pair<int, int>>;
  const std::map<int, Gaps> expected = {
      {14, {{1426, 1499}}},
      // 1320-1327 and 1608-1613 join their neighbours in version 20.
      {20, {{16, 287}, {1320, 1415}, {1504, 1599}, {1608, 1687}}},
      {24, {{16, 287}, {1328, 1415}, {1504, 1599}, {1614, 1687}}},
  };
  EXPECT_EQ(gaps, expected);
}

TEST(PrescanTable, FieldCountsPerLayout) {
  const FieldList list = GEPrescanHdr::catalogue();
  const std::vector<std::string> names = GEPrescanHdr::catalogueNames();
  ASSERT_EQ(list.size(), 40u);
  EXPECT_EQ(names[0], "prescanPos00");
  EXPECT_EQ(names[4], "imagingFrequency");
  EXPECT_EQ(names[22], "rcvNoiseStd");
  EXPECT_EQ(names[39], "prescanPos39");
  const std::map<int, int> want = {{0, 0},   {2, 0},   {4, 0},   {5, 0},   {8, 0},   {10, 30}, {12, 31}, {14, 30},
                                   {16, 33}, {18, 33}, {20, 35}, {22, 33}, {24, 40}, {26, 38}, {28, 38}};
  for (const auto& [v, n] : want) {
    int present = 0;
    for (const FieldListEntry& e : list) present += e.loc(v).present() ? 1 : 0;
    EXPECT_EQ(present, n) << "v" << v;
  }
  // No conversion list: the section is carried whole.
  GEPrescanHdr s(pattern(1500), 16, 1);
  EXPECT_EQ(s.GESubSec::fieldList(), nullptr);
  EXPECT_EQ(s.retHdr(18), s.bytes());
}

TEST(PrescanTable, SpotLocations) {
  checkSpots({
      {"imagingFrequency", &GEPrescanHdr::imagingFrequencyLoc, 16, {16, 4}},
      {"imagingFrequency", &GEPrescanHdr::imagingFrequencyLoc, 20, {0, 8}},
      {"centerFrequency", &GEPrescanHdr::centerFrequencyLoc, 24, {8, 8}},
      {"centerFrequency", &GEPrescanHdr::centerFrequencyLoc, 28, {32, 4}},
      {"scaleBase", &GEPrescanHdr::scaleBaseLoc, 20, {1312, 4}},
      {"rcvNoiseStd", &GEPrescanHdr::rcvNoiseStdLoc, 10, {332, 512}},
      {"rcvNoiseStd", &GEPrescanHdr::rcvNoiseStdLoc, 24, {288, 512}},
      {"prescanPos14", &GEPrescanHdr::prescanPos14Loc, 20, {1688, 256}},
      {"prescanPos28", &GEPrescanHdr::prescanPos28Loc, 26, {1372, 52}},
      {"gradientOffsetX", &GEPrescanHdr::gradientOffsetXLoc, 24, {1600, 2}},
      {"prescanPos29", &GEPrescanHdr::prescanPos29Loc, 22, {1424, 4}},
      {"prescanPos30", &GEPrescanHdr::prescanPos30Loc, 14, {1424, 2}},
      {"prescanPos34", &GEPrescanHdr::prescanPos34Loc, 28, {1444, 2}},
      {"prescanPos37", &GEPrescanHdr::prescanPos37Loc, 24, {1432, 4}},
      {"prescanPos39", &GEPrescanHdr::prescanPos39Loc, 10, {1424, 76}},
      {"prescanPos39", &GEPrescanHdr::prescanPos39Loc, 12, {1426, 74}},
      {"prescanPos39", &GEPrescanHdr::prescanPos39Loc, 18, {1436, 64}},
      {"prescanPos39", &GEPrescanHdr::prescanPos39Loc, 20, {1996, 52}},
      {"prescanPos39", &GEPrescanHdr::prescanPos39Loc, 26, {1450, 50}},
  });
}

// Every code, image codes included, answers by thresholds.
TEST(PrescanDescriptors, ThresholdsOverEveryCode) {
  const FieldList list = GEPrescanHdr::catalogue();
  const std::set<int> withTail = {10, 12, 16, 18, 20, 22, 24, 26, 28};
  for (int code = -1; code <= 29; ++code) {
    const bool wide = code == 20 || code == 24;
    for (int pos = 0; pos < 40; ++pos) {
      SCOPED_TRACE(testing::Message() << "field " << pos << " code " << code);
      bool present;
      if (pos <= 28)
        present = code >= 10;
      else if (pos == 29 || pos == 31)
        present = code >= 16;
      else if (pos == 30)
        present = code >= 12;
      else if (pos <= 36)
        present = code >= 24;
      else if (pos <= 38)
        present = wide;
      else
        present = withTail.count(code) == 1;
      const FieldLoc loc = list[pos].loc(code);
      if (!present) {
        EXPECT_EQ(loc, UNSET_LOC);
        continue;
      }
      ASSERT_TRUE(loc.present());
      if (pos == 39 || wide) continue;
      // The shared column of the 1500-byte layouts.
      int shared = -1;
      if (pos <= 28) shared = 10;
      if (pos == 29 || pos == 31) shared = 16;
      if (pos >= 32 && pos <= 36) shared = 26;
      if (shared > 0) {
        EXPECT_EQ(loc, list[pos].loc(shared));
      }
    }
    const FieldLoc p30 = GEPrescanHdr::prescanPos30Loc(code);
    if (code >= 12 && code <= 15) {
      EXPECT_EQ(p30, FieldLoc(1424, 2)) << code;
    } else if (code >= 16) {
      EXPECT_EQ(p30, wide ? FieldLoc(1496, 4) : FieldLoc(1428, 4)) << code;
    }
  }
}

// ---- absent values -----------------------------------------------------------

TEST(PrescanAbsent, EmptySectionsAnswerAbsentAndRefuseWrites) {
  for (int v : {0, 2, 4, 5, 8}) {
    SCOPED_TRACE(v);
    for (int how = 0; how < 2; ++how) {
      auto s = how == 0 ? std::make_unique<GEPrescanHdr>(v, 1) : section(v, 1, "");
      EXPECT_EQ(s->size(), 0);
      EXPECT_EQ(s->prescanPos00(), -1);
      EXPECT_EQ(s->transmitGain(), -1);
      EXPECT_EQ(s->prescanStatus(), -1);
      EXPECT_EQ(s->gradientOffsetX(), -1);
      EXPECT_EQ(s->prescanPos30(), -1);
      EXPECT_EQ(s->scaleBase(), -1.0f);
      EXPECT_EQ(s->prescanPos14(), NOT_DEFINED);
      EXPECT_EQ(s->prescanPos39(), NOT_DEFINED);
      EXPECT_EQ(s->rcvNoiseStd(), std::vector<float>{-1.0f});
      EXPECT_EQ(s->imagingFrequency(), 4294967295LL);
      EXPECT_EQ(s->centerFrequency(), 4294967295LL);
      EXPECT_EQ(s->prescanPos37(), 4294967295u);
      EXPECT_EQ(s->transmitGain(1), -1);
      EXPECT_EQ(s->gradientOffsetX(std::int16_t(1)), -1);
      EXPECT_EQ(s->prescanPos30(std::int16_t(1)), -1);
      EXPECT_EQ(s->prescanPos30(std::int32_t(1)), -1);
      EXPECT_EQ(s->imagingFrequency(std::uint32_t(1)), -1);
      EXPECT_EQ(s->imagingFrequency(std::int64_t(1)), -1);
      EXPECT_EQ(s->scaleBase(1.0f), -1);
      EXPECT_EQ(s->prescanPos14("x"), -1);
      EXPECT_EQ(s->rcvNoiseStd(std::vector<float>(128, 1.0f)), -1);
      EXPECT_EQ(s->size(), 0);
    }
  }
}

TEST(PrescanAbsent, LaterFieldsMissingFromVersionTen) {
  auto s = section(10, 0);
  const std::string before = s->bytes();
  testing::internal::CaptureStderr();
  EXPECT_EQ(s->prescanPos29(), -1);
  EXPECT_EQ(s->prescanPos30(), -1);
  EXPECT_EQ(s->prescanPos31(), -1);
  EXPECT_EQ(s->prescanPos32(), -1.0f);
  EXPECT_EQ(s->prescanPos34(), -1);
  EXPECT_EQ(s->prescanPos36(), -1);
  EXPECT_EQ(s->prescanPos37(), 4294967295u);
  EXPECT_EQ(s->prescanPos38(), 4294967295u);
  EXPECT_EQ(s->prescanPos29(7), -1);
  EXPECT_EQ(s->prescanPos30(std::int16_t(7)), -1);
  EXPECT_EQ(s->prescanPos30(std::int32_t(7)), -1);
  EXPECT_EQ(s->prescanPos33(7.0f), -1);
  EXPECT_EQ(s->prescanPos35(std::int16_t(7)), -1);
  EXPECT_EQ(s->prescanPos38(7u), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(s->bytes(), before);
  EXPECT_EQ(s->prescanPos39(), before.substr(1424, 76));

  // Version 14 has no field at the end although version 12 has one.
  EXPECT_EQ(section(14, 1)->prescanPos39(), NOT_DEFINED);
  EXPECT_EQ(section(14, 1)->prescanPos39("x"), -1);
  EXPECT_EQ(section(12, 1)->prescanPos39(), pattern(1500).substr(1426, 74));
}

// ---- typed access in both byte orders ------------------------------------------

class PrescanOrder : public ::testing::TestWithParam<int> {
 protected:
  int order() const { return GetParam(); }
};

#define PRESCAN_ROUND_TRIP(T, field, v, off, val)                                       \
  do {                                                                                  \
    SCOPED_TRACE(#field " v" #v);                                                       \
    auto s = section(v, order());                                                       \
    testbytes::roundTrip<T>(                                                            \
        *s, order(), off, val, [](const GEPrescanHdr& g) { return g.field(); },          \
        [](GEPrescanHdr& g, const T& x) { return g.field(x); });                         \
  } while (0)

TEST_P(PrescanOrder, ScalarsOfEveryType) {
  PRESCAN_ROUND_TRIP(std::int32_t, transmitGain, 20, 1444, -5);
  PRESCAN_ROUND_TRIP(std::int32_t, transmitGain, 16, 28, 123456);
  PRESCAN_ROUND_TRIP(float, scaleBase, 24, 1312, 0.75f);
  PRESCAN_ROUND_TRIP(std::uint32_t, prescanPos37, 20, 1432, 3000000000u);
  PRESCAN_ROUND_TRIP(std::int32_t, prescanPos29, 26, 1424, -9);
  PRESCAN_ROUND_TRIP(float, prescanPos32, 24, 1320, 12.5f);
}

// 16-bit fields: the getter widens with the sign, the setter writes 2 bytes.
TEST_P(PrescanOrder, ShortFieldsWidenOnRead) {
  PRESCAN_ROUND_TRIP(std::int16_t, gradientOffsetX, 10, 320, std::int16_t(-300));
  PRESCAN_ROUND_TRIP(std::int16_t, gradientOffsetY, 20, 1602, std::int16_t(-2));
  PRESCAN_ROUND_TRIP(std::int16_t, gradientOffsetZ, 24, 1604, std::int16_t(32767));
  PRESCAN_ROUND_TRIP(std::int16_t, prescanPos20, 12, 326, std::int16_t(-32768));
  PRESCAN_ROUND_TRIP(std::int16_t, prescanPos34, 24, 1608, std::int16_t(-1));
  PRESCAN_ROUND_TRIP(std::int16_t, prescanPos35, 26, 1446, std::int16_t(5));
  PRESCAN_ROUND_TRIP(std::int16_t, prescanPos36, 28, 1448, std::int16_t(-7));
  static_assert(std::is_same_v<decltype(std::declval<GEPrescanHdr&>().gradientOffsetX()), std::int32_t>);
  std::string bytes = pattern(1500);
  put(bytes, 320, std::int16_t(-2), order());
  EXPECT_EQ(section(16, order(), bytes)->gradientOffsetX(), -2);
}

TEST_P(PrescanOrder, FrequenciesReadTheLayoutsWidth) {
  static_assert(std::is_same_v<decltype(std::declval<GEPrescanHdr&>().imagingFrequency()), std::int64_t>);
  // The 8-byte field of the 2048-byte layouts, version 20 included.
  for (int v : {20, 24}) {
    std::string bytes = pattern(2048);
    put(bytes, 0, std::int64_t(0x123456789LL), order());
    put(bytes, 8, std::int64_t(-3), order());
    auto s = section(v, order(), bytes);
    EXPECT_EQ(s->imagingFrequency(), 0x123456789LL) << v;
    EXPECT_EQ(s->centerFrequency(), -3) << v;
  }
  // 4 unsigned bytes elsewhere, widened without sign.
  for (int v : {10, 16, 18, 28}) {
    std::string bytes = pattern(1500);
    put(bytes, 16, std::uint32_t(0xF0000001u), order());
    put(bytes, 32, std::uint32_t(638000000u), order());
    auto s = section(v, order(), bytes);
    EXPECT_EQ(s->imagingFrequency(), 0xF0000001LL) << v;
    EXPECT_EQ(s->centerFrequency(), 638000000LL) << v;
  }
}

TEST_P(PrescanOrder, FrequencySettersWriteExactlyTheFieldsWidth) {
  struct Case {
    int v;
    bool wideSetter;
    std::int64_t value;
    int off, width;
    std::int64_t readBack;
  };
  const Case cases[] = {
      {24, true, 0x123456789LL, 0, 8, 0x123456789LL},
      {20, true, -2, 0, 8, -2},
      {20, false, 0xFFFFFFF0LL, 0, 8, 0xFFFFFFF0LL},  // zero-extended
      {18, false, 0xFFFFFFF0LL, 16, 4, 0xFFFFFFF0LL},
      {16, true, 638000000LL, 16, 4, 638000000LL},
      {16, true, 0x100000005LL, 16, 4, 5},  // low 32 bits
      {28, true, -1, 16, 4, 0xFFFFFFFFLL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "v" << c.v << " value " << c.value << (c.wideSetter ? " (64)" : " (32)"));
    auto s = section(c.v, order());
    const std::string before = s->bytes();
    const int r = c.wideSetter ? s->imagingFrequency(c.value)
                               : s->imagingFrequency(static_cast<std::uint32_t>(c.value));
    EXPECT_EQ(r, 0);
    if (c.width == 8)
      EXPECT_EQ(s->bytes().substr(c.off, 8), encode(c.value, order()));
    else
      EXPECT_EQ(s->bytes().substr(c.off, 4), encode(static_cast<std::uint32_t>(c.value), order()));
    expectOnlyChanged(before, s->bytes(), c.off, c.width);
    EXPECT_EQ(s->imagingFrequency(), c.readBack);
  }
  // The centre frequency follows the same rule at its own place.
  auto s = section(20, order());
  const std::string before = s->bytes();
  EXPECT_EQ(s->centerFrequency(std::uint32_t(7)), 0);
  EXPECT_EQ(s->bytes().substr(8, 8), encode(std::int64_t(7), order()));
  expectOnlyChanged(before, s->bytes(), 8, 8);
  auto t = section(12, order());
  EXPECT_EQ(t->centerFrequency(std::int64_t(9)), 0);
  expectOnlyChanged(pattern(1500), t->bytes(), 32, 4);
  EXPECT_EQ(t->centerFrequency(), 9);
}

TEST_P(PrescanOrder, ShortOrIntFieldFollowsTheLayout) {
  {
    std::string bytes = pattern(1500);
    put(bytes, 1424, std::int16_t(-2), order());
    EXPECT_EQ(section(12, order(), bytes)->prescanPos30(), -2);
    put(bytes, 1428, std::int32_t(-70000), order());
    EXPECT_EQ(section(16, order(), bytes)->prescanPos30(), -70000);
  }
  struct Case {
    int v;
    bool narrowSetter;
    std::int32_t value;
    int off, width;
    std::int32_t readBack;
  };
  const Case cases[] = {
      {12, true, -2, 1424, 2, -2},
      {14, false, 0x12345, 1424, 2, 0x2345},  // low 16 bits; the next field keeps its bytes
      {12, false, -70000, 1424, 2, static_cast<std::int16_t>(-70000)},
      {16, true, -2, 1428, 4, -2},  // sign-extended
      {20, true, 300, 1496, 4, 300},
      {24, false, -70000, 1496, 4, -70000},
      {28, false, 123456, 1428, 4, 123456},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "v" << c.v << " value " << c.value << (c.narrowSetter ? " (16)" : " (32)"));
    auto s = section(c.v, order());
    const std::string before = s->bytes();
    const int r = c.narrowSetter ? s->prescanPos30(static_cast<std::int16_t>(c.value)) : s->prescanPos30(c.value);
    EXPECT_EQ(r, 0);
    if (c.width == 2)
      EXPECT_EQ(s->bytes().substr(c.off, 2), encode(static_cast<std::int16_t>(c.value), order()));
    else
      EXPECT_EQ(s->bytes().substr(c.off, 4), encode(c.value, order()));
    expectOnlyChanged(before, s->bytes(), c.off, c.width);
    EXPECT_EQ(s->prescanPos30(), c.readBack);
  }
}

TEST_P(PrescanOrder, ArraysPerElement) {
  auto s = section(20, order());
  std::vector<float> f(128);
  for (int k = 0; k < 128; ++k) f[k] = 0.5f * k - 3.0f;
  const std::string before = s->bytes();
  EXPECT_EQ(s->rcvNoiseStd(f), 0);
  EXPECT_EQ(s->bytes().substr(288, 4), encode(f[0], order()));
  EXPECT_EQ(s->bytes().substr(288 + 4 * 127, 4), encode(f[127], order()));
  expectOnlyChanged(before, s->bytes(), 288, 512);
  EXPECT_EQ(s->rcvNoiseStd(), f);
  EXPECT_EQ(s->prescanPos23().size(), 128u);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, PrescanOrder, ::testing::Values(0, 1), testbytes::byteOrderName);

// ---- texts and arrays ------------------------------------------------------------

TEST(PrescanTexts, WritesAreCutToTheFieldAndNotPadded) {
  auto s = section(16, 0);
  const std::string before = s->bytes();
  EXPECT_EQ(s->prescanPos14(), before.substr(56, 256));
  EXPECT_EQ(s->prescanPos14(std::string(300, 'x')), 0);
  EXPECT_EQ(s->bytes().substr(56, 256), std::string(256, 'x'));
  expectOnlyChanged(before, s->bytes(), 56, 256);

  auto t = section(16, 0);
  EXPECT_EQ(t->prescanPos14("abc"), 0);
  expectOnlyChanged(before, t->bytes(), 56, 3);
  EXPECT_EQ(t->prescanPos14(), "abc" + before.substr(59, 253));

  auto u = section(24, 1);
  EXPECT_EQ(u->prescanPos28().size(), 52u);
  EXPECT_EQ(u->prescanPos39(std::string(100, 'y')), 0);
  EXPECT_EQ(u->bytes().substr(1996), std::string(52, 'y'));
  EXPECT_EQ(u->size(), 2048);
}

TEST(PrescanArrays, WrongCountWarnsAndWritesNothing) {
  auto s = section(12, 1);
  const std::string before = s->bytes();
  testing::internal::CaptureStderr();
  EXPECT_EQ(s->rcvNoiseStd(std::vector<float>(127, 1.0f)), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "GESubSec::writebuf: warning, sizes do not match!\n");
  EXPECT_EQ(s->bytes(), before);
}

}  // namespace
