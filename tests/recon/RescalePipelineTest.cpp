// The rescale pipeline: resampling along a direction (plain, gradient warp,
// Jacobian), its refusals, and the Maxwell, MB and full MB corrections of
// flow images.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "RescaleFixture.h"

namespace {

using A = ReconSupportTestAccess;
using reconfix::stderrOf;
using rescalefix::Hdr;
using C = std::complex<float>;

const std::string kRescale = "ReconSupport::Rescale: ";
const std::string kPost = "ReconSupport::postRescale: ";
const std::vector<float> kVencs{1.5f, 2.0f, 2.5f};
constexpr int kSlices = 4, kN = 12;
constexpr std::size_t kVolume = kSlices * kN * kN;
const double kPi = std::acos(-1.0);

// A 3-D axial fixture of four 12 x 12 slices, set up with the request.
void setUp3D(ReconSupport& rs, int doWhat, bool noCorrTables = false,
             const std::array<double, 15>& coefs = rescalefix::kCoefs, const std::vector<float>& vencs = kVencs) {
  Hdr h{"pipeline", 24, 0, true, kSlices, 1, kSlices, UNSET, noCorrTables, true, true, kN, 2};
  rescalefix::setUp(rs, h, coefs);
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int r = rs.rescaleSetup(doWhat, 0, 0, vencs);
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(r, 0) << err;
}

// Smooth values in (-pi, pi), none of them 0.
float value(std::size_t i) {
  return static_cast<float>(0.3 +
                            2.5 * std::sin(0.37 * static_cast<double>(i)) * std::cos(0.011 * static_cast<double>(i)));
}
std::vector<float> realData(std::size_t n = kVolume) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = value(i);
  return v;
}
std::vector<C> complexData(std::size_t n = kVolume) {
  std::vector<C> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = {value(i), value(i + 1000)};
  return v;
}

std::string rescale(const ReconSupport& rs, const RescaleRequest& r) {
  return stderrOf([&] { rs.Rescale(r); });
}

RescaleRequest request(unsigned direction, int imageType, std::vector<float>* f, std::vector<C>* c) {
  RescaleRequest r;
  r.direction = direction;
  r.imageType = imageType;
  r.floatData = f != nullptr ? f->data() : nullptr;
  r.complexData = c != nullptr ? c->data() : nullptr;
  return r;
}

// The positions of a direction.
std::vector<double>& positions(ReconSupport& rs, unsigned direction) {
  return direction == 2 ? A::kept(rs).rsXCoords_ : direction == 1 ? A::kept(rs).rsYCoords_ : A::kept(rs).rsSliceCoords_[0];
}

// ---- resampling ----------------------------------------------------------------------------

TEST(RescaleRuns, PositionsEqualToIndicesReproduceTheData) {
  for (bool descending : {false, true})
    for (unsigned dir : {2u, 1u, 0u})
      for (int type : {0, 1, 2, 3}) {  // 3: complex data
        SCOPED_TRACE((descending ? "descending, direction " : "ascending, direction ") + std::to_string(dir) +
                     ", type " + std::to_string(type));
        ReconSupport rs;
        setUp3D(rs, 16);
        std::vector<double>& pos = positions(rs, dir);
        if (descending)
          for (std::size_t i = 0; i < pos.size(); ++i) pos[i] = static_cast<double>(pos.size() - 1 - i);
        if (type == 3) {
          std::vector<C> data = complexData(), before = data;
          EXPECT_EQ(rescale(rs, request(dir, 2, nullptr, &data)), "");
          EXPECT_EQ(data, before);
        } else {
          std::vector<float> data = realData(), before = data;
          EXPECT_EQ(rescale(rs, request(dir, type, &data, nullptr)), "");
          for (std::size_t i = 0; i < kVolume; ++i) {
            if (type == 2) {
              ASSERT_EQ(data[i], before[i]) << i;
            }
            if (type == 0) {
              ASSERT_EQ(data[i], std::fabs(before[i])) << i;
            }
            if (type == 1) {
              ASSERT_NEAR(data[i], before[i], 2e-6) << i;
            }
          }
        }
      }
}

