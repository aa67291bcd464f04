#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "GERawHdr.h"

namespace {

// A one-pass 3-D header: 60 slices 1.0 thick with a gap of -0.5, two kiss-off
// slices, entries stacked along z from 10 in steps of `step`.
std::unique_ptr<GERawHdr> stack3d(int v, int order, float step = 1.0f, int slices = 60) {
  auto h = std::make_unique<GERawHdr>(v, order);
  h->rdbHdr.acqFlags(static_cast<std::int16_t>(64));
  h->rdbHdr.npasses(static_cast<std::int16_t>(1));
  h->rdbHdr.rhnslices(static_cast<std::uint16_t>(slices));
  h->rdbHdr.kissoffSlices(static_cast<std::int16_t>(2));
  h->mrImgData.numSlabs(1);
  h->mrImgData.sliceThickness(1.0f);
  h->mrImgData.scanSpacing(-0.5f);
  for (int i = 0; i < slices; ++i) {
    const float z = 10.0f + step * static_cast<float>(i);
    h->acqTab.sliceInPass(i, static_cast<std::int16_t>(i + 1));
    h->acqTab.gwpt(0, i, {0, 0, z});
    h->acqTab.gwpt(1, i, {100, 0, z});
    h->acqTab.gwpt(2, i, {0, -100, z});
    h->acqTab.rtVal0(i, 3);
    h->acqTab.rtVal1(i, 1);
  }
  return h;
}

TEST(ResetAcqtab, ChecksInOrderChangeNothing) {
  struct Case {
    void (*prepare)(GERawHdr&);
    int zip;
    const char* message;
  };
  const Case cases[] = {
      {[](GERawHdr& h) { h.rdbHdr.acqFlags(static_cast<std::int16_t>(0)); }, 2, "This data set is not 3D!"},
      {[](GERawHdr& h) {
         h.rdbHdr.npasses(static_cast<std::int16_t>(2));
         h.mrImgData.numSlabs(2);
       },
       2, "More than 1 pass is not yet supported"},
      {[](GERawHdr& h) { h.mrImgData.scanSpacing(0.5f); }, 2, "The scan spacing is > 0!"},
      {[](GERawHdr&) {}, -1, "The new zip factor must be >= 0!"},
      {[](GERawHdr& h) { h.rdbHdr.npasses(static_cast<std::int16_t>(0)); }, 2, "Pass or slice count out of range!"},
      {[](GERawHdr& h) { h.rdbHdr.npasses(static_cast<std::int16_t>(-1)); }, 2, "Pass or slice count out of range!"},
  };
  for (const Case& c : cases) {
    auto h = stack3d(28, 0);
    c.prepare(*h);
    const std::string before = h->retHdr();
    testing::internal::CaptureStderr();
    EXPECT_EQ(h->resetAcqtab(120, c.zip), UNSET);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("GERawHdr::resetAcqtab: ") + c.message + "\n");
    EXPECT_EQ(h->retHdr(), before);
  }
  // Slice counts the table cannot hold.
  for (int n : {0, 5000}) {
    auto h = stack3d(0, 1);  // 512 entries
    testing::internal::CaptureStderr();
    EXPECT_EQ(h->resetAcqtab(n, 1), UNSET) << n;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "GERawHdr::resetAcqtab: Pass or slice count out of range!\n");
  }
}

