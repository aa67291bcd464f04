// Histogram and suite sections: the widened 16-bit getters with their 2-byte
// setters, the histogram array, the suite's checksum-type field, its tail and
// conversion between its four layouts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GEHistData.h"
#include "GESuiteData.h"
#include "ImgSectionTestUtil.h"

using namespace imgtest;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

static_assert(std::is_same_v<decltype(std::declval<GEHistData>().minPixel()), std::int32_t>);
static_assert(std::is_same_v<decltype(std::declval<GESuiteData>().suitePos01()), std::int32_t>);
static_assert(std::is_same_v<decltype(std::declval<GESuiteData>().suitePos06()), UInt32Alt>);

// ---- histogram ------------------------------------------------------------------

TEST(HistDataFields, ShortFieldsReadSignExtendedAndWriteTwoBytes) {
  using Get = std::int32_t (GEHistData::*)() const;
  using Set = int (GEHistData::*)(const std::int16_t&);
  struct Short {
    const char* name;
    Get get;
    Set set;
    int offset;
  };
  const Short fields[] = {
      {"histPos02", &GEHistData::histPos02, &GEHistData::histPos02, 8},
      {"minPixel", &GEHistData::minPixel, &GEHistData::minPixel, 10},
      {"maxPixel", &GEHistData::maxPixel, &GEHistData::maxPixel, 12},
      {"histPos05", &GEHistData::histPos05, &GEHistData::histPos05, 14},
      {"histPos06", &GEHistData::histPos06, &GEHistData::histPos06, 16},
      {"histPos07", &GEHistData::histPos07, &GEHistData::histPos07, 18},
  };
  for (const Short& f : fields)
    for (int order : {0, 1}) {
      SCOPED_TRACE(std::string(f.name) + " order " + std::to_string(order));
      const std::string before = pattern(2068, 3);
      GEHistData h(before, 3, order);
      EXPECT_EQ((h.*f.set)(std::int16_t(-2)), 0);
      EXPECT_EQ((h.*f.get)(), -2);
      EXPECT_EQ(at(h.bytes(), f.offset, 2), stored(bytesOf({0xFF, 0xFE}), order));
      // Only the field's two bytes change: the neighbour keeps its value.
      EXPECT_EQ(diffs(before, h.bytes()), (std::vector<int>{f.offset, f.offset + 1}));
      EXPECT_EQ((h.*f.set)(std::int16_t(0x1234)), 0);
      EXPECT_EQ((h.*f.get)(), 0x1234);
      EXPECT_EQ(at(h.bytes(), f.offset, 2), stored(bytesOf({0x12, 0x34}), order));
    }
}

TEST(HistDataFields, OtherScalarsAndTheArray) {
  for (int order : {0, 1}) {
    GEHistData h(std::string(2068, '\0'), 9, order);
    EXPECT_EQ(h.histPos00(1), 0);
    EXPECT_EQ(at(h.bytes(), 0, 4), stored(bytesOf({0, 0, 0, 1}), order));
    EXPECT_EQ(h.histPos01(1.5f), 0);
    EXPECT_EQ(at(h.bytes(), 4, 4), stored(bytesOf({0x3F, 0xC0, 0, 0}), order));
    EXPECT_EQ(h.histPos01(), 1.5f);

    std::vector<std::uint16_t> counts(1024);
    for (int i = 0; i < 1024; ++i) counts[i] = static_cast<std::uint16_t>(65535 - 3 * i);
    EXPECT_EQ(h.histPos08(counts), 0);
    EXPECT_EQ(h.histPos08(), counts);
    EXPECT_EQ(at(h.bytes(), 20, 2), stored(bytesOf({0xFF, 0xFF}), order));
    EXPECT_EQ(at(h.bytes(), 2066, 2), stored(bytesOf({0xF4, 0x02}), order));  // 65535 - 3069

    const std::string before = h.bytes();
    CaptureStderr();
    EXPECT_EQ(h.histPos08(std::vector<std::uint16_t>(1023, 7)), -1);
    EXPECT_EQ(GetCapturedStderr(), "GESubSec::writebuf: warning, sizes do not match!\n");
    EXPECT_EQ(h.bytes(), before);
  }
}

