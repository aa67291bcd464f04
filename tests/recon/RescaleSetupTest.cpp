// The rescaling set-up and the corrections on demand: grid, positions, slice
// rows, refusals and the state they leave, table sizes and dimension records,
// and every table point against the on-demand corrections of its plane.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "LuDecomp.h"
#include "RescaleFixture.h"

namespace {

using A = ReconSupportTestAccess;
using reconfix::stderrOf;
using rescalefix::Hdr;
using Dims = std::array<std::int64_t, 5>;
using M3 = ReconSupport::Matrix3;

const std::string kSetup = "ReconSupport::rescaleSetup: ";
const std::string kGen = "ReconSupport::genRescaleCorrections: ";
const std::vector<float> kVencs{1.5f, 2.0f, 2.5f};

// Handled passes, slots, rows and columns of a fixture header.
struct Grid {
  int P, S, Ny, Nx;
};
Grid gridOf(const Hdr& h) {
  return {h.pass == UNSET ? h.npasses : 1, h.slices / h.npasses + (h.slices % h.npasses != 0 ? 1 : 0), h.size, h.size};
}
Dims dimsOf(std::int64_t V, const Grid& g) {
  return {V * g.P * g.S * g.Ny * g.Nx, V * g.S * g.Ny * g.Nx, V * g.Ny * g.Nx, V * g.Nx, V};
}

// What a call wrote on both streams.
struct Io {
  int result;
  std::string out, err;
};
Io setUpCall(ReconSupport& rs, int doWhat, const std::vector<float>& vencs, int noZShift = 0, int singleSet = 0) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int r = rs.rescaleSetup(doWhat, noZShift, singleSet, vencs);
  const std::string err = testing::internal::GetCapturedStderr();
  return {r, testing::internal::GetCapturedStdout(), err};
}
std::vector<double> gen(const ReconSupport& rs, int fixedDim, int index, int pass, int doWhat, int procFlag,
                        std::string* err = nullptr) {
  std::vector<double> v;
  const std::string e = stderrOf([&] { v = rs.genRescaleCorrections(fixedDim, index, pass, doWhat, procFlag); });
  if (err != nullptr)
    *err = e;
  else
    EXPECT_EQ(e, "") << "doWhat " << doWhat;
  return v;
}

std::size_t at(const Dims& d, int p, int s, int y, int x) {
  return static_cast<std::size_t>(p * d[1] + s * d[2] + y * d[3] + x * d[4]);
}

// The slices of handled pass p.
int sliceCount(const ReconSupport& rs, int p) { return rs.passSlicesPushed().at(static_cast<std::size_t>(p)); }

// Every point of every requested table equals the on-demand value of its
// plane; slots beyond a pass's slices hold 0.
void expectTablesMatchOnDemand(ReconSupport& rs, int doWhat) {
  const ReconSupportState& st = A::state(rs);
  const int P = st.rsNumPasses_, S = st.slicesPerPass_, Ny = st.rsNy_, Nx = st.rsNx_;
  const bool gw = (doWhat & 2) != 0, mx = (doWhat & 16) != 0, diag = (doWhat & 4) != 0;
  const bool full = !diag && (doWhat & 8) != 0;
  const std::size_t mbW = (doWhat & 8) != 0 ? 9 : 3;
  int code = (mx ? 4 : 0) + (diag ? 8 : full ? 16 : 0);
  const std::size_t K = (mx ? 3 : 0) + (diag ? 3 : full ? 9 : 0), off = mx ? 3 : 0;
  const std::vector<double>& mbTable = A::kept(rs).mbCorrTable_;
  for (int p = 0; p < P; ++p)
    for (int s = 0; s < S; ++s) {
      SCOPED_TRACE("pass " + std::to_string(p) + ", slice " + std::to_string(s));
      const bool used = s < sliceCount(rs, p);
      std::vector<std::vector<double>> warp;
      std::vector<double> jac, flow;
      if (used) {
        if (gw) {
          for (int c = 0; c < 3; ++c) warp.push_back(gen(rs, 0, s, p, 1, 2 - c));
          jac = gen(rs, 0, s, p, 2, UNSET);
        }
        if (code != 0) flow = gen(rs, 0, s, p, code, UNSET);
      }
      for (int y = 0; y < Ny; ++y)
        for (int x = 0; x < Nx; ++x) {
          const std::size_t q = static_cast<std::size_t>(y * Nx + x);
          if (gw) {
            const std::size_t b = at(st.gwCorrDims_, p, s, y, x);
            for (std::size_t c = 0; c < 3; ++c)
              ASSERT_EQ(st.gwCorrTable_[b + c], used ? warp[c][q] : 0.0) << "warp " << c << " at " << y << "," << x;
            ASSERT_EQ(st.gwCorrTable_[b + 3], used ? jac[q] : 0.0) << "Jacobian at " << y << "," << x;
          }
          if (mx) {
            const std::size_t b = at(st.maxwellCorrDims_, p, s, y, x);
            for (std::size_t m = 0; m < 3; ++m)
              ASSERT_EQ(st.maxwellCorrTable_[b + m], used ? flow[q * K + m] : 0.0) << "Maxwell at " << y << "," << x;
          }
          if (diag || full) {
            const std::size_t b = at(st.mbCorrDims_, p, s, y, x);
            const std::size_t n = diag ? 3 : 9;
            for (std::size_t m = 0; m < mbW; ++m)
              ASSERT_EQ(mbTable[b + m], used && m < n ? flow[q * K + off + m] : 0.0)
                  << "MB " << m << " at " << y << "," << x;
          }
        }
    }
}