TEST(RescaleRuns, OneNamedSliceAndAPartialRun) {
  ReconSupport rs;
  setUp3D(rs, 16);
  // The data holds slice 2 alone.
  std::vector<float> one = realData(kN * kN), before = one;
  RescaleRequest r = request(1, 2, &one, nullptr);
  r.slice = 2;
  EXPECT_EQ(rescale(rs, r), "");
  EXPECT_EQ(one, before);
  // Five points from position 3: the data's first five points of each run
  // are resampled at positions 3 .. 7, the rest is left.
  std::vector<float> data = realData(), orig = data;
  RescaleRequest part = request(2, 2, &data, nullptr);
  part.start = 3;
  part.count = 5;
  for (std::size_t i = 0; i < kN; ++i) A::kept(rs).rsXCoords_[i] = static_cast<double>(i);
  EXPECT_EQ(rescale(rs, part), "");
  EXPECT_EQ(data, orig);  // positions 3 + k at targets 3 + k: the same values
  // Shift the positions by one: the run now reads its values one step on.
  for (std::size_t i = 0; i < kN; ++i) A::kept(rs).rsXCoords_[i] = static_cast<double>(i) - 1.0;
  EXPECT_EQ(rescale(rs, part), "");
  for (std::size_t row = 0; row < kSlices * kN; ++row)
    for (std::size_t x = 0; x < kN; ++x) {
      const std::size_t i = row * kN + x;
      if (x < 4) {  // targets 3 .. 6 lie at run points 1 .. 4
        ASSERT_EQ(data[i], orig[i + 1]) << i;
      } else if (x > 4) {  // (target 7 is extrapolated from the run's end)
        ASSERT_EQ(data[i], orig[i]) << i;
      }
    }
}

TEST(RescaleRuns, TargetsOutsideThePositionsGiveZero) {
  for (int type : {2, 1, 3}) {
    SCOPED_TRACE(type);
    ReconSupport rs;
    setUp3D(rs, 16);
    for (std::size_t i = 0; i < kN; ++i) A::kept(rs).rsXCoords_[i] = static_cast<double>(i) + 2.5;
    // Linear data along the run: the natural spline is the line.
    std::vector<float> data(kVolume);
    std::vector<C> cdata(kVolume);
    for (std::size_t i = 0; i < kVolume; ++i) {
      data[i] = 0.5f + 0.125f * static_cast<float>(i % kN);
      cdata[i] = {data[i], -data[i]};
    }
    const std::string err = rescale(rs, type == 3 ? request(2, 2, nullptr, &cdata) : request(2, type, &data, nullptr));
    EXPECT_EQ(err, "");
    for (std::size_t i = 0; i < kVolume; ++i) {
      const std::size_t k = i % kN;
      const double want = k < 3 ? 0.0 : 0.5 + 0.125 * (static_cast<double>(k) - 2.5);
      if (type == 2) {
        ASSERT_NEAR(data[i], want, 1e-6) << i;
      }
      if (type == 3) {
        ASSERT_NEAR(cdata[i].real(), want, 1e-6) << i;
        ASSERT_NEAR(cdata[i].imag(), -want, 1e-6) << i;
      }
      if (type == 1 && k < 3) {
        ASSERT_EQ(data[i], 0.0f) << i;
      }
    }
  }
}

TEST(RescaleRuns, PhaseIsInterpolatedThroughItsCosineAndSine) {
  ReconSupport rs;
  setUp3D(rs, 16);
  for (std::size_t i = 0; i < kN; ++i) A::kept(rs).rsXCoords_[i] = static_cast<double>(i) + 0.5;
  std::vector<float> data(kVolume), real(kVolume);
  for (std::size_t i = 0; i < kVolume; ++i) data[i] = real[i] = static_cast<float>(i % 2 == 0 ? kPi - 0.1 : -kPi + 0.1);
  EXPECT_EQ(rescale(rs, request(2, 1, &data, nullptr)), "");
  EXPECT_EQ(rescale(rs, request(2, 2, &real, nullptr)), "");
  for (std::size_t i = 0; i < kVolume; ++i) {
    const std::size_t k = i % kN;
    if (k == 0) continue;                      // below the positions
    ASSERT_GT(std::fabs(data[i]), 3.0f) << i;  // no jump through 0
    if (k > 3 && k < 9) {
      ASSERT_LT(std::fabs(real[i]), 1.0f) << i;  // as plain values it would
    }
  }
}

