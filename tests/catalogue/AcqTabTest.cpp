#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GEDataAcqTab.h"
#include "SectionBytes.h"

namespace {

GEDataAcqTab loaded(int v, int order) { return GEDataAcqTab(std::string(*subSecSize(SEC_ACQTAB, v), '\0'), v, order); }

TEST(AcqTab, EntrySizesAndCounts) {
  const std::pair<int, int> sizes[] = {{UNSET, UNSET}, {0, 40}, {2, 40}, {4, 40}, {5, 40},
                                       {8, 44},        {10, 48}, {28, 48}, {3, 48}};
  for (auto [v, es] : sizes) EXPECT_EQ(GEDataAcqTab::entrySize(v), es) << v;
  const std::pair<int, int> counts[] = {{0, 512}, {2, 512}, {4, 1024}, {5, 1024}, {8, 1024}, {10, 2048}, {28, 2048}};
  for (auto [v, n] : counts) EXPECT_EQ(loaded(v, 1).entryCount(), n) << v;
}

class AcqTabOrders : public ::testing::TestWithParam<int> {};

TEST_P(AcqTabOrders, EntriesRoundTripAtTheirOffsets) {
  const int order = GetParam();
  for (int v : {0, 8, 28}) {
    GEDataAcqTab t = loaded(v, order);
    const int last = t.entryCount() - 1;
    const int es = GEDataAcqTab::entrySize(v);
    for (int i : {0, 1, last}) {
      ASSERT_EQ(t.passNum(i, 3), 0);
      ASSERT_EQ(t.sliceInPass(i, -7), 0);
      ASSERT_EQ(t.gwpt(2, i, {1.5f, -2.0f, 1e6f}), 0);
      EXPECT_EQ(t.passNum(i), 3);
      EXPECT_EQ(t.sliceInPass(i), -7);
      EXPECT_EQ(t.corner2(i), (std::vector<float>{1.5f, -2.0f, 1e6f}));
      // pass number in file order at the entry's first byte
      EXPECT_EQ(t.bytes()[es * i + (order == 0 ? 1 : 0)], 3);
    }
    // The last entry ends at the last byte of the table.
    EXPECT_EQ(es * (last + 1), t.size());
    const std::string before = t.bytes();
    for (int i : {last + 1, -1, 1 << 30}) {
      EXPECT_EQ(t.passNum(i, 1), UNSET) << i;
      EXPECT_EQ(t.gwpt(0, i, {1.0f}), UNSET) << i;
      EXPECT_EQ(t.passNum(i), -1);
      EXPECT_EQ(t.corner0(i), std::vector<float>{-1.0f});
    }
    EXPECT_EQ(t.bytes(), before);
    EXPECT_EQ(t.size(), static_cast<int>(before.size()));
  }
}

TEST_P(AcqTabOrders, CodesAndTailValueByVersion) {
  const int order = GetParam();
  struct Case {
    int v;
    bool codes, tail;
  };
  for (const Case& c : {Case{5, false, false}, Case{8, true, false}, Case{10, true, true}}) {
    GEDataAcqTab t = loaded(c.v, order);
    EXPECT_EQ(t.rtVal0(1, 2), 0);
    EXPECT_EQ(t.rtVal1(1, 1), 0);
    EXPECT_EQ(t.tailVal(1, 0xDEADBEEF), 0);
    EXPECT_EQ(t.rtVal0(1), c.codes ? 2 : -1);
    EXPECT_EQ(t.rtVal1(1), c.codes ? 1 : -1);
    EXPECT_EQ(t.tailVal(1), c.tail ? 0xDEADBEEFu : 4294967295u);
    if (!c.codes) {
      EXPECT_EQ(t.bytes(), std::string(t.size(), '\0'));
    }
  }
}

// Each field of entry 1 covers exactly its bytes: entries of 40 bytes (codes
// 0 to 5) end with the corners, those of 44 (code 8) add the two codes at 40
// and 42, those of 48 the tail value at 44. A field an entry lacks takes the
// write without changing a byte.
TEST_P(AcqTabOrders, EntryFieldsCoverExactlyTheirBytes) {
  const int order = GetParam();
  struct Field {
    const char* name;
    int off, width, fromCode;  // present from this code on
    std::function<int(GEDataAcqTab&)> set;
  };
  const Field fields[] = {
      {"passNum", 0, 2, 0, [](GEDataAcqTab& t) { return t.passNum(1, -1); }},
      {"sliceInPass", 2, 2, 0, [](GEDataAcqTab& t) { return t.sliceInPass(1, -1); }},
      {"corner0", 4, 12, 0, [](GEDataAcqTab& t) { return t.gwpt(0, 1, {1.1f, 1.1f, 1.1f}); }},
      {"corner1", 16, 12, 0, [](GEDataAcqTab& t) { return t.gwpt(1, 1, {1.1f, 1.1f, 1.1f}); }},
      {"corner2", 28, 12, 0, [](GEDataAcqTab& t) { return t.gwpt(2, 1, {1.1f, 1.1f, 1.1f}); }},
      {"rtVal1", 40, 2, 8, [](GEDataAcqTab& t) { return t.rtVal1(1, -1); }},
      {"rtVal0", 42, 2, 8, [](GEDataAcqTab& t) { return t.rtVal0(1, -1); }},
      {"tailVal", 44, 4, 10, [](GEDataAcqTab& t) { return t.tailVal(1, 0xFFFFFFFFu); }},
  };
  for (const auto& [v, es] : {std::pair{0, 40}, std::pair{8, 44}, std::pair{10, 48}})
    for (const Field& f : fields) {
      SCOPED_TRACE(std::string(f.name) + " code " + std::to_string(v));
      GEDataAcqTab t = loaded(v, order);
      ASSERT_EQ(f.set(t), 0);
      std::vector<int> changed;
      for (int b = 0; b < t.size(); ++b)
        if (t.bytes()[b] != '\0') changed.push_back(b);
      std::vector<int> want;
      if (v >= f.fromCode)
        for (int b = es + f.off; b < es + f.off + f.width; ++b) want.push_back(b);
      EXPECT_EQ(changed, want);
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, AcqTabOrders, ::testing::Values(0, 1), testbytes::byteOrderName);

TEST(AcqTab, CornerNumbersAndListLengths) {
  GEDataAcqTab t = loaded(10, 1);
  EXPECT_EQ(t.gwpt(3, 0), (std::vector<float>{-1.0f, -1.0f, -1.0f}));
  EXPECT_EQ(t.gwpt(-1, 0), (std::vector<float>{-1.0f, -1.0f, -1.0f}));
  EXPECT_EQ(t.gwpt(3, 0, {1.0f}), UNSET);
  ASSERT_EQ(t.gwpt(1, 0, {9.0f, 9.0f, 9.0f}), 0);
  ASSERT_EQ(t.gwpt(1, 0, {1.0f, 2.0f}), 0);  // two floats: third keeps its bytes
  EXPECT_EQ(t.corner1(0), (std::vector<float>{1.0f, 2.0f, 9.0f}));
  EXPECT_EQ(t.gwpt(1, 0, {}), 0);
  testing::internal::CaptureStderr();
  ASSERT_EQ(t.gwpt(0, 0, {4.0f, 5.0f, 6.0f, 7.0f}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "GEDataAcqTab::gwpt: Will only write 3 of 4 elements!\n");
  EXPECT_EQ(t.corner0(0), (std::vector<float>{4.0f, 5.0f, 6.0f}));
  EXPECT_EQ(t.corner1(0), (std::vector<float>{1.0f, 2.0f, 9.0f}));
}

TEST(AcqTab, UnloadedTables) {
  GEDataAcqTab unset(UNSET, UNSET);
  GEDataAcqTab empty(10, 1);
  for (GEDataAcqTab* t : {&unset, &empty}) {
    EXPECT_EQ(t->passNum(0), -1);
    EXPECT_EQ(t->passNum(0, 1), UNSET);
    EXPECT_EQ(t->corner0(0), std::vector<float>{-1.0f});
    EXPECT_EQ(t->tailVal(0), 4294967295u);
  }
}

using M3 = GEDataAcqTab::Matrix;
const GEDataAcqTab::AxisMatrix kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

std::unique_ptr<GEDataAcqTab> withCorners(std::vector<float> c0, std::vector<float> c1, std::vector<float> c2) {
  auto t = std::make_unique<GEDataAcqTab>(std::string(98304, '\0'), 28, 0);
  t->gwpt(0, 0, c0);
  t->gwpt(1, 0, c1);
  t->gwpt(2, 0, c2);
  return t;
}

TEST(AcqTabGeometry, IdentityStack) {
  auto tp = withCorners({0, 0, 0}, {2, 0, 0}, {0, -3, 0});
  auto& t = *tp;
  EXPECT_EQ(t.rotMatrix(0), (M3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(t.rotAxisMap(0), (GEDataAcqTab::AxisMap{1, 2, 3}));
  EXPECT_EQ(t.axisPerm(kIdentity, 0), kIdentity);
  EXPECT_EQ(t.permRotMatrix(kIdentity, 0), (M3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
}

TEST(AcqTabGeometry, SagittalStack) {
  auto tp = withCorners({0, 0, 0}, {0, 0, 5}, {0, -2, 0});
  auto& t = *tp;
  EXPECT_EQ(t.rotMatrix(0), (M3{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}));
  EXPECT_EQ(t.rotAxisMap(0), (GEDataAcqTab::AxisMap{-3, 2, 1}));
  EXPECT_EQ(t.axisPerm(kIdentity, 0), (GEDataAcqTab::AxisMatrix{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}));
  EXPECT_EQ(t.permRotMatrix(kIdentity, 0), (M3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  // M Rt P with M the identity.
  const M3 rel = t.permRelMatrix(kIdentity, 0);
  const M3 R = t.rotMatrix(0);
  const auto P = t.axisPerm(kIdentity, 0);
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) {
      double want = 0;
      for (int l = 0; l < 3; ++l) want += R[l][j] * P[l][k];
      EXPECT_DOUBLE_EQ(rel[j][k], want);
    }
}

TEST(AcqTabGeometry, DominantAxes) {
  const GEDataAcqTab::AxisMatrix M{{{0, -5, 5}, {0, 0, 0}, {2, 1, -3}}};
  EXPECT_EQ(GEDataAcqTab::dominantAxes(M), (GEDataAcqTab::AxisMap{-2, 0, -3}));
  const GEDataAcqTab::AxisMatrix extremes{{{INT_MIN, INT_MAX, 0}, {0, INT_MAX, INT_MIN}, {0, 0, -1}}};
  EXPECT_EQ(GEDataAcqTab::dominantAxes(extremes), (GEDataAcqTab::AxisMap{-1, -3, -3}));
}

TEST(AcqTabGeometry, UnusableInputsNeverIndexOutOfRange) {
  auto sp = withCorners({1, 1, 1}, {1, 1, 1}, {0, 0, 0});
  auto& same = *sp;
  const M3 R = same.rotMatrix(0);
  EXPECT_TRUE(std::isnan(R[0][0]));
  EXPECT_TRUE(std::isnan(R[2][1]));
  EXPECT_FALSE(std::isnan(R[1][0]));
  same.rotAxisMap(0);
  same.axisPerm(kIdentity, 0);

  GEDataAcqTab t = loaded(28, 0);
  const M3 bad = t.rotMatrix(5000);  // outside the table
  for (const auto& row : bad)
    for (double x : row) EXPECT_TRUE(std::isnan(x));
  EXPECT_EQ(t.rotAxisMap(5000), (GEDataAcqTab::AxisMap{0, 0, 0}));
  EXPECT_EQ(t.axisPerm(kIdentity, 5000), (GEDataAcqTab::AxisMatrix{}));
  EXPECT_EQ(t.axisPerm(GEDataAcqTab::AxisMatrix{}, 0), (GEDataAcqTab::AxisMatrix{}));
}

}  // namespace