TEST(HistDataFields, AbsentValuesWithoutBytes) {
  CaptureStderr();
  GEHistData unbound("", UNSET, UNSET);
  EXPECT_EQ(GetCapturedStderr(), "");
  GEHistData empty(3, 0);
  for (GEHistData* h : {&unbound, &empty}) {
    EXPECT_EQ(h->histPos00(), -1);
    EXPECT_EQ(h->histPos01(), -1.0f);
    EXPECT_EQ(h->maxPixel(), -1);
    EXPECT_EQ(h->histPos08(), std::vector<std::uint16_t>{65535});
    EXPECT_EQ(h->minPixel(std::int16_t(1)), -1);
    EXPECT_EQ(h->histPos00(1), -1);
    EXPECT_EQ(h->histPos08(std::vector<std::uint16_t>(1024)), -1);
  }
}

TEST(HistDataSection, ConvertsUnchangedForAnyTarget) {
  const std::string bytes = pattern(2068, 5);
  GEHistData h(bytes, 1, 0);
  for (int t : {3, 17, 29, UNSET}) EXPECT_EQ(h.retHdr(t), bytes) << t;
}

// ---- suite ----------------------------------------------------------------------

TEST(SuiteDataFields, TextsPerLayout) {
  struct Row {
    int v;
    int suiteId, productId, versionNow;
  };
  const Row rows[] = {{1, 0, 7, 22}, {6, 0, 7, 22}, {9, 22, 8, 28}, {13, 66, 52, 72}, {21, 66, 52, 72}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.v);
    const std::string before = pattern(secLen(SEC_SUITE, r.v), r.v);
    GESuiteData s(before, r.v, 0);
    EXPECT_EQ(s.suiteId(), at(before, r.suiteId, 4));
    EXPECT_EQ(s.productId(), at(before, r.productId, 13));
    EXPECT_EQ(s.versionNow(), at(before, r.versionNow, 2));
    // A longer text is cut at the width; a shorter one changes only its bytes.
    EXPECT_EQ(s.suiteId("ABCDE"), 0);
    EXPECT_EQ(s.suiteId(), "ABCD");
    EXPECT_EQ(s.suiteId("xy"), 0);
    EXPECT_EQ(s.suiteId(), "xyCD");
    EXPECT_EQ(diffs(before, s.bytes()).size() <= 4u, true);
    // NUL bytes are kept in what a getter returns.
    EXPECT_EQ(s.productId(std::string("GE\0MR", 5)), 0);
    EXPECT_EQ(s.productId().substr(0, 5), std::string("GE\0MR", 5));
    EXPECT_EQ(s.productId().size(), 13u);
  }
}

TEST(SuiteDataFields, ShortFieldReadsSignExtended) {
  for (int order : {0, 1})
    for (const auto& [v, off] : {std::pair{3, 4}, std::pair{9, 4}, std::pair{11, 36}, std::pair{29, 36}}) {
      const std::string before = pattern(secLen(SEC_SUITE, v), v);
      GESuiteData s(before, v, order);
      EXPECT_EQ(s.suitePos01(std::int16_t(-300)), 0);
      EXPECT_EQ(s.suitePos01(), -300);
      EXPECT_EQ(at(s.bytes(), off, 2), stored(bytesOf({0xFE, 0xD4}), order));
      EXPECT_EQ(diffs(before, s.bytes()).size() <= 2u, true);
    }
}

