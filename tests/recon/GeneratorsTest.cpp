// Location and screen generators: first-corner screen positions, pixel
// positions with and without the gradient warp, rotated vectors, voxel size,
// image orientation and the phase-direction scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RescaleFixture.h"

namespace {

using A = ReconSupportTestAccess;
using reconfix::stderrOf;
using rescalefix::Hdr;
using V = std::vector<double>;

const std::string kAcqtbl = "ReconSupport::acqtblLoc: No such section location in the acqtab array!\n";

void expectNear(const V& got, const V& want, double tol, const std::string& what = "") {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " [" << i << "]";
}

// The patient position (cm) of pixel (row, column) of a location, from the
// corner, the rotation and the members the set-up left.
V pixelPosition(const ReconSupport& rs, int loc, double row, double column) {
  const ReconSupportState& s = A::state(rs);
  const ReconSupport::Matrix3& R = s.rotTable_.at(loc);
  const std::vector<float>& c = s.cornerList_.at(static_cast<std::size_t>(loc));
  V p(3);
  for (std::size_t i = 0; i < 3; ++i)
    p[i] = c[i] / 10.0 + (s.gwPixelX_ * column + s.gwXcentre_) * R[0][i] + (s.gwPixelY_ * row + s.gwYcentre_) * R[1][i];
  return p;
}

class Generators : public testing::TestWithParam<Hdr> {
 protected:
  void SetUp() override { rescalefix::setUp(rs, GetParam()); }
  ReconSupport rs;
};

TEST_P(Generators, FirstCornerInTheRotatedFrame) {
  const ReconSupportState& s = A::state(rs);
  // The gradient-warp set-up of a 24 cm field of 12 pixels: 2 cm pixels,
  // y running from A to P, corner pixel centres half a pixel inside.
  EXPECT_DOUBLE_EQ(s.gwPixelX_, 2.0);
  EXPECT_DOUBLE_EQ(s.gwPixelY_, -2.0);
  EXPECT_FLOAT_EQ(s.gwXcentre_, 1.0f);
  EXPECT_FLOAT_EQ(s.gwYcentre_, -1.0f);
  for (int sec = 0; sec < 4; ++sec) {
    SCOPED_TRACE(sec);
    const int loc = rs.acqtblLoc(0, sec);
    const ReconSupport::Matrix3& R = s.rotTable_.at(loc);
    const std::vector<float>& c = s.cornerList_.at(static_cast<std::size_t>(loc));
    V want(3, 0.0);
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) want[i] += R[i][j] * c[j] / 10.0;
    want[0] += 1.0;
    want[1] += -1.0;
    expectNear(rs.genFPScrn(sec, 0), want, 1e-12);
    if (!GetParam().oblique) expectNear(rs.genFPScrn(sec, 0), {-12.0 + 1.0, 12.0 - 1.0, 0.5 * sec}, 1e-12);
  }
}

TEST_P(Generators, PixelPositionsWithoutWarp) {
  const ReconSupportState& s = A::state(rs);
  const ReconSupport::Matrix3& R = s.rotTable_.at(1);
  const std::vector<float>& c = s.cornerList_.at(1);
  // Row = column = 0: the corner plus the centre offsets turned back.
  V corner(3);
  for (std::size_t i = 0; i < 3; ++i) corner[i] = c[i] / 10.0 + R[0][i] * 1.0 + R[1][i] * -1.0;
  expectNear(rs.genXYZloc(1, 0.0f, 0.0f, 0, 0, 0), corner, 1e-12);
  expectNear(rs.genXYZloc(1, 3.5f, 7.25f, 0, 0, 1), pixelPosition(rs, 1, 3.5, 7.25), 1e-12, "warp 0 ignores inPlane");
}

TEST_P(Generators, PixelPositionsMovedByTheWarp) {
  const V p = pixelPosition(rs, 2, 4.5, 9.0);
  V d(3);
  rs.gradwarpShift(d, p[0], p[1], p[2]);
  ASSERT_GT(std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]), 1e-3);
  for (int warp : {1, -1, 3}) {
    V want(3);
    for (std::size_t i = 0; i < 3; ++i) want[i] = p[i] + warp * d[i];
    expectNear(rs.genXYZloc(2, 4.5f, 9.0f, 0, warp, 0), want, 1e-12, "warp " + std::to_string(warp));
  }
  // In-plane: no component along the normal, the in-plane part kept.
  const ReconSupport::Matrix3& R = A::state(rs).rotTable_.at(2);
  const V w = rs.genXYZloc(2, 4.5f, 9.0f, 0, 1, 1);
  V moved(3);
  for (std::size_t i = 0; i < 3; ++i) moved[i] = w[i] - p[i];
  for (std::size_t row = 0; row < 3; ++row) {
    double along = 0, dAlong = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      along += R[row][i] * moved[i];
      dAlong += R[row][i] * d[i];
    }
    EXPECT_NEAR(along, row == 2 ? 0.0 : dAlong, 1e-12) << row;
  }
}

TEST_P(Generators, ZeroCoefficientsLeaveThePositionUndisplaced) {
  ReconSupport zero;
  rescalefix::setUp(zero, GetParam(), {});
  expectNear(zero.genXYZloc(3, 6.0f, 1.0f, 0, 1, 0), pixelPosition(zero, 3, 6.0, 1.0), 1e-12);
}