// The point (slice s of handled pass p, row y, column x) computed step by
// step with the public evaluators: warped positions, Jacobian,
// Maxwell terms and the MB matrix B.
struct Expected {
  std::vector<double> w;
  double det;
  std::vector<double> maxwell;
  M3 B;
};
Expected fromFormulas(const ReconSupport& rs, int pass, int s, int y, int x) {
  const ReconSupportState& st = A::state(rs);
  const int loc = rs.acqtblLoc(pass, s);
  const M3& R = st.rotTable_.at(loc);
  const std::vector<float>& corner = st.cornerList_.at(static_cast<std::size_t>(loc));
  const double o[3] = {x * st.gwPixelX_, y * st.gwPixelY_, 0.0};
  std::vector<double> q(3);
  for (std::size_t k = 0; k < 3; ++k)
    q[k] = corner[k] / 10.0 + R[1][k] * st.gwYcentre_ + R[0][k] * st.gwXcentre_ + o[0] * R[0][k] + o[1] * R[1][k];
  Expected e;
  M3 G(3, std::vector<double>(3));
  rs.gradwarpJacobian(G, e.det, q[0], q[1], q[2]);
  std::vector<double> D(3);
  rs.gradwarpShift(D, q[0], q[1], q[2]);
  e.w.assign(3, 0.0);
  for (std::size_t i = 0; i < 3; ++i) {
    e.w[i] = o[i];
    for (std::size_t j = 0; j < 3; ++j) e.w[i] += D[j] * R[i][j];
  }
  const double dz = e.w[2];
  e.w[0] /= st.gwPixelX_;
  e.w[1] /= st.gwPixelY_;
  e.w[2] = dz / (st.passSliceDir_.at(0) * st.gwSliceGap_) + loc % rs.passSliceCount(pass);
  if (st.rsNoZShift_ == 0)
    for (std::size_t k = 0; k < 3; ++k) q[k] += dz * R[2][k];
  std::vector<double> mq(3), mr(3);
  e.maxwell.assign(3, 0.0);
  rs.maxwellTerms(e.maxwell, mq, mr, q[0], q[1], q[2]);
  const M3& RX = st.rxRotTable_.count(loc) != 0 ? st.rxRotTable_.at(loc) : R;
  e.B.assign(3, std::vector<double>(3, 0.0));
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) {
      double a = 0;
      for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t l = 0; l < 3; ++l) a += RX[i][l] * G[l][k] * RX[j][k];
      e.B[j][i] = a / st.vencs_.at(j);
    }
  return e;
}

// ---- tables of fixture headers --------------------------------------------------------------

class RescaleTables : public testing::TestWithParam<Hdr> {};

TEST_P(RescaleTables, SizesRecordsPositionsAndSliceRows) {
  ReconSupport rs;
  rescalefix::setUp(rs, GetParam());
  const Grid g = gridOf(GetParam());
  // The three per-pass counts agree for a valid header.
  for (int p = 0; p < GetParam().npasses; ++p) {
    EXPECT_EQ(rs.passSlices(p), rs.passSliceCount(p));
    EXPECT_EQ(rs.passSlicesPushed().at(static_cast<std::size_t>(p)), rs.passSliceCount(p));
  }
  const Io io = setUpCall(rs, 2 | 4 | 16, kVencs);
  ASSERT_EQ(io.result, 0) << io.err;
  EXPECT_EQ(io.err, "");
  EXPECT_EQ(io.out, "");
  const ReconSupportState& st = A::state(rs);
  EXPECT_TRUE(st.rescaleReady_);
  EXPECT_EQ(st.rsDoWhat_, 2 | 4 | 16);
  EXPECT_EQ(st.rsNumPasses_, g.P);
  EXPECT_EQ(st.rsNy_, g.Ny);
  EXPECT_EQ(st.rsNx_, g.Nx);
  EXPECT_EQ(st.rsStrides_, (std::array<int, 3>{g.Ny * g.Nx, g.Nx, 1}));
  EXPECT_EQ(st.gwCorrDims_, dimsOf(4, g));
  EXPECT_EQ(st.mbCorrDims_, dimsOf(3, g));
  EXPECT_EQ(st.maxwellCorrDims_, dimsOf(3, g));
  EXPECT_EQ(static_cast<std::int64_t>(st.gwCorrTable_.size()), dimsOf(4, g)[0]);
  EXPECT_EQ(static_cast<std::int64_t>(A::kept(rs).mbCorrTable_.size()), dimsOf(3, g)[0]);
  EXPECT_EQ(static_cast<std::int64_t>(st.maxwellCorrTable_.size()), dimsOf(3, g)[0]);
  EXPECT_EQ(st.maxwellMix_, 0.0);
  EXPECT_EQ(st.maxwellSplit_, 0.5);
  EXPECT_EQ(st.rsNoZShift_, 0);
  EXPECT_EQ(st.rsNumFlowDirs_, 3);
  // No scale: the positions are the indices.
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(A::kept(rs).rsXCoords_.at(i), static_cast<double>(i));
    EXPECT_EQ(A::kept(rs).rsYCoords_.at(i), static_cast<double>(i));
  }
  ASSERT_EQ(A::kept(rs).rsSliceCoords_.size(), static_cast<std::size_t>(g.P));
  for (int p = 0; p < g.P; ++p) {
    const int pass = GetParam().pass == UNSET ? p : GetParam().pass;
    const std::vector<double>& row = A::kept(rs).rsSliceCoords_[static_cast<std::size_t>(p)];
    ASSERT_EQ(static_cast<int>(row.size()), rs.passSliceCount(pass));
    for (std::size_t k = 0; k < row.size(); ++k) EXPECT_EQ(row[k], static_cast<double>(k));
  }
  // The Maxwell matrices of the coefficient rows.
  const std::vector<std::vector<double>> c = rescalefix::maxwellCoefs();
  ASSERT_EQ(st.maxwellMatrices_.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(st.maxwellMatrices_[i], (M3{{c[i][0] * 0.5, c[i][6], -c[i][2]},
                                          {c[i][6], c[i][0] * 0.5, -c[i][3]},
                                          {-c[i][2], -c[i][3], c[i][1] * 4.0}}));
}

