// Image locations of acquisition-table entries: the display order of the
// corners and the centre, normal, corners, letters and axis of a location.
// Every object is set up with option mask 1 (no gradient-warp set-up), so
// the corners stay on the acquisition's corners unless a test moves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "RawHdrBuilder.h"
#include "ReconSupport.h"
#include "ReconTestAccess.h"

namespace {

using reconfix::AcqEntry;
using reconfix::RawHdrBuilder;
using reconfix::runAssign;
using reconfix::stderrOf;
using A = ReconSupportTestAccess;
using V3 = std::array<float, 3>;

const ReconSupport::IntMatrix kIdentityInt{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const ReconSupport::Matrix3 kIdentity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const std::string kLoc = "ReconSupport::genImgLoc: ";
const std::string kCrn = "ReconSupport::crnOrientation: ";

// A set-up object of raw version 28 (rotation and transpose per entry)
// whose location 0 is the given entry; the other three stay as built.
void setUp(ReconSupport& rs, const AcqEntry& e, int swap = 0) {
  RawHdrBuilder b(28, 1);
  b.entry(0, e);
  b.h.mrImgData.swapPhaseFrequency(static_cast<std::int16_t>(swap));
  ReconParams p;
  p.optionMask = 1;
  ASSERT_EQ(runAssign(rs, p, b.bytes()).result, 0);
}

void expectV3(const std::vector<float>& got, const V3& want, const std::string& what, float tol = 0.0f) {
  ASSERT_EQ(got.size(), 3u) << what;
  for (std::size_t i = 0; i < 3; ++i) {
    if (tol == 0.0f)
      EXPECT_EQ(got[i], want[i]) << what << " [" << i << "]";
    else
      EXPECT_NEAR(got[i], want[i], tol) << what << " [" << i << "]";
  }
}

// ---- corner order --------------------------------------------------------------------------

struct OrderCase {
  int rotation;
  int transpose;
  int swap;
  std::vector<int> order;
  bool warns;
};

TEST(ImgLocCorners, OrderOfEveryRotationTransposeAndSwapFlag) {
  // Rotation 5 stands for any code other than 1 to 3; transpose 1 warns and
  // orders as transpose 0.
  const std::vector<OrderCase> cases = {
      {0, 0, 0, {0, 2, 3, 1}, false}, {1, 0, 0, {2, 3, 1, 0}, false}, {2, 0, 0, {3, 1, 0, 2}, false},
      {3, 0, 0, {1, 0, 2, 3}, false}, {5, 0, 0, {0, 2, 3, 1}, false}, {0, 0, 1, {0, 2, 3, 1}, false},
      {0, 1, 0, {0, 2, 3, 1}, true},  {1, 1, 0, {2, 3, 1, 0}, true},  {2, 1, 1, {3, 1, 0, 2}, true},
      {3, 1, 0, {1, 0, 2, 3}, true},  {0, 3, 0, {3, 2, 0, 1}, false}, {1, 3, 0, {1, 3, 2, 0}, false},
      {2, 3, 0, {0, 1, 3, 2}, false}, {3, 3, 0, {2, 0, 1, 3}, false}, {5, 3, 0, {3, 2, 0, 1}, false},
      {0, 3, 1, {0, 1, 3, 2}, false}, {1, 3, 1, {2, 0, 1, 3}, false}, {2, 3, 2, {3, 2, 0, 1}, false},
      {3, 3, 1, {1, 3, 2, 0}, false},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE("rotation " + std::to_string(c.rotation) + ", transpose " + std::to_string(c.transpose) +
                 ", swap " + std::to_string(c.swap));
    ReconSupport rs;
    AcqEntry e{0, 1, {-120, 120, 0}, {120, 120, 0}, {-120, -120, 0}, c.rotation, c.transpose};
    setUp(rs, e, c.swap);
    std::vector<int> order;
    const std::string err = stderrOf([&] { order = rs.crnOrientation(0); });
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(err, c.warns ? kCrn + "!!Warning: transpose value of 1 is not implemented\n" : "");
  }
}

TEST(ImgLocCorners, EveryOrderIsAPermutationAndTheFlagsFollowTheFirstCorner) {
  for (int r = 0; r < 4; ++r)
    for (int t : {0, 3})
      for (int swap : {0, 1}) {
        ReconSupport rs;
        setUp(rs, {0, 1, {-120, 120, 0}, {120, 120, 0}, {-120, -120, 0}, r, t}, swap);
        A::setGeometry(rs, 0, kIdentity, kIdentityInt, 0.0f);
        const std::vector<int> order = rs.crnOrientation(0);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
        const ImgLocation loc = rs.genImgLoc(0);
        // Corner 0 starts both edges, 1 only the y edge, 2 only the x edge.
        EXPECT_EQ(loc.xKept, order[0] == 0 || order[0] == 2 ? 1 : 0);
        EXPECT_EQ(loc.yKept, order[0] == 0 || order[0] == 1 ? 1 : 0);
      }
}

// ---- locations -----------------------------------------------------------------------------

struct LocCase {
  const char* name;
  AcqEntry entry;
  ReconSupport::Matrix3 rot;
  ReconSupport::IntMatrix patient;
  V3 center, normal;
  std::array<V3, 4> corners;
  std::vector<std::string> letters;
  int axis;
  float location;
  std::string axisLetter;
  int freqDir, xKept, yKept;
  float tol;
};

TEST(ImgLocLocations, HandComputedEntries) {
  const double k = std::sqrt(0.5);
  const float fk = static_cast<float>(k);
  const std::vector<LocCase> cases = {
      {"axial",
       {0, 1, {-120, 120, 10}, {120, 120, 10}, {-120, -120, 10}, 0, 0},
       kIdentity,
       kIdentityInt,
       {0, 0, 10},
       {0, 0, 1},
       {{{-120, 120, 10}, {-120, -120, 10}, {120, -120, 10}, {120, 120, 10}}},
       {"R", "A", "S"},
       2,
       10,
       "S",
       2,
       1,
       1,
       0.0f},
      {"sagittal",
       {0, 1, {-30, -100, 100}, {-30, 100, 100}, {-30, -100, -100}, 0, 0},
       {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
       kIdentityInt,
       {-30, 0, 0},
       {1, 0, 0},
       {{{-30, -100, 100}, {-30, -100, -100}, {-30, 100, -100}, {-30, 100, 100}}},
       {"L", "A", "S"},
       0,
       -30,
       "L",
       2,
       1,
       1,
       0.0f},
      {"coronal, feet first",
       {0, 1, {-100, 20, 50}, {100, 20, 50}, {-100, 20, -50}, 0, 0},
       {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
       {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
       {0, 20, 0},
       {0, 1, 0},
       {{{100, 20, -50}, {100, 20, 50}, {-100, 20, 50}, {-100, 20, -50}}},
       {"R", "A", "S"},
       1,
       20,
       "A",
       2,
       1,
       1,
       0.0f},
      {"oblique, normal between A and S",
       {0,
        1,
        {-10, 15 * fk, -5 * fk},
        {10, 15 * fk, -5 * fk},
        {-10, -5 * fk, 15 * fk},
        0,
        0},
       {{1, 0, 0}, {0, k, -k}, {0, k, k}},
       kIdentityInt,
       {0, 5 * fk, 5 * fk},
       {0, fk, fk},
       {{{-10, 15 * fk, -5 * fk}, {-10, -5 * fk, 15 * fk}, {10, -5 * fk, 15 * fk}, {10, 15 * fk, -5 * fk}}},
       {"R", "A", "S"},
       1,  // equal magnitudes keep the lower axis
       5 * fk,
       "A",
       2,
       1,
       1,
       1e-4f},
      {"transposed axial",
       {0, 1, {-120, 120, -10}, {120, 120, -10}, {-120, -120, -10}, 0, 3},
       kIdentity,
       kIdentityInt,
       {0, 0, -10},
       {0, 0, 1},
       {{{120, -120, -10}, {-120, -120, -10}, {-120, 120, -10}, {120, 120, -10}}},
       {"R", "A", "I"},
       2,
       -10,
       "I",
       1,
       0,
       0,
       0.0f},
  };
  for (const LocCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReconSupport rs;
    setUp(rs, c.entry);
    A::setGeometry(rs, 0, c.rot, c.patient, 0.0f);
    ImgLocation loc;
    const std::string err = stderrOf([&] { loc = rs.genImgLoc(0); });
    EXPECT_EQ(err, "");
    expectV3(loc.center, c.center, "centre", c.tol);
    expectV3(loc.normal, c.normal, "normal", c.tol);
    ASSERT_EQ(loc.corners.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) expectV3(loc.corners[i], c.corners[i], "corner " + std::to_string(i), c.tol);
    EXPECT_EQ(loc.rasLetters, c.letters);
    EXPECT_EQ(loc.axis, c.axis);
    if (c.tol == 0.0f)
      EXPECT_EQ(loc.location, c.location);
    else
      EXPECT_NEAR(loc.location, c.location, c.tol);
    EXPECT_EQ(loc.axisLetter, c.axisLetter);
    EXPECT_EQ(loc.freqDir, c.freqDir);
    EXPECT_EQ(loc.xKept, c.xKept);
    EXPECT_EQ(loc.yKept, c.yKept);
  }
}

TEST(ImgLocLocations, TableOffsetAndPixelCentres) {
  ReconSupport rs;
  // Point 1 on the +R side, point 2 on the +A side of point 0.
  setUp(rs, {0, 1, {-120, -120, 10}, {120, -120, 10}, {-120, 120, 10}, 0, 0});
  // Half of a 1 mm pixel inward at every corner; S moved by the offset.
  A::setGeometry(rs, 0, kIdentity, kIdentityInt, 2.5f, 0.05f, 0.05f);
  const ImgLocation loc = rs.genImgLoc(0);
  expectV3(loc.center, {0, 0, 12.5f}, "centre", 1e-4f);
  expectV3(loc.corners[0], {-119.5f, -119.5f, 12.5f}, "top left", 1e-4f);
  expectV3(loc.corners[1], {-119.5f, 119.5f, 12.5f}, "top right", 1e-4f);
  expectV3(loc.corners[2], {119.5f, 119.5f, 12.5f}, "bottom right", 1e-4f);
  expectV3(loc.corners[3], {119.5f, -119.5f, 12.5f}, "bottom left", 1e-4f);
}

TEST(ImgLocLocations, CornersOfOneSliceMustAgreeToOneDecimal) {
  struct Z {
    float z0, z1, z2;
    std::string err;
  };
  const std::vector<Z> cases = {
      {10.01f, 10.04f, 10.01f, ""},
      {10.04f, 10.06f, 10.04f,
       kLoc + "Warning: for slice 0, locations of corners 0 and 1 do not agree (10 vs. 10.1)\n" + kLoc +
           "Warning: for slice 0, locations of corners 0 and 3 do not agree (10 vs. 10.1)\n"},
  };
  for (const Z& c : cases) {
    ReconSupport rs;
    setUp(rs, {0, 1, {-120, 120, c.z0}, {120, 120, c.z1}, {-120, -120, c.z2}, 0, 0});
    A::setGeometry(rs, 0, kIdentity, kIdentityInt, 0.0f);
    ImgLocation loc;
    EXPECT_EQ(stderrOf([&] { loc = rs.genImgLoc(0); }), c.err);
    EXPECT_EQ(loc.axisLetter, "S");  // the record is completed
  }
}

TEST(ImgLocLocations, BadLocationsGiveTheDefaultRecord) {
  ReconSupport rs;
  setUp(rs, {0, 1, {-120, 120, 10}, {120, 120, 10}, {-120, -120, 10}, 0, 0});
  A::dropRotation(rs, 2);
  const std::vector<std::pair<int, std::string>> cases = {
      {-1, kLoc + "No such location -1 in acqtab!\n"},
      {4, kLoc + "No such location 4 in acqtab!\n"},
      {2, kLoc + "Can't find entry 2 in rot. tbl\n"},
  };
  for (const auto& [location, message] : cases) {
    SCOPED_TRACE(location);
    ImgLocation loc;
    EXPECT_EQ(stderrOf([&, at = location] { loc = rs.genImgLoc(at); }), message);
    expectV3(loc.center, {0, 0, 0}, "centre");
    expectV3(loc.normal, {0, 0, 0}, "normal");
    for (const auto& c : loc.corners) expectV3(c, {0, 0, 0}, "corner");
    EXPECT_TRUE(loc.rasLetters.empty());
    EXPECT_EQ(loc.axis, 0);
    EXPECT_EQ(loc.location, 0.0f);
    EXPECT_EQ(loc.axisLetter, "");
    EXPECT_EQ(loc.freqDir, UNSET);
    EXPECT_EQ(loc.xKept, UNSET);
    EXPECT_EQ(loc.yKept, UNSET);
  }
}

}  // namespace