TEST_P(Generators, RotatedVectorVoxelSizeAndOrientation) {
  const ReconSupport::Matrix3& R0 = A::state(rs).rotTable_.at(0);
  const V v{1.5, -2.0, 4.0};
  V want(3, 0.0);
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) want[i] += v[j] * R0[i][j];
  expectNear(rs.rotVec(v), want, 1e-15);
  expectNear(rs.rotVec({1, 2, 3, 99}), rs.rotVec({1, 2, 3}), 0.0, "a fourth value is not read");
  EXPECT_EQ(rs.voxelSize(), (V{2.0, -2.0, 0.5}));

  for (int loc = 0; loc < 4; ++loc) {
    int f = 7, x = 7, y = 7;
    rs.genImgOrient(loc, f, x, y);
    const ImgLocation l = rs.genImgLoc(loc);
    EXPECT_EQ(f, l.freqDir);
    EXPECT_EQ(x, l.xKept);
    EXPECT_EQ(y, l.yKept);
  }
}

INSTANTIATE_TEST_SUITE_P(Headers, Generators,
                         testing::Values(Hdr{"Axial2D_v24_le", 24, 0}, Hdr{"Axial3D_v8_be", 8, 1, true},
                                         Hdr{"Oblique2D_v24_be", 24, 1, false, 4, 1, 4, UNSET, false, true, true},
                                         Hdr{"Oblique3D_v8_le", 8, 0, true, 4, 1, 4, UNSET, false, true, true}),
                         [](const testing::TestParamInfo<Hdr>& i) { return std::string(i.param.name); });

TEST(GeneratorsRefusals, NoLocationOrNoRotation) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"refusals"});
  V got;
  EXPECT_EQ(stderrOf([&] { got = rs.genFPScrn(4, 0); }), kAcqtbl);
  EXPECT_EQ(got, V(3, 0.0));
  EXPECT_EQ(stderrOf([&] { got = rs.genXYZloc(-1, 1.0f, 1.0f, 0, 1, 0); }), kAcqtbl);
  EXPECT_EQ(got, V(3, 0.0));

  A::dropRotation(rs, 2);
  EXPECT_EQ(stderrOf([&] { got = rs.genFPScrn(2, 0); }),
            "ReconSupport::genFPScrn: Can't find entry 2 in the rotation matrix table\n");
  EXPECT_EQ(got, V(3, 0.0));
  EXPECT_EQ(stderrOf([&] { got = rs.genXYZloc(2, 1.0f, 1.0f, 0, 1, 1); }),
            "ReconSupport::genXYZloc: Can't find entry 2 in the rotation matrix table\n");
  EXPECT_EQ(got, V(3, 0.0));

  // rotVec reads no missing entry and no missing value.
  EXPECT_EQ(stderrOf([&] {
              got = rs.rotVec({1.0, 2.0});
            }),
            "ReconSupport::rotVec: The vector holds 2 values, 3 are needed\n");
  EXPECT_EQ(got, V(3, 0.0));
  A::dropRotation(rs, 0);
  EXPECT_EQ(stderrOf([&] {
              got = rs.rotVec({1.0, 2.0, 3.0});
            }),
            "ReconSupport::rotVec: Can't find entry 0 in the rotation matrix table\n");
  EXPECT_EQ(got, V(3, 0.0));

  // A location without a corner (the table shorter than the locations).
  A::state(rs).cornerList_.resize(1);
  EXPECT_EQ(stderrOf([&] { got = rs.genFPScrn(1, 0); }),
            "ReconSupport::genFPScrn: Can't find entry 1 in the corner list\n");
  EXPECT_EQ(got, V(3, 0.0));

  int f = 0, x = 0, y = 0;
  stderrOf([&] { rs.genImgOrient(99, f, x, y); });
  EXPECT_EQ(f, UNSET);
  EXPECT_EQ(x, UNSET);
  EXPECT_EQ(y, UNSET);
}

TEST(GeneratorsPhaseScale, ScalesTheRowPositionsAboutTheCentre) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"phasescale"});
  ASSERT_EQ(rs.rescaleSetup(0, 0, 0, {}), 0);
  std::vector<double>& rows = A::kept(rs).rsYCoords_;
  ASSERT_EQ(rows.size(), 12u);
  A::state(rs).gwYres_ = 256;

  rs.setPhaseScale(2.0f);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_DOUBLE_EQ(rows[i], 2.0 * i - 128.0) << i;
  EXPECT_EQ(rs.scaleFlags() & 2, 2);
  EXPECT_EQ(rs.rawHdr().rdbHdr.phase_scale(), 2.0f);

  rs.setPhaseScale(1.0f);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_DOUBLE_EQ(rows[i], static_cast<double>(i)) << i;
  EXPECT_EQ(rs.scaleFlags() & 2, 0);
  EXPECT_EQ(rs.rawHdr().rdbHdr.phase_scale(), 1.0f);

  // Doubled phase size kept: the centre doubles.
  A::setKeepDoubled(rs, 1);
  rs.setPhaseScale(0.5f);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_DOUBLE_EQ(rows[i], 0.5 * i + 128.0) << i;
  EXPECT_EQ(rows.size(), 12u);
}

TEST(GeneratorsPhaseScale, TheGateKeepsTheFlagAndApplyUsesTheHeldScale) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"phasegate"});
  rs.scaleFlags(1);  // closes the gate
  rs.setPhaseScale(1.5f);
  EXPECT_EQ(rs.scaleFlags(), 1);
  rs.setPhaseScale(1.0f);
  EXPECT_EQ(rs.scaleFlags(), 1);

  A::state(rs).phaseScale_ = 0.75f;
  A::state(rs).scaleFlags2_ = 1;
  rs.applyPhaseScale();
  EXPECT_EQ(rs.rawHdr().rdbHdr.phase_scale(), 0.75f);
  EXPECT_EQ(rs.scaleFlags(), 3);
}

}  // namespace