TEST_P(RescaleTables, EveryPointEqualsTheOnDemandCorrections) {
  for (int doWhat : {2 | 4 | 16, 8 | 16, 4 | 8, 2}) {
    SCOPED_TRACE("request " + std::to_string(doWhat));
    ReconSupport rs;
    rescalefix::setUp(rs, GetParam());
    const Io io = setUpCall(rs, doWhat, kVencs);
    ASSERT_EQ(io.result, 0) << io.err;
    if (GetParam().pass == UNSET) expectTablesMatchOnDemand(rs, doWhat);
    if ((doWhat & 8) != 0) {
      EXPECT_EQ(A::state(rs).mbCorrDims_, dimsOf(9, gridOf(GetParam())));
    }
  }
}

TEST_P(RescaleTables, PointsFollowTheFormulas) {
  ReconSupport rs, full;
  rescalefix::setUp(rs, GetParam());
  rescalefix::setUp(full, GetParam());
  ASSERT_EQ(setUpCall(rs, 2 | 4 | 16, kVencs).result, 0);
  ASSERT_EQ(setUpCall(full, 8, kVencs).result, 0);
  const ReconSupportState& st = A::state(rs);
  const int pass = GetParam().pass == UNSET ? 0 : GetParam().pass;
  for (const auto& [s, y, x] : {std::array<int, 3>{0, 0, 0}, {1, 5, 7}, {2, 11, 3}}) {
    SCOPED_TRACE(std::to_string(s) + " " + std::to_string(y) + " " + std::to_string(x));
    const Expected e = fromFormulas(rs, pass, s, y, x);
    const std::size_t b = at(st.gwCorrDims_, 0, s, y, x);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(st.gwCorrTable_[b + c], e.w[c], 1e-9) << c;
    EXPECT_NEAR(st.gwCorrTable_[b + 3], e.det, 1e-12);
    const std::size_t m = at(st.maxwellCorrDims_, 0, s, y, x);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(st.maxwellCorrTable_[m + c], e.maxwell[c], 1e-12) << c;
    const std::size_t d = at(st.mbCorrDims_, 0, s, y, x);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(A::kept(rs).mbCorrTable_[d + c], 1.0 / e.B[c][c], 1e-12) << c;
    // The full form holds B's inverse: B times it is the identity.
    const std::size_t f = at(A::state(full).mbCorrDims_, 0, s, y, x);
    const std::vector<double>& inv = A::kept(full).mbCorrTable_;
    const Expected ef = fromFormulas(full, pass, s, y, x);
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) {
        double sum = 0;
        for (std::size_t k = 0; k < 3; ++k) sum += ef.B[i][k] * inv[f + 3 * k + j];
        EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12) << i << j;
      }
  }
  // The displacement is visible: the tables are not the plain grid.
  EXPECT_GT(std::fabs(st.gwCorrTable_[at(st.gwCorrDims_, 0, 1, 11, 11)] - 11.0), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Headers, RescaleTables,
                         testing::Values(Hdr{"Axial2D_v24_le", 24, 0}, Hdr{"Axial2D_v24_be", 24, 1},
                                         Hdr{"Axial2D_v8_le", 8, 0}, Hdr{"Axial2D_v8_be", 8, 1},
                                         Hdr{"Oblique3D_v24_be", 24, 1, true, 4, 1, 4, UNSET, false, true, true, 12, 2},
                                         Hdr{"Oblique3D_v8_le", 8, 0, true, 4, 1, 4, UNSET, false, true, true, 12, 2},
                                         Hdr{"TwoPasses2D_v24_le", 24, 0, false, 6, 2, 3},
                                         Hdr{"TwoPasses3D_v8_be", 8, 1, true, 7, 2, 4},
                                         Hdr{"RequestedPass2D_v24_be", 24, 1, false, 6, 2, 3, 1},
                                         Hdr{"RequestedPass3D_v8_le", 8, 0, true, 7, 2, 4, 1}),
                         [](const testing::TestParamInfo<Hdr>& i) { return std::string(i.param.name); });

// ---- particular requests ---------------------------------------------------------------------

TEST(RescaleSetupRequests, BothMbBitsKeepNineSlotsAndFillTheDiagonal) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"both", 24, 0, false, 4, 1, 4, UNSET, false, true, true, 12, 2});
  ASSERT_EQ(setUpCall(rs, 4 | 8, kVencs).result, 0);
  EXPECT_EQ(A::state(rs).mbCorrDims_, dimsOf(9, {1, 4, 12, 12}));
  const std::vector<double> diag = gen(rs, 0, 2, 0, 8, UNSET);
  const std::size_t b = at(A::state(rs).mbCorrDims_, 0, 2, 4, 9);
  for (std::size_t m = 0; m < 9; ++m)
    EXPECT_EQ(A::kept(rs).mbCorrTable_[b + m], m < 3 ? diag[(4 * 12 + 9) * 3 + m] : 0.0) << m;
}