TEST(RescaleRuns, GradientWarpWithTablesAndOnDemandAgree) {
  ReconSupport tables, onDemand, flat;
  setUp3D(tables, 2);
  setUp3D(onDemand, 2, true);
  setUp3D(flat, 2, false, {});
  for (unsigned dir : {2u, 1u, 0u})
    for (int type : {0, 1, 2}) {
      SCOPED_TRACE("direction " + std::to_string(dir) + ", type " + std::to_string(type));
      std::vector<float> a = realData(), b = a, c = a;
      RescaleRequest r = request(dir, type, &a, nullptr);
      r.gradwarp = 1;
      EXPECT_EQ(rescale(tables, r), "");
      r.floatData = b.data();
      EXPECT_EQ(rescale(onDemand, r), "");
      EXPECT_EQ(a, b);
      EXPECT_NE(a, realData());
      // Without displacement the warped positions are the indices.
      r.floatData = c.data();
      EXPECT_EQ(rescale(flat, r), "");
      for (std::size_t i = 0; i < kVolume; ++i) {
        if (type == 2) {
          ASSERT_EQ(c[i], realData()[i]) << i;
        }
        if (type == 0) {
          ASSERT_EQ(c[i], std::fabs(realData()[i])) << i;
        }
        if (type == 1) {
          ASSERT_NEAR(c[i], realData()[i], 2e-6) << i;
        }
      }
    }
  std::vector<C> x = complexData(), y = x;
  RescaleRequest r = request(1, 2, nullptr, &x);
  r.gradwarp = 1;
  EXPECT_EQ(rescale(tables, r), "");
  r.complexData = y.data();
  EXPECT_EQ(rescale(onDemand, r), "");
  EXPECT_EQ(x, y);
}

// The corrections of a point are those of its true slice, also when the data
// holds that slice alone, and of its run coordinate start + e, while the data
// of a run starts at coordinate 0.
TEST(RescaleRuns, CorrectionsFollowTheTrueSliceAndTheRunCoordinate) {
  for (bool noCorrTables : {false, true}) {
    SCOPED_TRACE(noCorrTables ? "on demand" : "tables");
    ReconSupport rs, flat;
    setUp3D(rs, 2, noCorrTables);
    setUp3D(flat, 2, noCorrTables, {});
    const std::size_t plane = kN * kN;
    for (unsigned dir : {2u, 1u}) {
      SCOPED_TRACE("direction " + std::to_string(dir));
      std::vector<float> all = realData();
      RescaleRequest r = request(dir, 2, &all, nullptr);
      r.gradwarp = 1;
      EXPECT_EQ(rescale(rs, r), "");
      ASSERT_NE(all, realData());
      const std::vector<float> orig = realData();
      std::vector<float> one(orig.begin() + 2 * plane, orig.begin() + 3 * plane);
      r.floatData = one.data();
      r.slice = 2;
      EXPECT_EQ(rescale(rs, r), "");
      EXPECT_EQ(one, std::vector<float>(all.begin() + 2 * plane, all.begin() + 3 * plane));
    }
    // Without displacement the warped position of coordinate start + e is
    // start + e itself: partial runs give back their data.
    for (unsigned dir : {2u, 1u, 0u}) {
      SCOPED_TRACE("partial, direction " + std::to_string(dir));
      std::vector<float> data = realData();
      RescaleRequest r = request(dir, 2, &data, nullptr);
      r.gradwarp = 1;
      r.start = dir == 0 ? 1 : 3;
      r.count = dir == 0 ? 3 : 5;
      EXPECT_EQ(rescale(flat, r), "");
      EXPECT_EQ(data, realData());
    }
  }
}