TEST(ResetAcqtab, GoesOnWhereTheChecksAllowIt) {
  auto h = stack3d(28, 1);
  h->mrImgData.scanSpacing(0.0f);  // abutting slices
  EXPECT_EQ(h->resetAcqtab(60, 1), 0);
  auto two = stack3d(28, 1);
  two->rdbHdr.npasses(static_cast<std::int16_t>(2));  // two passes, one slab
  two->rdbHdr.rhnslices(static_cast<std::uint16_t>(120));
  for (int e = 60; e < 120; ++e) two->acqTab.gwpt(0, e, {1.0f, 2.0f, 3.0f});  // the second pass
  const std::string secondPass = two->acqTab.bytes().substr(60 * 48, 60 * 48);
  EXPECT_EQ(two->resetAcqtab(60, 1), 0);
  EXPECT_EQ(two->rdbHdr.rhnslices(), 60);
  EXPECT_EQ(two->acqTab.sliceInPass(29), 30);
  EXPECT_EQ(two->acqTab.corner0(30), (std::vector<float>{0, 0, 0}));  // cleared up to oldPerPass
  EXPECT_EQ(two->acqTab.bytes().substr(60 * 48, 60 * 48), secondPass);
  // A gap that is not a number passes the gap check.
  auto nan = stack3d(28, 0);
  nan->mrImgData.scanSpacing(std::numeric_limits<float>::quiet_NaN());
  testing::internal::CaptureStderr();
  EXPECT_EQ(nan->resetAcqtab(60, 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(nan->rdbHdr.rhnslices(), 60);
}

TEST(ResetAcqtab, FieldsTheVersionLacksAreLeftAlone) {
  auto h = stack3d(0, 0);  // raw 0: no zip factor, entries without codes
  EXPECT_EQ(h->resetAcqtab(120, 2), 0);
  EXPECT_EQ(h->rdbHdr.rhnslices(), 120);
  EXPECT_EQ(h->rdbHdr.zipFactor(), -1);
  EXPECT_EQ(h->acqTab.sliceInPass(119), 120);
  EXPECT_FLOAT_EQ(h->mrImgData.scanSpacing(), -0.75f);
}

TEST(ResetAcqtab, SliceCentresAreFormedInSinglePrecision) {
  // 3 slices become 25: pitch 0.06 (as a float); slice 17 lies at
  // 10 + 17 x 0.06 = 11.02, which a double product would cut to 11.019.
  auto h = stack3d(28, 1, 1.0f, 3);
  ASSERT_EQ(h->resetAcqtab(25, 1), 0);
  EXPECT_EQ(h->acqTab.corner0(17)[2], 11.02f);
  EXPECT_EQ(h->acqTab.corner0(0)[2], 10.0f);
}

class ResetAcqtabOrders : public ::testing::TestWithParam<int> {};

TEST_P(ResetAcqtabOrders, MoreSlicesWithInterpolation) {
  auto h = stack3d(28, GetParam());
  ASSERT_EQ(h->resetAcqtab(120, 2), 0);
  EXPECT_EQ(h->rdbHdr.rhnslices(), 120);
  EXPECT_EQ(h->rdbHdr.zipFactor(), 2);
  EXPECT_FLOAT_EQ(h->mrImgData.scanSpacing(), -0.75f);
  EXPECT_FLOAT_EQ(h->mrImgData.sliceThickness(), 1.0f);
  EXPECT_EQ(h->mrImgData.locationsInAcquisition(), 58);
  for (int i : {0, 1, 57, 119}) {
    EXPECT_EQ(h->acqTab.passNum(i), 0);
    EXPECT_EQ(h->acqTab.sliceInPass(i), i + 1);
    EXPECT_EQ(h->acqTab.rtVal0(i), 3);
    EXPECT_EQ(h->acqTab.rtVal1(i), 1);
    const float z = static_cast<float>(static_cast<int>(1000.0f * static_cast<float>(10.0 + i * 0.25)) / 1000.0);
    EXPECT_EQ(h->acqTab.corner0(i), (std::vector<float>{0, 0, z})) << i;
    EXPECT_EQ(h->acqTab.corner1(i), (std::vector<float>{100, 0, z})) << i;
    EXPECT_EQ(h->acqTab.corner2(i), (std::vector<float>{0, -100, z})) << i;
  }
}

TEST_P(ResetAcqtabOrders, FewerThickerSlicesClearTheRest) {
  auto h = stack3d(28, GetParam());
  ASSERT_EQ(h->resetAcqtab(30, 0), 0);
  EXPECT_EQ(h->rdbHdr.rhnslices(), 30);
  EXPECT_EQ(h->rdbHdr.zipFactor(), 1);
  EXPECT_FLOAT_EQ(h->mrImgData.sliceThickness(), 1.0f);
  EXPECT_FLOAT_EQ(h->mrImgData.scanSpacing(), 0.0f);
  EXPECT_EQ(h->mrImgData.locationsInAcquisition(), 26);
  EXPECT_EQ(h->mrImgData.intSlop2(), 30);
  EXPECT_EQ(h->acqTab.corner0(29), (std::vector<float>{0, 0, 39.0f}));
  for (int e : {30, 59}) {
    EXPECT_EQ(h->acqTab.sliceInPass(e), 0);
    EXPECT_EQ(h->acqTab.rtVal0(e), 0);
    EXPECT_EQ(h->acqTab.corner2(e), (std::vector<float>{0, 0, 0}));
  }
  EXPECT_EQ(h->acqTab.corner0(60), (std::vector<float>{0, 0, 0}));  // never written
}

TEST_P(ResetAcqtabOrders, DescendingStacksAndTruncation) {
  auto h = stack3d(28, GetParam(), -1.0f);
  h->acqTab.sliceInPass(1, static_cast<std::int16_t>(0));  // numbered downwards
  h->acqTab.gwpt(0, 0, {-12.3456f, 12.3456f, 10.0f});
  h->acqTab.gwpt(1, 0, {100.0f - 12.3456f, 12.3456f, 10.0f});
  h->acqTab.gwpt(2, 0, {-12.3456f, 12.3456f - 100.0f, 10.0f});
  ASSERT_EQ(h->resetAcqtab(60, 1), 0);
  EXPECT_EQ(h->acqTab.sliceInPass(0), 60);
  EXPECT_EQ(h->acqTab.sliceInPass(59), 1);
  const auto c = h->acqTab.corner0(0);
  EXPECT_FLOAT_EQ(c[0], -12.345f);
  EXPECT_FLOAT_EQ(c[1], 12.345f);
  EXPECT_LT(h->acqTab.corner0(1)[2], c[2]);  // the stack runs down
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ResetAcqtabOrders, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 0 ? "big" : "little"; });

}  // namespace