TEST(RescaleSetupRequests, RequestedPassCoversThatPassAtIndexZero) {
  for (const Hdr& h : {Hdr{"reqpass2d", 24, 1, false, 6, 2, 3, 1}, Hdr{"reqpass3d", 8, 0, true, 7, 2, 4, 1}}) {
    SCOPED_TRACE(h.name);
    ReconSupport one, all;
    rescalefix::setUp(one, h);
    Hdr allPasses = h;
    allPasses.pass = UNSET;
    rescalefix::setUp(all, allPasses);
    ASSERT_EQ(setUpCall(one, 2 | 4 | 16, kVencs).result, 0);
    ASSERT_EQ(setUpCall(all, 2 | 4 | 16, kVencs).result, 0);
    const ReconSupportState &a = A::state(one), &b = A::state(all);
    ASSERT_EQ(a.rsNumPasses_, 1);
    ASSERT_EQ(A::kept(one).rsSliceCoords_.size(), 1u);
    EXPECT_EQ(A::kept(one).rsSliceCoords_[0], A::kept(all).rsSliceCoords_[1]);
    // Pass 1's geometry and slice count at index 0; every pass here runs
    // in direction +1, so the slice sign of index 0 is that of pass 1.
    const int n = all.passSliceCount(1);
    for (int s = 0; s < a.slicesPerPass_; ++s)
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
          const std::size_t i = at(a.gwCorrDims_, 0, s, y, x), j = at(b.gwCorrDims_, 1, s, y, x);
          for (std::size_t c = 0; c < 4; ++c) ASSERT_EQ(a.gwCorrTable_[i + c], s < n ? b.gwCorrTable_[j + c] : 0.0);
          const std::size_t k = at(a.maxwellCorrDims_, 0, s, y, x), l = at(b.maxwellCorrDims_, 1, s, y, x);
          for (std::size_t c = 0; c < 3; ++c)
            ASSERT_EQ(a.maxwellCorrTable_[k + c], s < n ? b.maxwellCorrTable_[l + c] : 0.0);
        }
    // On demand the pass argument is not read: pass 0's geometry.
    EXPECT_EQ(gen(one, 0, 1, 1, 2, UNSET), gen(all, 0, 1, 0, 2, UNSET));
    EXPECT_EQ(gen(one, 0, 1, 0, 20, UNSET), gen(all, 0, 1, 0, 20, UNSET));
  }
}

// The slice value of the warp table divides the through-plane displacement
// by the slice sign of the handled-pass index (not of the pass itself) times
// the slice gap, and adds the location modulo the pass's slice count.
TEST(RescaleSetupRequests, SliceSignIsReadAtTheHandledPassIndex) {
  struct Case {
    const char* name;
    int reqPass;
    std::vector<int> dirs;  // slice sign per pass
    int handled, pass;      // handled-pass index and the pass it covers
    int sign;               // the sign that applies
  };
  for (const Case& c : {Case{"one pass set up", 1, {-1, 1}, 0, 1, -1}, Case{"all passes, pass 1", UNSET, {1, -1}, 1, 1, -1},
                        Case{"all passes, pass 0", UNSET, {1, -1}, 0, 0, 1}}) {
    SCOPED_TRACE(c.name);
    ReconSupport rs;
    rescalefix::setUp(rs, Hdr{"slicesign", 24, 1, false, 6, 2, 3, c.reqPass});
    A::state(rs).passSliceDir_ = c.dirs;
    ASSERT_EQ(setUpCall(rs, 2, {}).result, 0);
    const ReconSupportState& st = A::state(rs);
    ASSERT_NE(st.gwSliceGap_, 0.0);
    int moved = 0;  // points off the magnet's centre plane, where the sign shows
    for (int s = 0; s < 3; ++s)
      for (const auto& yx : {std::array<int, 2>{0, 0}, {5, 7}, {11, 2}}) {
        const int y = yx[0], x = yx[1];
        const int loc = rs.acqtblLoc(c.pass, s);
        const std::vector<double> q = rescalefix::pointPosition(rs, c.pass, s, y, x);
        std::vector<double> D(3);
        rs.gradwarpShift(D, q[0], q[1], q[2]);
        const M3& R = st.rotTable_.at(loc);
        const double dz = D[0] * R[2][0] + D[1] * R[2][1] + D[2] * R[2][2];
        if (std::fabs(dz / st.gwSliceGap_) > 1e-6) ++moved;
        const double want = dz / (c.sign * st.gwSliceGap_) + loc % rs.passSliceCount(c.pass);
        EXPECT_NEAR(st.gwCorrTable_[at(st.gwCorrDims_, c.handled, s, y, x) + 2], want, 1e-12 * (1 + std::fabs(want)))
            << s << " " << y << " " << x;
      }
    EXPECT_GT(moved, 3);
    if (c.reqPass == UNSET) expectTablesMatchOnDemand(rs, 2);
  }
}

TEST(RescaleSetupRequests, OneMaxwellSet) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"oneset"});
  ASSERT_EQ(setUpCall(rs, 16, {}, 0, 1).result, 0);
  const ReconSupportState& st = A::state(rs);
  EXPECT_EQ(st.rsNumFlowDirs_, 1);
  ASSERT_EQ(st.maxwellMatrices_.size(), 1u);
  const std::vector<double> c = rescalefix::maxwellCoefs()[0];
  EXPECT_EQ(st.maxwellMatrices_[0],
            (M3{{c[0] * 0.5, c[6], -c[2]}, {c[6], c[0] * 0.5, -c[3]}, {-c[2], -c[3], c[1] * 4.0}}));
  for (std::size_t b = 0; b < st.maxwellCorrTable_.size(); b += 3) {
    ASSERT_EQ(st.maxwellCorrTable_[b + 1], st.maxwellCorrTable_[b]);
    ASSERT_EQ(st.maxwellCorrTable_[b + 2], st.maxwellCorrTable_[b]);
  }
  // Request 16 alone on 2-D data sizes no gradient-warp table.
  EXPECT_TRUE(st.gwCorrTable_.empty());
  EXPECT_NE(st.maxwellCorrTable_[at(st.maxwellCorrDims_, 0, 1, 3, 3)], 0.0);
}