TEST(RescaleRuns, JacobianMultipliesByTheDeterminant) {
  ReconSupport tables, onDemand;
  setUp3D(tables, 2);
  setUp3D(onDemand, 2, true);
  const ReconSupportState& st = A::state(tables);
  for (unsigned dir : {2u, 0u}) {
    std::vector<float> a = realData(), b = a;
    std::vector<C> c = complexData();
    RescaleRequest r = request(dir, 0, &a, nullptr);
    r.jacobian = 1;
    EXPECT_EQ(rescale(tables, r), "");
    r.floatData = b.data();
    EXPECT_EQ(rescale(onDemand, r), "");
    EXPECT_EQ(a, b);
    RescaleRequest rc = request(dir, 2, nullptr, &c);
    rc.jacobian = 1;
    EXPECT_EQ(rescale(tables, rc), "");
    for (std::size_t i = 0; i < kVolume; ++i) {
      const double J = st.gwCorrTable_[i * 4 + 3];
      ASSERT_EQ(a[i], static_cast<float>(realData()[i] * J)) << i;
      const float jf = static_cast<float>(J);
      ASSERT_EQ(c[i], C(complexData()[i].real() * jf, complexData()[i].imag() * jf)) << i;
    }
  }
  // A phase image is left as it is, without a message.
  std::vector<float> phase = realData();
  RescaleRequest r = request(2, 1, &phase, nullptr);
  r.jacobian = 1;
  EXPECT_EQ(rescale(tables, r), "");
  EXPECT_EQ(phase, realData());
}

TEST(RescaleRuns, OnePassSetUpUsesThatPassesSliceCount) {
  // Pass 1 holds three slices in four slots; the object is set up for it.
  ReconSupport rs;
  rescalefix::setUp(rs, Hdr{"onepass", 8, 1, true, 7, 2, 4, 1});
  ASSERT_EQ(rs.rescaleSetup(2 | 16, 0, 0, {}), 0);
  std::vector<float> data = realData(), before = data;
  RescaleRequest r = request(2, 2, &data, nullptr);
  r.slice = 3;
  EXPECT_EQ(rescale(rs, r), kRescale + "Single-slice specification is out of range\n");
  RescaleRequest z = request(0, 2, &data, nullptr);
  z.gradwarp = 1;
  EXPECT_EQ(rescale(rs, z), "");  // three slices: the row of pass 1
  z.gradwarp = 0;
  z.count = 4;
  EXPECT_EQ(rescale(rs, z),
            kRescale + "Request to rescale 4 points along slice direction\n\t\tonly 3 points possible\n");
}

// ---- refusals --------------------------------------------------------------------------------------

struct Refusal {
  const char* name;
  RescaleRequest r;
  std::string err;  // after the prefix
  int object = 0;   // 0: 3-D set up for Maxwell only, 1: 2-D, 2: never set up, on demand
  bool both = false;
  bool none = false;
};

RescaleRequest req(unsigned dir, int type = 2, int slice = UNSET, int count = UNSET, int start = 0, int gw = 0,
                   int jac = 0) {
  RescaleRequest r;
  r.direction = dir;
  r.imageType = type;
  r.slice = slice;
  r.count = count;
  r.start = start;
  r.gradwarp = gw;
  r.jacobian = jac;
  return r;
}