TEST(SuiteDataFields, ChecksumTypeFieldAndItsTwoSetters) {
  for (int order : {0, 1}) {
    for (const auto& [v, off] : {std::pair{1, 24}, std::pair{7, 24}, std::pair{9, 0}, std::pair{15, 0}}) {
      SCOPED_TRACE(v);
      const std::string before = pattern(secLen(SEC_SUITE, v), v);
      GESuiteData s(before, v, order);
      EXPECT_EQ(s.suitePos06(UInt32Alt{0xDEADBEEF}), 0);
      EXPECT_EQ(at(s.bytes(), off, 4), stored(bytesOf({0xDE, 0xAD, 0xBE, 0xEF}), order));
      EXPECT_EQ(s.suitePos06(), UInt32Alt{0xDEADBEEF});
      EXPECT_EQ(s.suitePos06(std::uint32_t{0x01020304}), 0);
      EXPECT_EQ(at(s.bytes(), off, 4), stored(bytesOf({1, 2, 3, 4}), order));
      EXPECT_EQ(diffs(before, s.bytes()).size() <= 4u, true);
    }
    // Absent from version 17 on.
    const std::string before = pattern(116, 17);
    GESuiteData s(before, 17, order);
    EXPECT_EQ(s.suitePos06(), UInt32Alt{4294967295u});
    EXPECT_EQ(s.suitePos06(UInt32Alt{1}), -1);
    EXPECT_EQ(s.suitePos06(std::uint32_t{1}), -1);
    EXPECT_EQ(s.bytes(), before);
  }
  // In version 9 the field lies in bytes 0 to 3, in front of suitePos01 at 4.
  GESuiteData s9(bytesOf({0, 0, 0, 9}) + std::string(112, '\0'), 9, 0);
  EXPECT_EQ(s9.suitePos06(), UInt32Alt{9});
}

TEST(SuiteDataFields, TailRunsToTheSectionEnd) {
  expectTailRunsToEnd<GESuiteData>(
      SEC_SUITE, {{1, 86}, {3, 88}, {7, 88}, {9, 86}, {11, 42}, {29, 42}}, 1,
      [](const GESuiteData& s) { return s.suitePos07(); },
      [](GESuiteData& s, const std::string& t) { return s.suitePos07(t); });
}

TEST(SuiteDataFields, AbsentValuesWithoutBytes) {
  GESuiteData unbound(UNSET, UNSET);
  GESuiteData empty(17, 1);
  for (GESuiteData* s : {&unbound, &empty}) {
    EXPECT_EQ(s->suiteId(), NOT_DEFINED);
    EXPECT_EQ(s->suitePos07(), NOT_DEFINED);
    EXPECT_EQ(s->suitePos01(), -1);
    EXPECT_EQ(s->suitePos06(), UInt32Alt{4294967295u});
    EXPECT_EQ(s->suiteId("abcd"), -1);
    EXPECT_EQ(s->suitePos01(std::int16_t(1)), -1);
  }
}

TEST(SuiteDataSection, ConversionBetweenLayouts) {
  struct Conv {
    int from, to;
  };
  const Conv convs[] = {{1, 3}, {3, 17}, {9, 11}, {17, 1}, {11, 9}, {6, 7}};
  for (const Conv& c : convs)
    for (int order : {0, 1}) {
      const std::string src = pattern(secLen(SEC_SUITE, c.from), c.from + 50);
      GESuiteData s(src, c.from, order);
      const std::string out = s.retHdr(c.to);
      ASSERT_EQ(static_cast<int>(out.size()), secLen(SEC_SUITE, c.to));
      expectConverted(GESuiteData::fieldList(), src, c.from, out, c.to, GESuiteData::catalogueNames());
    }
  // Particular moves, cuts and drops.
  const std::string v1 = pattern(114, 1);
  const std::string to3 = GESuiteData(v1, 1, 0).retHdr(3);
  EXPECT_EQ(to3, v1 + std::string(2, '\0'));  // fields 0 to 6 in place, 86 of 88 tail bytes

  const std::string v3 = pattern(116, 3);
  GESuiteData to17(GESuiteData(v3, 3, 0).retHdr(17), 17, 0);
  EXPECT_EQ(to17.suiteId(), at(v3, 0, 4));
  EXPECT_EQ(to17.productId(), at(v3, 7, 13));
  EXPECT_EQ(to17.suitePos07(), at(v3, 28, 42));
  EXPECT_EQ(at(to17.bytes(), 0, 36), std::string(36, '\0'));  // suitePos06 dropped

  const std::string v9 = pattern(116, 9);
  const std::string to11 = GESuiteData(v9, 9, 1).retHdr(11);
  EXPECT_EQ(at(to11, 0, 4), at(v9, 0, 4));  // suitePos06 at byte 0 in both
  EXPECT_EQ(at(to11, 66, 4), at(v9, 22, 4));
}

}  // namespace