TEST(RescaleSetupRequests, MaxwellPositionsWithAndWithoutTheThroughPlaneShift) {
  struct Case {
    const char* name;
    bool threeD;
    int noZShift;
    int kept;  // rsNoZShift after the set-up
  };
  for (const Case& c : {Case{"3-D shifted", true, 0, 0}, Case{"3-D unshifted", true, 1, 1},
                        Case{"2-D ignores noZShift", false, 1, 0}}) {
    SCOPED_TRACE(c.name);
    ReconSupport rs;
    rescalefix::setUp(rs, Hdr{"zshift", 24, 0, c.threeD, 4, 1, 4, UNSET, false, true, true});
    ASSERT_EQ(setUpCall(rs, 16, {}, c.noZShift).result, 0);
    const ReconSupportState& st = A::state(rs);
    EXPECT_EQ(st.rsNoZShift_, c.kept);
    // Expected with the nominal position, moved along the normal unless kept.
    const M3& R = st.rotTable_.at(2);
    const std::vector<float>& corner = st.cornerList_.at(2);
    const int y = 7, x = 2;
    std::vector<double> q(3), D(3);
    for (std::size_t k = 0; k < 3; ++k)
      q[k] = corner[k] / 10.0 + R[1][k] * st.gwYcentre_ + R[0][k] * st.gwXcentre_ + x * st.gwPixelX_ * R[0][k] +
             y * st.gwPixelY_ * R[1][k];
    if (c.kept == 0) {
      rs.gradwarpShift(D, q[0], q[1], q[2]);
      double dz = 0;
      for (std::size_t j = 0; j < 3; ++j) dz += D[j] * R[2][j];
      for (std::size_t k = 0; k < 3; ++k) q[k] += dz * R[2][k];
    }
    std::vector<double> want(3), mq(3), mr(3);
    rs.maxwellTerms(want, mq, mr, q[0], q[1], q[2]);
    const std::size_t b = at(st.maxwellCorrDims_, 0, 2, y, x);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(st.maxwellCorrTable_[b + i], want[i], 1e-15) << i;
  }
}

TEST(RescaleSetupRequests, NoMaxwellRequestGivesZeroTermsOnDemand) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"nomaxwell"});
  ASSERT_EQ(setUpCall(rs, 2, {}).result, 0);
  for (double v : gen(rs, 0, 1, 0, 4, UNSET)) ASSERT_EQ(v, 0.0);
}

TEST(RescaleSetupRequests, ALaterSetUpReplacesOnlyTheTablesItRequests) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"later"});
  ASSERT_EQ(setUpCall(rs, 2, {}).result, 0);
  const std::vector<double> warp = A::state(rs).gwCorrTable_;
  ASSERT_EQ(setUpCall(rs, 16, {}).result, 0);
  EXPECT_EQ(A::state(rs).gwCorrTable_, warp);
  EXPECT_EQ(A::state(rs).rsDoWhat_, 16);
  EXPECT_FALSE(A::state(rs).maxwellCorrTable_.empty());
}

TEST(RescaleSetupRequests, NoCorrectionTables) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"notables", 24, 0, false, 4, 1, 4, UNSET, true});
  const Io io = setUpCall(rs, 2 | 4 | 16, kVencs);
  EXPECT_EQ(io.result, 0);
  const ReconSupportState& st = A::state(rs);
  EXPECT_TRUE(st.rescaleReady_);
  EXPECT_TRUE(st.gwCorrTable_.empty());
  EXPECT_TRUE(st.maxwellCorrTable_.empty());
  EXPECT_TRUE(A::kept(rs).mbCorrTable_.empty());
  EXPECT_EQ(st.gwCorrDims_, dimsOf(4, {1, 4, 12, 12}));
  EXPECT_EQ(gen(rs, 0, 0, 0, 12, UNSET).size(), 144u * 6u);
}

TEST(RescaleSetupRequests, EmptyRequestsUpdateTheGridOnly) {
  for (int doWhat : {0, 1}) {
    ReconSupport rs;
    rescalefix::setUp(rs, Hdr{"empty"});
    const Io io = setUpCall(rs, doWhat, {0.0f, 2.0f});
    EXPECT_EQ(io.result, 0);
    EXPECT_EQ(io.err, "");
    const ReconSupportState& st = A::state(rs);
    EXPECT_FALSE(st.rescaleReady_);
    EXPECT_EQ(st.rsDoWhat_, 0);
    EXPECT_EQ(st.vencs_, (std::vector<float>{0.0f, 2.0f}));
    EXPECT_EQ(st.rsNx_, 12);
    EXPECT_EQ(A::kept(rs).rsXCoords_.size(), 12u);
    EXPECT_EQ(A::kept(rs).rsSliceCoords_.size(), 1u);
    EXPECT_TRUE(st.gwCorrTable_.empty());
    EXPECT_TRUE(st.maxwellMatrices_.empty());
  }
}

TEST(RescaleSetupRequests, ScaledPositions) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"scaled"});
  GERdbHdr& rdb = rs.rawHdr().rdbHdr;
  rdb.freq_scale(0.5f);
  rdb.phase_scale(1.25f);
  A::state(rs).scaleFlags_ = 3;
  A::state(rs).keepDoubled_ = 1;
  ASSERT_EQ(setUpCall(rs, 0, {}).result, 0);
  // About half the gradient-warp size (12): i.fs + 6 (1 - fs); rows with
  // the doubled size kept: i.ps + 2 . 6 (1 - ps).
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_DOUBLE_EQ(A::kept(rs).rsXCoords_[i], 0.5 * i + 3.0);
    EXPECT_DOUBLE_EQ(A::kept(rs).rsYCoords_[i], 1.25 * i - 3.0);
  }
}

TEST(RescaleSetupRequests, ASecondSetUpOnAnotherHeader) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"first", 24, 0, false, 6, 1, 6});
  ASSERT_EQ(setUpCall(rs, 2 | 16, kVencs).result, 0);
  ASSERT_EQ(setUpCall(rs, 2, {}).result, 0);
  EXPECT_EQ(A::kept(rs).rsSliceCoords_.size(), 1u);
  EXPECT_EQ(A::kept(rs).rsSliceCoords_[0].size(), 6u);

  const Hdr second{"second", 8, 1, true, 7, 2, 4};
  rescalefix::setUp(rs, second);
  const ReconSupportState& st = A::state(rs);
  EXPECT_FALSE(st.rescaleReady_);
  EXPECT_TRUE(st.vencs_.empty());
  ASSERT_EQ(setUpCall(rs, 2 | 4 | 16, kVencs).result, 0);
  EXPECT_EQ(st.vencs_, kVencs);
  // Exactly one row per pass of the new header.
  ASSERT_EQ(A::kept(rs).rsSliceCoords_.size(), 2u);
  EXPECT_EQ(A::kept(rs).rsSliceCoords_[0].size(), 4u);
  EXPECT_EQ(A::kept(rs).rsSliceCoords_[1].size(), 3u);
  EXPECT_EQ(st.gwCorrDims_, dimsOf(4, gridOf(second)));
  expectTablesMatchOnDemand(rs, 2 | 4 | 16);
}