TEST(RescaleRefusals, EachBadRequestLeavesTheDataUnchanged) {
  const std::vector<Refusal> cases = {
      {"default request", RescaleRequest{}, "Bad rescaling direction"},
      {"direction 3", req(3), "Bad rescaling direction"},
      {"slice direction on 2-D", req(0), "Rescaling along the slice direction is not possible", 1},
      {"slice direction with a slice", req(0, 2, 1), "Rescaling along the slice direction is not possible"},
      {"image type 3", req(2, 3), "Unrecognized image type of: 3"},
      {"image type -1", req(2, -1), "Unrecognized image type of: -1"},
      {"two data sets", req(2), "Can't rescale two sets of data", 0, true},
      {"no data", req(2), "No data to rescale", 0, false, true},
      {"warp and Jacobian", req(2, 2, UNSET, UNSET, 0, 1, 1), "Can't do gradwarp and Jacobian corrections together"},
      {"slice 4", req(1, 2, 4), "Single-slice specification is out of range"},
      {"slice -2", req(1, 2, -2), "Single-slice specification is out of range"},
      {"full run from 1", req(2, 2, UNSET, UNSET, 1),
       "Request to rescale 13 points along frequency direction\n\t\tonly 12 points possible"},
      {"phase run too long", req(1, 0, UNSET, 5, 8),
       "Request to rescale 13 points along phase direction\n\t\tonly 12 points possible"},
      {"slice run too long", req(0, 2, UNSET, UNSET, 2),
       "Request to rescale 6 points along slice direction\n\t\tonly 4 points possible"},
      {"one point", req(2, 2, UNSET, 1), "Too few points to rescale: 1"},
      {"no point, Jacobian", req(2, 2, UNSET, 0, 0, 0, 1), "Too few points to rescale: 0"},
      {"negative count", req(2, 2, UNSET, -2), "Too few points to rescale: -2"},
      {"negative start", req(2, 2, UNSET, 4, -1), "Bad start index: -1"},
      {"warp without its table", req(2, 2, UNSET, UNSET, 0, 1), "Gradwarp corrections were not computed!"},
      {"Jacobian without its table", req(0, 2, UNSET, UNSET, 0, 0, 1), "Gradwarp corrections were not computed!"},
      {"on demand without a set-up", req(1, 2, UNSET, UNSET, 0, 1), "Gradwarp corrections were not computed!", 2},
  };
  ReconSupport threeD, twoD, bare;
  setUp3D(threeD, 16);
  rescalefix::setUp(twoD, Hdr{"twod"});
  ASSERT_EQ(twoD.rescaleSetup(16, 0, 0, {}), 0);
  rescalefix::setUp(bare, Hdr{"bare", 24, 0, true, 4, 1, 4, UNSET, true});
  ASSERT_EQ(bare.rescaleSetup(0, 0, 0, {}), 0);
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    const ReconSupport& rs = c.object == 0 ? threeD : c.object == 1 ? twoD : bare;
    std::vector<float> data = realData();
    std::vector<C> cdata = complexData();
    RescaleRequest r = c.r;
    r.floatData = c.none ? nullptr : data.data();
    r.complexData = c.both ? cdata.data() : nullptr;
    std::string want = kRescale + c.err + "\n";
    if (c.object == 2) want = "ReconSupport::genRescaleCorrections: rescaleSetup was never called, leaving...\n" + want;
    EXPECT_EQ(rescale(rs, r), want);
    EXPECT_EQ(data, realData());
    EXPECT_EQ(cdata, complexData());
  }
}

