// Objects for the rescaling tests: small raw headers (a few slices of a
// 12 x 12 matrix, one or two passes, 2-D or 3-D) set up with option mask 2,
// so the gradient-warp set-up runs on a coefficient file the test writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "RawHdrBuilder.h"
#include "ReconSupport.h"
#include "ReconTestAccess.h"

namespace rescalefix {

using A = ReconSupportTestAccess;

// Coefficients X1 .. X5, Y1 .. Y5, Z1 .. Z5 large enough that every term
// moves the points of a 24 cm field by a visible amount; the even ones are
// set too, to show they are not read.
constexpr std::array<double, 15> kCoefs = {2e-3, 7.0,     -2.8e-4, 9.0, -1.0e-7, -1.5e-3, 7.0,    -1.4e-4,
                                           9.0,  -8.7e-8, 1.2e-3,  7.0, -5.0e-5, 9.0,     -3.0e-8};

// Writes the coefficients as a coefficient file ("SCALEX1 value" lines, a
// comment first) and returns its path.
inline std::string writeCoefFile(const std::array<double, 15>& c, const std::string& tag) {
  const std::string path = testing::TempDir() + "rescale_coefs_" + std::to_string(getpid()) + "_" + tag + ".txt";
  std::ofstream out(path);
  out << "# gradient coefficients for the rescaling tests\n";
  const char axes[] = {'X', 'Y', 'Z'};
  out.precision(17);
  for (std::size_t i = 0; i < 15; ++i) out << "SCALE" << axes[i / 5] << (i % 5 + 1) << " " << c[i] << "\n";
  return path;
}

// One fixture header.
struct Hdr {
  const char* name;
  int version = 24;
  int order = 0;
  bool threeD = false;
  int slices = 4;
  int npasses = 1;
  int perPass = 4;
  int pass = UNSET;  // the requested pass of the parameters
  bool noCorrTables = false;
  bool rxRotations = true;  // option bit 1: the RX rotation table is filled
  bool oblique = false;     // locations tilted about the R axis
  int size = 12;
  int position = 1;  // patient position code (2: the RX rotations differ)
};

// The Maxwell coefficients the fixtures put in place of the header's.
inline std::vector<std::vector<double>> maxwellCoefs() {
  return {{1.5e-3, -2.0e-3, 4.0e-4, -3.0e-4, 9.0, 9.0, 5.0},
          {-1.0e-3, 2.5e-3, -6.0e-4, 2.0e-4, 9.0, 9.0, 5.0},
          {2.0e-3, 1.0e-3, 3.0e-4, 7.0e-4, 9.0, 9.0, 5.0}};
}

// Sets `rs` up from the fixture header; fails the test when assign refuses.
inline void setUp(ReconSupport& rs, const Hdr& h, const std::array<double, 15>& coefs = kCoefs) {
  reconfix::RawHdrBuilder b(h.version, h.order, h.slices);
  GERdbHdr& r = b.h.rdbHdr;
  const int n = h.size;
  r.frameSize(static_cast<std::uint16_t>(n));
  r.acqViews(static_cast<std::int16_t>(n + 1));
  r.phaseRes(static_cast<std::int16_t>(n));
  r.rhimsize(static_cast<std::int16_t>(n));
  r.fermiRadius(static_cast<float>(n / 2));
  GEMRImgData& m = b.h.mrImgData;
  m.dim_X(static_cast<float>(n));
  m.dim_Y(static_cast<float>(n));
  m.imatrix_X(static_cast<std::int16_t>(n));
  m.imatrix_Y(static_cast<std::int16_t>(n));
  if (h.threeD) r.acqFlags(std::int16_t{64});
  if (h.rxRotations) r.optionFlags(2);
  b.h.seriesData.patientPosition(h.position);
  if (h.oblique) {
    // Tilted by atan(3/4) about R: y' = (0.8 y - 0.6 z), z' = (0.6 y + 0.8 z).
    for (int i = 0; i < h.slices; ++i) {
      const float z = 5.0f * static_cast<float>(i);
      const auto tilt = [](float y, float zz) {
        return std::array<float, 2>{0.8f * y - 0.6f * zz, 0.6f * y + 0.8f * zz};
      };
      const auto t0 = tilt(120.0f, z), t2 = tilt(-120.0f, z);
      b.entry(i, {0, i + 1, {-120.0f, t0[0], t0[1]}, {120.0f, t0[0], t0[1]}, {-120.0f, t2[0], t2[1]}, 0, 0});
    }
  }
  if (h.npasses > 1) b.passes(h.npasses, h.perPass);
  ReconParams p;
  p.optionMask = 2;
  p.gwCoefFile = writeCoefFile(coefs, h.name);
  p.noCorrTables = h.noCorrTables;
  p.pass = h.pass;
  const reconfix::Outcome o = reconfix::runAssign(rs, p, b.bytes());
  ASSERT_EQ(o.result, 0) << o.err;
  A::state(rs).maxwellCoefs_ = maxwellCoefs();
}

// The magnet-frame position (cm) of pixel (row y, column x) of section s of
// a pass, from the corner, rotation, pixel sizes and centre offsets.
inline std::vector<double> pointPosition(const ReconSupport& rs, int pass, int s, int y, int x) {
  const ReconSupportState& st = A::state(rs);
  const int loc = rs.acqtblLoc(pass, s);
  const ReconSupport::Matrix3& R = st.rotTable_.at(loc);
  const std::vector<float>& corner = st.cornerList_.at(static_cast<std::size_t>(loc));
  std::vector<double> q(3);
  for (std::size_t k = 0; k < 3; ++k)
    q[k] = corner[k] / 10.0 + R[1][k] * st.gwYcentre_ + R[0][k] * st.gwXcentre_ + x * st.gwPixelX_ * R[0][k] +
           y * st.gwPixelY_ * R[1][k];
  return q;
}

// The MB matrix B of a point: the derivative matrix turned into the RX
// frame, row j divided by velocity encoding j.
inline ReconSupport::Matrix3 mbMatrix(const ReconSupport& rs, int pass, int s, int y, int x) {
  const ReconSupportState& st = A::state(rs);
  const std::vector<double> q = pointPosition(rs, pass, s, y, x);
  ReconSupport::Matrix3 G(3, std::vector<double>(3)), B(3, std::vector<double>(3, 0.0));
  double det = 0;
  rs.gradwarpJacobian(G, det, q[0], q[1], q[2]);
  const ReconSupport::Matrix3& RX = st.rxRotTable_.at(rs.acqtblLoc(pass, s));
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) {
      double a = 0;
      for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t l = 0; l < 3; ++l) a += RX[i][l] * G[l][k] * RX[j][k];
      B[j][i] = a / st.vencs_.at(j);
    }
  return B;
}

}  // namespace rescalefix