// ---- refusals -----------------------------------------------------------------------------------

struct Refusal {
  const char* name;
  int doWhat;
  std::vector<float> vencs;
  std::string err;
  int damage = 0;  // 1: no rotations, 2: no corners, 3: no RX rotations
};

class RescaleSetupRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(RescaleSetupRefusals, RefusedWithTheStateOfTheFirstSteps) {
  const Refusal& c = GetParam();
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{c.name, 24, 0, false, 4, 1, 4, UNSET, false, c.damage != 3});
  ReconSupportState& st = A::state(rs);
  if (c.damage == 1) st.rotTable_.clear();
  if (c.damage == 2) st.cornerList_.clear();
  const Io io = setUpCall(rs, c.doWhat, c.vencs);
  EXPECT_EQ(io.result, 1);
  EXPECT_EQ(io.err, c.err);
  EXPECT_EQ(io.out, "");
  // Steps 1 to 7 took effect; nothing after them.
  EXPECT_EQ(st.vencs_, c.vencs);
  EXPECT_EQ(st.rsNx_, 12);
  EXPECT_EQ(st.gwCorrDims_, dimsOf(4, {1, 4, 12, 12}));
  EXPECT_EQ(A::kept(rs).rsSliceCoords_.size(), 1u);
  EXPECT_FALSE(st.rescaleReady_);
  EXPECT_EQ(st.rsDoWhat_, 0);
  EXPECT_TRUE(st.maxwellMatrices_.empty());
  EXPECT_EQ(st.maxwellSplit_, 0.0);
  EXPECT_TRUE(st.gwCorrTable_.empty());
  EXPECT_TRUE(st.maxwellCorrTable_.empty());
  EXPECT_TRUE(A::kept(rs).mbCorrTable_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RescaleSetupRefusals,
    testing::Values(
        Refusal{"ZeroVenc", 4, {1.5f, 0.0f, 1.5f}, kSetup + "venc[1] is 0!\n"},
        Refusal{"ZeroVencFull", 8 | 2, {0.0f, 1.0f, 1.0f}, kSetup + "venc[0] is 0!\n"},
        Refusal{"FullWithTwo",
                8,
                {1.0f, 2.0f},
                kSetup + "3 vencs are needed for a full MB correction\n" + kSetup + "only 2 were provided\n"},
        Refusal{"DiagonalWithTwo", 4 | 16, {1.0f, 2.0f}, kSetup + "3 vencs are needed for an MB correction\n"},
        Refusal{"NoRotations",
                2,
                {},
                kSetup + "Can't find entry 0 in the rotation matrix table, nor entry 0 to use instead, leaving...\n",
                1},
        Refusal{"NoCorners", 16, {}, kSetup + "Can't find the corner of entry 0, leaving...\n", 2},
        Refusal{"NoRxRotations",
                4,
                {1.0f, 2.0f, 3.0f},
                kSetup + "Can't find entry 0 in the RX rotation matrix table, nor entry 0 to use instead, leaving...\n",
                3}),
    [](const testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

TEST(RescaleSetupRefusalsMore, HeldEncodingsAccumulateOverCalls) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"accumulate"});
  ASSERT_EQ(setUpCall(rs, 8, kVencs).result, 0);
  const Io io = setUpCall(rs, 8, kVencs);
  EXPECT_EQ(io.result, 1);
  EXPECT_EQ(io.err, kSetup + "3 vencs are needed for a full MB correction\n" + kSetup + "only 3 were provided\n");
  EXPECT_EQ(A::state(rs).vencs_.size(), 6u);
  EXPECT_TRUE(A::state(rs).rescaleReady_);  // from the first call
}

TEST(RescaleSetupRefusalsMore, TablesBeyondMemoryAreRefused) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"huge"});
  // Element counts beyond the 64-bit range (the positions stay small).
  rs.rawHdr().rdbHdr.npasses(std::int16_t{32767});
  A::state(rs).slicesPerPass_ = 1 << 30;
  A::state(rs).phaseSize_ = 1 << 16;
  const Io io = setUpCall(rs, 2, {});
  EXPECT_EQ(io.result, 1);
  EXPECT_EQ(io.err, kSetup + "Not enough memory for the correction tables\n");
  EXPECT_FALSE(A::state(rs).rescaleReady_);
  EXPECT_EQ(A::state(rs).rsDoWhat_, 0);
  EXPECT_TRUE(A::state(rs).gwCorrTable_.empty());
  EXPECT_EQ(A::state(rs).gwCorrDims_[0], std::numeric_limits<std::int64_t>::max());
}