TEST(RescaleRefusals, OnDemandCorrectionsThatCannotBeMadeLeaveTheDataUnchanged) {
  ReconSupport rs;
  setUp3D(rs, 4 | 16, true);
  A::state(rs).rotTable_.clear();
  const std::string gap =
      "ReconSupport::genRescaleCorrections: Can't find entry 0 in the rotation matrix table, nor entry 0 to use "
      "instead, leaving...\n";
  std::vector<float> data = realData();
  RescaleRequest r = request(2, 2, &data, nullptr);
  r.gradwarp = 1;
  EXPECT_EQ(rescale(rs, r), gap + kRescale + "Gradwarp corrections were not computed!\n");
  EXPECT_EQ(data, realData());
  std::vector<float> flow = realData(3 * kVolume);
  const std::vector<std::int64_t> off{0, static_cast<std::int64_t>(kVolume), 2 * static_cast<std::int64_t>(kVolume)};
  int result = 0;
  const std::string err = stderrOf([&] { result = rs.postRescale(flow.data(), off, {0, 1, 2}, 0, UNSET, -1); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(err, gap + "ReconSupport::postRescale: Flow corrections were not computed!\n");
  EXPECT_EQ(flow, realData(3 * kVolume));
}

TEST(RescaleRefusals, CoincidingPositionsEndTheProcess) {
  ReconSupport rs;
  setUp3D(rs, 16);
  A::kept(rs).rsXCoords_[11] = A::kept(rs).rsXCoords_[10];
  std::vector<float> data = realData();
  EXPECT_EXIT(rs.Rescale(request(2, 2, &data, nullptr)), testing::ExitedWithCode(1),
              reconfix::exactly("Bad XA input to routine SPLINT\n"));
}

// ---- flow corrections ------------------------------------------------------------------------------

const std::vector<std::int64_t> kOff{0, static_cast<std::int64_t>(kVolume), 2 * static_cast<std::int64_t>(kVolume)};
const std::vector<int> kDirs{0, 1, 2};

std::vector<float> flowData() {
  std::vector<float> v = realData(3 * kVolume);
  for (std::size_t i = 0; i < v.size(); i += 17) v[i] = 0.0f;
  return v;
}

int post(const ReconSupport& rs, std::vector<float>& data, const std::vector<std::int64_t>& off,
         const std::vector<int>& dirs, int slice, int ops, std::string* err) {
  int r = 0;
  *err = stderrOf([&] { r = rs.postRescale(data.data(), off, dirs, 0, slice, ops); });
  return r;
}

std::size_t block(const std::array<std::int64_t, 5>& d, std::size_t s, std::size_t y, std::size_t x) {
  return static_cast<std::size_t>(static_cast<std::int64_t>(s) * d[2] + static_cast<std::int64_t>(y) * d[3] +
                                  static_cast<std::int64_t>(x) * d[4]);
}

TEST(RescaleFlow, MaxwellPhasesStayWithinPiAndZeroIsKept) {
  ReconSupport rs;
  setUp3D(rs, 16);
  const ReconSupportState& st = A::state(rs);
  std::vector<float> data = flowData();
  // Large terms, so that the wrap is exercised.
  for (double& m : A::state(rs).maxwellCorrTable_) m *= 4000.0;
  std::string err;
  ASSERT_EQ(post(rs, data, kOff, kDirs, UNSET, -1, &err), 0);
  EXPECT_EQ(err, "");
  const std::vector<float> before = flowData();
  int wrapped = 0;
  for (std::size_t l = 0; l < 3; ++l)
    for (std::size_t s = 0; s < kSlices; ++s)
      for (std::size_t y = 0; y < kN; ++y)
        for (std::size_t x = 0; x < kN; ++x) {
          const std::size_t i = l * kVolume + (s * kN + y) * kN + x;
          if (before[i] == 0.0f) {
            ASSERT_EQ(data[i], 0.0f);
            continue;
          }
          ASSERT_GE(data[i], -kPi);
          ASSERT_LE(data[i], kPi);
          const double M = st.maxwellCorrTable_[block(st.maxwellCorrDims_, s, y, x) + l];
          const double d = std::remainder(before[i] - M, 2 * kPi);
          if (std::fabs(before[i] - M) > kPi) ++wrapped;
          ASSERT_NEAR(std::remainder(data[i] - d, 2 * kPi), 0.0, 1e-5) << i;
        }
  EXPECT_GT(wrapped, 0);
}

TEST(RescaleFlow, MbFactorsAfterTheMaxwellPhase) {
  ReconSupport mb, both;
  setUp3D(mb, 4);
  setUp3D(both, 4 | 16);
  std::vector<float> a = flowData(), b = flowData();
  std::string err;
  ASSERT_EQ(post(mb, a, kOff, kDirs, UNSET, -1, &err), 0);
  ASSERT_EQ(post(both, b, kOff, kDirs, UNSET, -1, &err), 0);
  const ReconSupportState& st = A::state(both);
  const std::vector<float> before = flowData();
  for (std::size_t l = 0; l < 3; ++l)
    for (std::size_t s = 0; s < kSlices; ++s)
      for (std::size_t y = 0; y < kN; ++y)
        for (std::size_t x = 0; x < kN; ++x) {
          const std::size_t i = l * kVolume + (s * kN + y) * kN + x;
          const double F = A::kept(mb).mbCorrTable_[block(A::state(mb).mbCorrDims_, s, y, x) + l];
          ASSERT_EQ(a[i], static_cast<float>(F) * before[i]) << i;
          float v = before[i];
          if (v != 0.0f) {
            const double M = st.maxwellCorrTable_[block(st.maxwellCorrDims_, s, y, x) + l];
            v = static_cast<float>(std::atan2(std::sin(v) * std::cos(M) - std::cos(v) * std::sin(M),
                                              std::cos(v) * std::cos(M) + std::sin(v) * std::sin(M)));
          }
          ASSERT_EQ(b[i], static_cast<float>(F) * v) << i;
        }
  // Only the MB bit selected: the Maxwell phase is left.
  std::vector<float> c = flowData();
  ASSERT_EQ(post(both, c, kOff, kDirs, UNSET, 4, &err), 0);
  EXPECT_EQ(c, a);
}

TEST(RescaleFlow, FullMbUndoesTheMbMatrix) {
  ReconSupport rs;
  setUp3D(rs, 8);
  std::vector<float> data(3 * kVolume), u(3 * kVolume);
  for (std::size_t s = 0; s < kSlices; ++s)
    for (std::size_t y = 0; y < kN; ++y)
      for (std::size_t x = 0; x < kN; ++x) {
        const std::size_t i = (s * kN + y) * kN + x;
        const ReconSupport::Matrix3 B =
            rescalefix::mbMatrix(rs, 0, static_cast<int>(s), static_cast<int>(y), static_cast<int>(x));
        for (std::size_t l = 0; l < 3; ++l) u[l * kVolume + i] = value(i * 3 + l);
        for (std::size_t l = 0; l < 3; ++l) {
          double bu = 0;
          for (std::size_t k = 0; k < 3; ++k) bu += B[l][k] * u[k * kVolume + i];
          data[l * kVolume + i] = static_cast<float>(bu);
        }
      }
  std::string err;
  ASSERT_EQ(post(rs, data, kOff, kDirs, UNSET, -1, &err), 0);
  EXPECT_EQ(err, "");
  for (std::size_t i = 0; i < data.size(); ++i) ASSERT_NEAR(data[i], u[i], 1e-5 * (1 + std::fabs(u[i]))) << i;
}

TEST(RescaleFlow, OnDemandCorrectionsGiveTheTablesResults) {
  for (int doWhat : {16, 4, 4 | 16, 8, 8 | 16, 4 | 8}) {
    SCOPED_TRACE(doWhat);
    ReconSupport tables, onDemand;
    setUp3D(tables, doWhat);
    setUp3D(onDemand, doWhat, true);
    std::vector<float> a = flowData(), b = flowData();
    std::string err;
    ASSERT_EQ(post(tables, a, kOff, kDirs, UNSET, -1, &err), 0);
    ASSERT_EQ(post(onDemand, b, kOff, kDirs, UNSET, -1, &err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, flowData());
  }
}

TEST(RescaleFlow, BothMbBitsApplyTheDiagonalForm) {
  ReconSupport both, diag;
  setUp3D(both, 4 | 8);
  setUp3D(diag, 4);
  std::vector<float> a = flowData(), b = flowData();
  std::string err;
  ASSERT_EQ(post(both, a, kOff, kDirs, UNSET, -1, &err), 0);
  ASSERT_EQ(post(diag, b, kOff, kDirs, UNSET, -1, &err), 0);
  EXPECT_EQ(a, b);
  std::vector<float> c = flowData();
  EXPECT_EQ(post(both, c, kOff, kDirs, UNSET, 8, &err), 1);
  EXPECT_EQ(err, kPost + "No operation was specified, returning...\n");
  EXPECT_EQ(c, flowData());
}

TEST(RescaleFlow, SlicesAndOffsets) {
  ReconSupport rs;
  setUp3D(rs, 4 | 16);
  std::vector<float> all = flowData();
  std::string err;
  ASSERT_EQ(post(rs, all, kOff, kDirs, UNSET, -1, &err), 0);
  // A slice outside the pass: every slice, without a message.
  std::vector<float> outside = flowData();
  ASSERT_EQ(post(rs, outside, kOff, kDirs, 7, -1, &err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(outside, all);
  // One named slice: the data holds that slice's three images.
  const std::size_t plane = kN * kN;
  std::vector<float> one(3 * plane);
  const std::vector<float> src = flowData();
  for (std::size_t l = 0; l < 3; ++l)
    for (std::size_t q = 0; q < plane; ++q) one[l * plane + q] = src[l * kVolume + 2 * plane + q];
  const std::vector<std::int64_t> offOne{0, static_cast<std::int64_t>(plane), 2 * static_cast<std::int64_t>(plane)};
  ASSERT_EQ(post(rs, one, offOne, kDirs, 2, -1, &err), 0);
  for (std::size_t l = 0; l < 3; ++l)
    for (std::size_t q = 0; q < plane; ++q) ASSERT_EQ(one[l * plane + q], all[l * kVolume + 2 * plane + q]);
  // Only the low 32 bits of an offset take part.
  const std::int64_t big = std::int64_t{1} << 32;
  std::vector<float> wide = flowData();
  ASSERT_EQ(post(rs, wide, {big, kOff[1] + big, kOff[2] - 3 * big}, kDirs, UNSET, -1, &err), 0);
  EXPECT_EQ(wide, all);
}

struct PostRefusal {
  const char* name;
  std::vector<std::int64_t> off;
  std::vector<int> dirs;
  int ops;
  std::string err;
  int object = 0;  // 0: Maxwell and MB set up, 1: full MB set up, 2: MB table dropped, 3: Maxwell table dropped
  bool noData = false;
};

TEST(RescaleFlow, EachRefusalLeavesTheDataUnchanged) {
  const std::vector<PostRefusal> cases = {
      {"nothing selected", kOff, kDirs, 8, "No operation was specified, returning..."},
      {"four directions",
       {0, 1, 2},
       {0, 1, 2, 0},
       -1,
       "flow direction array size (4) is out of range! (should be <= 3)"},
      {"sizes differ",
       {0, 1},
       kDirs,
       -1,
       "flow direction and flow offset arrays have\n" + kPost + "different sizes: 3, 2"},
      {"no direction", {}, {}, -1, "flow direction array is empty"},
      {"negative direction", kOff, {0, -1, 2}, -1, "min element of flDir (-1) is out of range"},
      {"direction 3", kOff, {0, 3, 2}, -1, "max element of flDir (3) is out of range"},
      {"full MB with two", {0, 1}, {0, 1}, -1, "not enough flow directions (2) for full MB correction!", 1},
      {"MB table missing", kOff, kDirs, -1, "MB corrections were not computed!", 2},
      {"Maxwell table missing", kOff, kDirs, 16, "Maxwell phase corrections were not computed!", 3},
      {"no data", kOff, kDirs, -1, "No flow data to correct", 0, true},
  };
  ReconSupport flow, full, noMb, noMaxwell;
  setUp3D(flow, 4 | 16);
  setUp3D(full, 8);
  setUp3D(noMb, 4 | 16);
  A::kept(noMb).mbCorrTable_.clear();
  setUp3D(noMaxwell, 4 | 16);
  A::state(noMaxwell).maxwellCorrTable_.pop_back();
  for (const PostRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    const ReconSupport& rs = c.object == 0 ? flow : c.object == 1 ? full : c.object == 2 ? noMb : noMaxwell;
    std::vector<float> data = flowData();
    int r = 0;
    const std::string err =
        stderrOf([&] { r = rs.postRescale(c.noData ? nullptr : data.data(), c.off, c.dirs, 0, UNSET, c.ops); });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(err, kPost + c.err + "\n");
    EXPECT_EQ(data, flowData());
  }
}

}  // namespace
