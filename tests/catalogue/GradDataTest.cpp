// The gradient-data arrays: entry offsets over the whole section, index
// bounds, sections without bytes, byte orders and the three-float rule.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GEGradData.h"
#include "SectionBytes.h"

namespace {

using testbytes::encode;
using testbytes::expectOnlyChanged;
using testbytes::pattern;
using testbytes::put;

constexpr int kSize = 7488;

// A version-28 section whose 4-byte word w holds the integer w.
std::string numberedWords(int order) {
  std::string bytes(kSize, '\0');
  for (int w = 0; w < kSize / 4; ++w) put(bytes, 4 * w, std::int32_t(w), order);
  return bytes;
}

struct Array {
  const char* name;
  int entries;
  int firstWord;  // word index of entry 0
  int wordsPerEntry;
  std::function<std::vector<std::int32_t>(const GEGradData&, int)> getWords;
};

std::vector<std::int32_t> bitsOf(const std::vector<float>& f) {
  std::vector<std::int32_t> out;
  for (float x : f) out.push_back(std::bit_cast<std::int32_t>(x));
  return out;
}

const std::vector<Array>& arrays() {
  static const std::vector<Array> a = {
      {"gradAmps", 512, 0, 3, [](const GEGradData& s, int i) { return bitsOf(s.gradAmps(i)); }},
      {"hoecCoef", 56, 1536, 3, [](const GEGradData& s, int i) { return bitsOf(s.hoecCoef(i)); }},
      {"gradArrA", 56, 1704, 1, [](const GEGradData& s, int i) { return std::vector<std::int32_t>{s.gradArrA(i)}; }},
      {"gradArrB", 56, 1760, 1, [](const GEGradData& s, int i) { return std::vector<std::int32_t>{s.gradArrB(i)}; }},
      {"gradArrC", 56, 1816, 1, [](const GEGradData& s, int i) { return std::vector<std::int32_t>{s.gradArrC(i)}; }},
  };
  return a;
}

class GradDataOrder : public ::testing::TestWithParam<int> {
 protected:
  int order() const { return GetParam(); }
};

// Every entry of every array reads its own words, and together the entries
// cover each word of the section exactly once.
TEST_P(GradDataOrder, EntriesTileTheSection) {
  GEGradData s(numberedWords(order()), 28, order());
  std::vector<int> seen(kSize / 4, 0);
  for (const Array& a : arrays()) {
    for (int i = 0; i < a.entries; ++i) {
      const std::vector<std::int32_t> got = a.getWords(s, i);
      ASSERT_EQ(static_cast<int>(got.size()), a.wordsPerEntry) << a.name << " " << i;
      for (int k = 0; k < a.wordsPerEntry; ++k) {
        const int w = a.firstWord + a.wordsPerEntry * i + k;
        EXPECT_EQ(got[k], w) << a.name << " " << i;
        ++seen[got[k] >= 0 && got[k] < kSize / 4 ? got[k] : 0];
      }
    }
  }
  for (int w = 0; w < kSize / 4; ++w) EXPECT_EQ(seen[w], 1) << "word " << w;
}

TEST_P(GradDataOrder, SettersStoreInTheSectionsOrder) {
  const std::string base = pattern(kSize);
  {
    GEGradData s(base, 28, order());
    EXPECT_EQ(s.gradAmps(511, {1.5f, -2.0f, 0.25f}), 0);
    EXPECT_EQ(s.bytes().substr(6132, 4), encode(1.5f, order()));
    EXPECT_EQ(s.bytes().substr(6140, 4), encode(0.25f, order()));
    expectOnlyChanged(base, s.bytes(), 6132, 12);
    EXPECT_EQ(s.gradAmps(511), (std::vector<float>{1.5f, -2.0f, 0.25f}));
  }
  {
    GEGradData s(base, 28, order());
    EXPECT_EQ(s.hoecCoef(55, {3.0f, 4.0f, 5.0f}), 0);
    expectOnlyChanged(base, s.bytes(), 6804, 12);
    EXPECT_EQ(s.hoecCoef(55), (std::vector<float>{3.0f, 4.0f, 5.0f}));
  }
  struct IntCase {
    const char* name;
    int (GEGradData::*set)(const int&, const std::int32_t&);
    std::int32_t (GEGradData::*get)(const int&) const;
    int off;
  };
  const IntCase ints[] = {
      {"gradArrA", &GEGradData::gradArrA, &GEGradData::gradArrA, 6816},
      {"gradArrB", &GEGradData::gradArrB, &GEGradData::gradArrB, 7040},
      {"gradArrC", &GEGradData::gradArrC, &GEGradData::gradArrC, 7264},
  };
  for (const IntCase& c : ints) {
    for (int i : {0, 55}) {
      GEGradData s(base, 28, order());
      EXPECT_EQ((s.*c.set)(i, -123456), 0) << c.name;
      EXPECT_EQ(s.bytes().substr(c.off + 4 * i, 4), encode(std::int32_t(-123456), order())) << c.name;
      expectOnlyChanged(base, s.bytes(), c.off + 4 * i, 4);
      EXPECT_EQ((s.*c.get)(i), -123456) << c.name;
    }
  }
  // The last entry of gradArrC is the section's last four bytes.
  GEGradData s(base, 28, order());
  EXPECT_EQ(s.gradArrC(55, 1), 0);
  EXPECT_EQ(s.bytes().substr(kSize - 4), encode(std::int32_t(1), order()));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, GradDataOrder, ::testing::Values(0, 1), testbytes::byteOrderName);

TEST(GradData, IndicesOutOfRangeNeitherReadNorWrite) {
  const std::string base = pattern(kSize);
  GEGradData s(base, 28, 1);
  const std::vector<float> none{-1.0f, -1.0f, -1.0f};
  testing::internal::CaptureStderr();
  for (int i : {512, 513, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(s.gradAmps(i), none) << i;
    EXPECT_EQ(s.gradAmps(i, {1.0f, 2.0f, 3.0f}), -1) << i;
  }
  for (int i : {56, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(s.hoecCoef(i), none) << i;
    EXPECT_EQ(s.hoecCoef(i, {1.0f}), -1) << i;
    EXPECT_EQ(s.gradArrA(i), -1) << i;
    EXPECT_EQ(s.gradArrB(i), -1) << i;
    EXPECT_EQ(s.gradArrC(i), -1) << i;
    EXPECT_EQ(s.gradArrA(i, 5), -1) << i;
    EXPECT_EQ(s.gradArrB(i, 5), -1) << i;
    EXPECT_EQ(s.gradArrC(i, 5), -1) << i;
  }
  // Entries 56 to 511 exist only in the first array.
  EXPECT_EQ(s.gradAmps(100).size(), 3u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(s.bytes(), base);
  EXPECT_EQ(s.size(), kSize);
}

TEST(GradData, SectionsWithoutBytes) {
  for (int v : {0, 10, 26, 28}) {
    SCOPED_TRACE(v);
    GEGradData s(v, 0);
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.gradAmps(0), std::vector<float>{-1.0f});
    EXPECT_EQ(s.hoecCoef(0), std::vector<float>{-1.0f});
    EXPECT_EQ(s.gradArrA(0), -1);
    EXPECT_EQ(s.gradArrB(0), -1);
    EXPECT_EQ(s.gradArrC(0), -1);
    EXPECT_EQ(s.gradAmps(0, {1.0f, 2.0f, 3.0f}), -1);
    EXPECT_EQ(s.hoecCoef(0, {}), -1);
    EXPECT_EQ(s.gradArrA(0, 1), -1);
    EXPECT_EQ(s.gradArrB(0, 1), -1);
    EXPECT_EQ(s.gradArrC(0, 1), -1);
    EXPECT_EQ(s.size(), 0);
  }
  GEGradData unset(UNSET, UNSET);
  EXPECT_EQ(unset.gradArrA(0), -1);
  // Version 26 holds the section with 0 bytes.
  GEGradData empty("", 26, 1);
  EXPECT_EQ(empty.gradAmps(0), std::vector<float>{-1.0f});
  EXPECT_EQ(empty.gradArrB(0), -1);
}

TEST(GradData, AtMostThreeFloatsPerEntry) {
  const std::string base = pattern(kSize);
  struct Case {
    const char* name;
    int (GEGradData::*set)(const int&, const std::vector<float>&);
    int index;
    std::vector<float> vals;
    int off;      // first byte of the entry
    int written;  // bytes written
    std::string err;
  };
  const Case cases[] = {
      {"hoecCoef", &GEGradData::hoecCoef, 0, {1, 2, 3, 4, 5}, 6144, 12,
       "GEGradData::hoecCoef: Will only write 3 of 5 elements!\n"},
      {"gradAmps", &GEGradData::gradAmps, 7, {1, 2, 3, 4}, 84, 12,
       "GEGradData::gradAmps: Will only write 3 of 4 elements!\n"},
      {"gradAmps", &GEGradData::gradAmps, 511, {1, 2}, 6132, 8, ""},
      {"hoecCoef", &GEGradData::hoecCoef, 55, {9}, 6804, 4, ""},
      {"gradAmps", &GEGradData::gradAmps, 3, {}, 36, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.vals.size() << " floats");
    GEGradData s(base, 28, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ((s.*c.set)(c.index, c.vals), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    for (int k = 0; k < c.written / 4; ++k) EXPECT_EQ(s.bytes().substr(c.off + 4 * k, 4), encode(c.vals[k], 0));
    expectOnlyChanged(base, s.bytes(), c.off, c.written);
  }
}

}  // namespace