TEST(RescaleSetupRefusalsMore, AMissingLocationUsesEntryZero) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"entry0", 24, 0, false, 4, 1, 4, UNSET, false, true, true, 12, 2});
  A::dropRotation(rs, 2);
  A::state(rs).rxRotTable_.erase(3);
  const Io io = setUpCall(rs, 2 | 4 | 16, kVencs);
  ASSERT_EQ(io.result, 0);
  EXPECT_EQ(io.err, kSetup + "Can't find entry 2 in the rotation matrix table. Will use 0\n" + kSetup +
                        "Can't find entry 3 in the RX rotation matrix table. Will use 0\n");
  // Slice 2 takes entry 0's rotation and corner: its Jacobian and Maxwell
  // terms are slice 0's.
  const ReconSupportState& st = A::state(rs);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      ASSERT_EQ(st.gwCorrTable_[at(st.gwCorrDims_, 0, 2, y, x) + 3],
                st.gwCorrTable_[at(st.gwCorrDims_, 0, 0, y, x) + 3]);
      for (std::size_t m = 0; m < 3; ++m)
        ASSERT_EQ(st.maxwellCorrTable_[at(st.maxwellCorrDims_, 0, 2, y, x) + m],
                  st.maxwellCorrTable_[at(st.maxwellCorrDims_, 0, 0, y, x) + m]);
    }
  std::string err;
  const std::vector<double> v = gen(rs, 0, 2, 0, 20, UNSET, &err);
  EXPECT_EQ(err, kGen + "Can't find entry 2 in the rotation matrix table. Will use 0\n");
  EXPECT_EQ(v.size(), 144u * 12u);
  gen(rs, 0, 3, 0, 8, UNSET, &err);
  EXPECT_EQ(err, kGen + "Can't find entry 3 in the RX rotation matrix table. Will use 0\n");
}

// The first point of slice 0 of an axial fixture whose X1 = -1 makes the
// derivative's first column, and so B's first row, zero. (A coefficient
// file cannot give -1: it reads as missing.)
TEST(RescaleSetupRefusalsMore, ASingularFullMatrixIsTracedOncePerCallAndGivesTheIdentity) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"singular"}, {});
  A::state(rs).gwCoefs_[0] = -1.0;
  const std::vector<float> vencs{2.0f, 4.0f, 5.0f};
  const Io io = setUpCall(rs, 8, vencs);
  ASSERT_EQ(io.result, 0);
  EXPECT_EQ(io.err, "");
  // The trace, its rows computed with the public evaluators.
  const ReconSupportState& st = A::state(rs);
  const std::vector<float>& c = st.cornerList_.at(0);
  const double q[3] = {c[0] / 10.0 + st.gwXcentre_, c[1] / 10.0 + st.gwYcentre_, c[2] / 10.0};
  M3 G(3, std::vector<double>(3));
  double det = 0;
  rs.gradwarpJacobian(G, det, q[0], q[1], q[2]);
  const M3& RX = st.rxRotTable_.at(0);
  M3 Am(3, std::vector<double>(3, 0.0)), B(3, std::vector<double>(3));
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) {
      for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t l = 0; l < 3; ++l) Am[i][j] += RX[i][l] * G[l][k] * RX[j][k];
      B[j][i] = Am[i][j] / vencs[j];
    }
  std::ostringstream want;
  const auto rows = [&](const M3& m) {
    for (const std::vector<double>& r : m) want << r[0] << ", " << r[1] << ", " << r[2] << "\n";
  };
  want << "Matrix was singular at (sl, vi, fr) = (0, 0, 0)\nlam = \n";
  rows(G);
  want << "rxrot = \n";
  rows(RX);
  want << "lami = \n";
  rows(Am);
  want << "lamf = \n";
  rows(B);
  EXPECT_EQ(io.out, want.str());
  EXPECT_NE(want.str().find("0.25"), std::string::npos);
  // The identity at every point.
  for (std::size_t b = 0; b < A::kept(rs).mbCorrTable_.size(); b += 9)
    for (std::size_t m = 0; m < 9; ++m) ASSERT_EQ(A::kept(rs).mbCorrTable_[b + m], m % 4 == 0 ? 1.0 : 0.0);
  // On demand: a message at every point, and the identity.
  std::string err;
  const std::vector<double> v = gen(rs, 0, 1, 0, 16, UNSET, &err);
  std::string lines;
  for (int i = 0; i < 144; ++i) lines += kGen + "MB matrix is singular!\n";
  EXPECT_EQ(err, lines);
  for (std::size_t m = 0; m < v.size(); ++m) ASSERT_EQ(v[m], m % 9 % 4 == 0 ? 1.0 : 0.0);
}

// ---- corrections on demand -----------------------------------------------------------------------

struct GenRefusal {
  const char* name;
  int fixedDim, fixedIndex, doWhat, procFlag;
  std::string err;
};

TEST(RescaleOnDemand, RefusalsGiveAnEmptyResult) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"genrefusals"});
  std::string err;
  EXPECT_TRUE(gen(rs, 0, 0, 0, 0, UNSET, &err).empty());
  EXPECT_EQ(err, "");
  EXPECT_TRUE(gen(rs, 0, 0, 0, 2, UNSET, &err).empty());
  EXPECT_EQ(err, kGen + "rescaleSetup was never called, leaving...\n");

  ASSERT_EQ(setUpCall(rs, 2 | 16, {}).result, 0);
  const std::vector<GenRefusal> cases = {
      {"not configured", 0, 0, 24, UNSET, kGen + "The 'doWhat' value of 24 is not configured\n"},
      {"processing flag 3", 0, 0, 1, 3, kGen + "The processing flag value of 3 is unrecognized\n"},
      {"processing flag -1", 0, 0, 1, -1, kGen + "The processing flag value of -1 is unrecognized\n"},
      {"row index rsNy", 1, 12, 2, UNSET, kGen + "The fixed index of 12 is out of range: (0 - 12)\n"},
      {"slice index S", 0, 4, 2, UNSET, kGen + "The fixed index of 4 is out of range: (0 - 4)\n"},
      {"column index -1", 2, -1, 4, UNSET, kGen + "The fixed index of -1 is out of range: (0 - 12)\n"},
      {"fixed dimension 3", 3, 0, 2, UNSET, kGen + "The fixed dimension argument: 3 is unrecognized\n"},
      {"MB without encodings", 0, 0, 8, UNSET, kGen + "3 vencs are needed for an MB correction\n"},
      {"full MB without encodings", 0, 0, 20, UNSET, kGen + "3 vencs are needed for an MB correction\n"},
  };
  for (const GenRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(gen(rs, c.fixedDim, c.fixedIndex, 0, c.doWhat, c.procFlag, &err).empty());
    EXPECT_EQ(err, c.err);
  }
  A::state(rs).rotTable_.clear();
  EXPECT_TRUE(gen(rs, 1, 0, 0, 2, UNSET, &err).empty());
  EXPECT_EQ(err, kGen + "Can't find entry 0 in the rotation matrix table, nor entry 0 to use instead, leaving...\n");
}

TEST(RescaleOnDemand, LayoutOfTheSumsOnASmallPlane) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"layout", 24, 0, false, 4, 1, 4, UNSET, false, true, true, 12, 2});
  ASSERT_EQ(setUpCall(rs, 16, kVencs).result, 0);
  const std::vector<double> big = gen(rs, 0, 1, 0, 20, UNSET);
  const std::vector<double> maxwell = gen(rs, 0, 1, 0, 4, UNSET), full = gen(rs, 0, 1, 0, 16, UNSET);
  const std::vector<double> both = gen(rs, 0, 1, 0, 12, UNSET), diag = gen(rs, 0, 1, 0, 8, UNSET);
  ASSERT_EQ(big.size(), 144u * 12u);
  for (std::size_t q = 0; q < 144; ++q) {
    for (std::size_t m = 0; m < 3; ++m) {
      ASSERT_EQ(big[q * 12 + m], maxwell[q * 3 + m]);
      ASSERT_EQ(both[q * 6 + m], maxwell[q * 3 + m]);
      ASSERT_EQ(both[q * 6 + 3 + m], diag[q * 3 + m]);
    }
    for (std::size_t m = 0; m < 9; ++m) ASSERT_EQ(big[q * 12 + 3 + m], full[q * 9 + m]);
  }
  // A plane of 2 x 2 points: 48 values, point 3 (row 1, column 1) at 36.
  A::state(rs).rsNx_ = 2;
  A::state(rs).rsNy_ = 2;
  const std::vector<double> small = gen(rs, 0, 1, 0, 20, UNSET);
  ASSERT_EQ(small.size(), 48u);
  for (std::size_t m = 0; m < 12; ++m) EXPECT_EQ(small[36 + m], big[(1 * 12 + 1) * 12 + m]) << m;
}

TEST(RescaleOnDemand, RowsAndColumnsAcrossTheSlicesAgreeWithTheSlicePlanes) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"planes", 8, 1, true, 4, 1, 4, UNSET, false, true, true, 12, 2});
  ASSERT_EQ(setUpCall(rs, 16, kVencs).result, 0);
  for (int doWhat : {1, 2, 4, 8, 16, 12, 20}) {
    SCOPED_TRACE(doWhat);
    const int pf = 1;
    const std::size_t K = doWhat == 1 || doWhat == 2 ? 1 : doWhat == 16 ? 9 : doWhat == 12 ? 6 : doWhat == 20 ? 12 : 3;
    std::vector<std::vector<double>> slices;
    for (int s = 0; s < 4; ++s) slices.push_back(gen(rs, 0, s, 0, doWhat, pf));
    const std::vector<double> row = gen(rs, 1, 5, 0, doWhat, pf), col = gen(rs, 2, 9, 0, doWhat, pf);
    ASSERT_EQ(row.size(), 4u * 12u * K);
    ASSERT_EQ(col.size(), 4u * 12u * K);
    for (std::size_t s = 0; s < 4; ++s)
      for (std::size_t n = 0; n < 12; ++n)
        for (std::size_t m = 0; m < K; ++m) {
          ASSERT_EQ(row[(s * 12 + n) * K + m], slices[s][(5 * 12 + n) * K + m]);
          ASSERT_EQ(col[(s * 12 + n) * K + m], slices[s][(n * 12 + 9) * K + m]);
        }
  }
}

TEST(RescaleOnDemand, WithoutDisplacementThePositionsAreTheIndices) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"indices", 24, 1, true, 7, 2, 4}, {});
  ASSERT_EQ(setUpCall(rs, 2, {}).result, 0);
  for (int s = 0; s < 3; ++s) {
    const std::vector<double> cols = gen(rs, 0, s, 1, 1, 2), rows = gen(rs, 0, s, 1, 1, 1);
    const std::vector<double> slice = gen(rs, 0, s, 1, 1, 0);
    const int loc = rs.acqtblLoc(1, s);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const std::size_t q = static_cast<std::size_t>(y * 12 + x);
        ASSERT_EQ(cols[q], x);
        ASSERT_EQ(rows[q], y);
        ASSERT_EQ(slice[q], loc % rs.passSliceCount(1));
      }
  }
  // The empty slot of pass 1 (three slices in four slots): reported, and
  // computed with entry 0; its slice term is -1.
  std::string err;
  const std::vector<double> v = gen(rs, 2, 0, 1, 1, 0, &err);
  EXPECT_EQ(err, "ReconSupport::acqtblLoc: No such section location in the acqtab array!\n" + kGen +
                     "Can't find entry -1 in the rotation matrix table. Will use 0\n");
  ASSERT_EQ(v.size(), 48u);
  for (std::size_t n = 0; n < 12; ++n) EXPECT_EQ(v[3 * 12 + n], -1.0);
}

TEST(RescaleOnDemand, APassWithoutCountedSlicesHasNoSliceTerm) {
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"nocount"}, {});
  ASSERT_EQ(setUpCall(rs, 2, {}).result, 0);
  A::state(rs).passSliceCount_[0] = 0;
  std::string err;
  const std::vector<double> v = gen(rs, 1, 0, 0, 1, 0, &err);
  ASSERT_EQ(v.size(), 48u);
  for (double x : v) EXPECT_EQ(x, 0.0);
}

}  // namespace
