#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FormatNumbers.h"
#include "RawHdrBuilder.h"
#include "ReconSupport.h"
#include "StageCases.h"
#include "ReconTestAccess.h"

namespace {

using reconfix::kByteOrders;
using reconfix::kStageVersions;
using reconfix::RawHdrBuilder;
using A = ReconSupportTestAccess;
using reconfix::stderrOf;


std::unique_ptr<ReconSupport> setUp(int v, int order) {
  RawHdrBuilder b(v, order);
  ReconParams p;
  p.pfileName = b.bytes();
  p.optionMask = 1;
  auto rs = std::make_unique<ReconSupport>();
  EXPECT_EQ(rs->assign(p), 0);
  return rs;
}

// Runs `body` on an object set up from a fixture header of every tested
// version and byte order.
template <class F>
void inEveryVersion(F body) {
  for (int v : kStageVersions)
    for (int order : kByteOrders) {
      SCOPED_TRACE("raw " + std::to_string(v) + ", " + formats::orderName(order));
      auto rs = setUp(v, order);
      body(*rs, rs->rawHdr().rdbHdr, v);
    }
}

TEST(ReconDerived, FullResolutionPhaseLines) {
  inEveryVersion([](ReconSupport& rs, GERdbHdr& rdb, int) {
    rdb.acqViews(std::int16_t{129});
    struct Case {
      int flags, hnover, lines;
      bool message;
    };
    const Case cases[] = {
        {0x10, 16, 2 * (129 - 16) - 2, false},
        {0x2000, 0, (4 * 129 - 4) / 3, false},
        {0x2000, 4, (4 * 125 - 4) / 3, true},
        {0, 16, 128, false},
    };
    for (const Case& c : cases) {
      rdb.acqFlags(static_cast<std::int16_t>(c.flags));
      rdb.rhhnover(static_cast<std::int16_t>(c.hnover));
      int got = 0;
      EXPECT_EQ(stderrOf([&] { got = rs.calcFullyres(); }),
                c.message ? "ReconSupport::calcFullyres: rhhnover is not zero, and should be!\n" : "");
      EXPECT_EQ(got, c.lines);
    }
  });
}

TEST(ReconDerived, ZEncodesOfFractionalZ) {
  inEveryVersion([](ReconSupport& rs, GERdbHdr& rdb, int v) {
    rs.rawHdr().mrImgData.internalPulseSequenceName(std::string("mfast3d"));
    A::setTables(rs, 12, {12}, std::vector<std::int16_t>(12, 0));
    rdb.rhuser2(33.0f);
    EXPECT_EQ(rs.numfracZ(), 16);
    rdb.rhuser2(1.0f);  // 0 after the shift: the slices of pass 0 over the zip factor
    rdb.zipFactor(std::int16_t{3});
    EXPECT_EQ(rs.numfracZ(), v == 0 ? 12 : 4);  // raw 0 has no zip factor
    rdb.zipFactor(std::int16_t{0});             // a malformed factor divides as 1
    EXPECT_EQ(rs.numfracZ(), 12);
    rs.rawHdr().mrImgData.internalPulseSequenceName(std::string("fgre"));
    rdb.rhuser2(33.0f);
    EXPECT_EQ(rs.numfracZ(), 12);
    A::setTables(rs, 12, {0}, std::vector<std::int16_t>(12, 0));
    int got = 1;
    EXPECT_EQ(stderrOf([&] { got = rs.numfracZ(); }),
              "ReconSupport::numfracZ: The number of Z-encodes 0 is bad. Update rhuser2\n");
    EXPECT_EQ(got, 0);
  });
}

TEST(ReconDerived, RawZEncodes) {
  inEveryVersion([](ReconSupport& rs, GERdbHdr& rdb, int) {
    A::setPassZ(rs, {7, 9}, {10, 12}, {1, 2});
    rdb.npasses(std::int16_t{2});
    rdb.nechoes(std::int16_t{2});
    rdb.acqViews(std::int16_t{128});
    rdb.frameSize(std::uint16_t{256});
    rdb.pointSize(std::int16_t{4});
    const std::int64_t e = 2LL * 2 * 128 * 256 * 4;
    A::setZ(rs, 0, 0, 1, 5 * e);
    EXPECT_EQ(rs.rawZEncodes(1), 9);  // 2-D: the pass's Z encodes
    A::setZ(rs, 1, 0, 1, 5 * e);
    EXPECT_EQ(rs.rawZEncodes(1), 5);
    A::setZ(rs, 1, 0, 1, 5 * e + 1);
    EXPECT_EQ(rs.rawZEncodes(1), 9);
    A::setZ(rs, 1, 1, 2, 10 * e);  // with the slice transform the zip factor counts
    EXPECT_EQ(rs.rawZEncodes(UNSET), 5);
    // Header products beyond 32 bits.
    rdb.nechoes(std::int16_t{16});
    rdb.acqViews(std::int16_t{32767});
    rdb.frameSize(std::uint16_t{65535});
    const std::int64_t big = 2LL * 16 * 32767 * 65535 * 4;
    A::setZ(rs, 1, 0, 1, 3 * big);
    EXPECT_EQ(rs.rawZEncodes(0), 3);
    rdb.pointSize(std::int16_t{0});
    EXPECT_EQ(rs.rawZEncodes(0), 7);
  });
}

TEST(ReconDerived, CentreIndexAndPerPassGetters) {
  auto rs = setUp(16, 1);
  rs->rawHdr().rdbHdr.npasses(std::int16_t{2});
  A::setSizes(*rs, 256, 0, 256, 16, 256);
  A::setPassZ(*rs, {7, 9}, {20, 31}, {2, 3});
  EXPECT_EQ(rs->centreIndex(0), (std::vector<int>{128, 112, 8}));
  EXPECT_EQ(rs->centreIndex(1), (std::vector<int>{128, 112, 12}));
  EXPECT_EQ(rs->centreIndex(2), (std::vector<int>{128, 112, 8}));  // no pass 2: pass 0
  EXPECT_EQ(rs->passZEncodes(1), 9);
  EXPECT_EQ(rs->passSlices(UNSET), 20);
  EXPECT_EQ(rs->passZOffset(-3), 2);
  A::setTables(*rs, 6, {5, 6}, std::vector<std::int16_t>(12, 0));
  EXPECT_EQ(rs->passSliceCount(1), 6);
  EXPECT_EQ(rs->passSliceCount(5), 5);
}

TEST(ReconDerived, PhaseTimes) {
  inEveryVersion([](ReconSupport& rs, GERdbHdr& rdb, int) {
    rdb.cheart(std::int16_t{4});
    EXPECT_FLOAT_EQ(rs.phaseTime(0), 0.125f);
    EXPECT_FLOAT_EQ(rs.phaseTime(3), 0.875f);
    EXPECT_FLOAT_EQ(rs.phaseTime(0, 0.1f, 0.7f), 0.1f);
    EXPECT_FLOAT_EQ(rs.phaseTime(3, 0.1f, 0.7f), 0.7f);
    rdb.cheart(std::int16_t{1});
    rs.rawHdr().mrImgData.cphase(std::int16_t{1});
    EXPECT_EQ(rs.phaseTime(2), 0.0f);
    rs.rawHdr().mrImgData.cphase(std::int16_t{2});
    EXPECT_FLOAT_EQ(rs.phaseTime(1), 0.75f);
  });
}

TEST(ReconDerived, PhaseTimesOverTheParametersWindow) {
  RawHdrBuilder b(28, 0);
  b.h.rdbHdr.cheart(std::int16_t{4});
  ReconParams p;
  p.pfileName = b.bytes();
  p.cardWinStart = 0.1f;
  p.cardWinEnd = 0.7f;
  ReconSupport rs;
  ASSERT_EQ(rs.assign(p), 0);
  EXPECT_FLOAT_EQ(rs.phaseTime(0), 0.1f);
  EXPECT_FLOAT_EQ(rs.phaseTime(3), 0.7f);
}

TEST(ReconDerived, RespiratoryPhases) {
  inEveryVersion([](ReconSupport& rs, GERdbHdr& rdb, int) {
    GEMRImgData& mr = rs.rawHdr().mrImgData;
    GEExamData& exam = rs.rawHdr().examData;
    mr.user4(3.0f);
    mr.user6(5.0f);
    exam.examDateTime(1082060368);
    EXPECT_EQ(rs.respPhases(), UNSET);  // not cardiac
    rdb.acqFlags(std::int16_t{2});
    rdb.optionFlags(2);
    EXPECT_EQ(rs.respPhases(), 3);
    exam.examDateTime(1082060367);
    EXPECT_EQ(rs.respPhases(), 1);
    rdb.optionFlags(0);
    EXPECT_EQ(rs.respPhases(), 5);
    exam.examDateTime(1061899900);
    EXPECT_EQ(rs.respPhases(), 1);
    exam.examDateTime(1061899901);
    mr.user6(0.5f);
    int got = 0;
    EXPECT_EQ(stderrOf([&] { got = rs.respPhases(); }), "!Warning! Respiratory phases was 0, setting to 1\n");
    EXPECT_EQ(got, 1);
  });
}

TEST(ReconDerived, FrequencyDirection) {
  struct Case {
    int rotation, transpose, dir;
  };
  const Case cases[] = {{1, 0, 1}, {0, 0, 2}, {0, 3, 1}, {2, 3, 1}, {1, 3, 2}, {3, 0, 1}, {2, 0, 2}};
  for (int v : {4, 16}) {
    auto rs = setUp(v, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE("raw " + std::to_string(v) + " r " + std::to_string(c.rotation) + " t " +
                   std::to_string(c.transpose));
      rs->rawHdr().rdbHdr.rotation(static_cast<std::int16_t>(c.rotation));
      rs->rawHdr().rdbHdr.transpose(static_cast<std::int16_t>(c.transpose));
      rs->rawHdr().acqTab.rtVal0(1, static_cast<std::int16_t>(c.rotation));
      rs->rawHdr().acqTab.rtVal1(1, static_cast<std::int16_t>(c.transpose));
      EXPECT_EQ(rs->freqDir(1), c.dir);
    }
  }
}

TEST(ReconDerived, ScaledPhaseRangeAndFovFactor) {
  inEveryVersion([](ReconSupport& rs, GERdbHdr& rdb, int) {
    rdb.phase_scale(0.75f);
    rdb.rhimsize(std::int16_t{256});
    A::setSizes(rs, 0, 0, 0, 0, 256);
    EXPECT_EQ(rs.scaledPhaseRange(), (std::vector<int>{32, 223}));
    rdb.phase_scale(0.7f);  // x = 0.3 x 128 = 38.4: first is one above the cut value
    const double x = (1.0f - 0.7f) * 128.0;
    EXPECT_EQ(rs.scaledPhaseRange(), (std::vector<int>{39, static_cast<int>(255 * 0.7f + x)}));

    rdb.phase_scale(0.5f);
    EXPECT_EQ(rs.phaseFovFactor(), 2);
    rdb.phase_scale(1.0f);
    rdb.acqFlags(std::int16_t{0x100});
    rs.phaseFovRatio(1.5f);
    EXPECT_EQ(rs.phaseFovFactor(), 3);
  });
}

TEST(ReconDerived, RoundingToDecimalPlaces) {
  EXPECT_DOUBLE_EQ(ReconSupport::roundDecimals(2.25, 1), 2.3);
  EXPECT_DOUBLE_EQ(ReconSupport::roundDecimals(-2.25, 1), -2.2);
  EXPECT_NEAR(ReconSupport::roundDecimals(150.0, -2), 200.0, 1e-9);
  EXPECT_EQ(ReconSupport::roundDecimals(-120.04, 1), -120.0);
  EXPECT_EQ(ReconSupport::roundDecimals(7.5, 0), 8.0);
}

TEST(ReconDerived, ReadingOneLine) {
  std::istringstream abc("abc\nsecond");
  EXPECT_EQ(ReconSupport::readLine(abc), "abc");
  EXPECT_EQ(ReconSupport::readLine(abc), "second");
  std::istringstream empty("");
  EXPECT_EQ(ReconSupport::readLine(empty), std::string(1, '\0'));
  std::istringstream blank("\nx");
  EXPECT_EQ(ReconSupport::readLine(blank), "");
  std::istringstream longLine(std::string(250, 'q') + "\n");
  EXPECT_EQ(ReconSupport::readLine(longLine), std::string(199, 'q'));
}

TEST(ReconDerived, HeaderFlagTests) {
  inEveryVersion([](ReconSupport& rs, GERdbHdr& rdb, int v) {
    rdb.optionFlags(0x82);
    EXPECT_EQ(rs.optionBit1(), 1);
    EXPECT_EQ(rs.optionBit7(), 1);
    rdb.optionFlags(0x80);
    EXPECT_EQ(rs.optionBit1(), 0);
    rdb.acqFlags(std::int16_t{0x141});
    EXPECT_EQ(rs.isDoubled(), 1);
    EXPECT_EQ(rs.acqIs3D(), 1);
    EXPECT_EQ(rs.acqIs3DOrBit0(), 1);
    rdb.acqFlags(std::int16_t{0x1});
    EXPECT_EQ(rs.acqIs3D(), 0);
    EXPECT_EQ(rs.acqIs3DOrBit0(), 1);
    rdb.acqFlags(std::int16_t{0x2});
    EXPECT_EQ(rs.acqIs3DOrBit0(), 0);
    rdb.rdbFlags(std::int16_t{1});
    EXPECT_EQ(rs.rdbBit0Clear(), 0);
    rdb.rdbFlags(std::int16_t{2});
    EXPECT_EQ(rs.rdbBit0Clear(), 1);

    // Gridding control; raw 0 has none (UNSET).
    rdb.gridCtrl(static_cast<std::int16_t>(0x3E00 | 0x1C0 | 0x10 | 0x8 | 0x4 | 0x1));
    if (v == 0) {
      EXPECT_EQ(rs.isGridded(), 0);
    } else {
      EXPECT_EQ(rs.isGridded(), 1);
      EXPECT_EQ(rs.gridOversampling(), 2.0);
      EXPECT_EQ(rs.gridCtrlBit3(), 1);
      EXPECT_EQ(rs.gridCtrlBit4(), 1);
      EXPECT_EQ(rs.gridCtrlBits6to8(), 7);
      EXPECT_EQ(rs.gridCtrlBits9to13(), 31);
      rdb.gridCtrl(static_cast<std::int16_t>(0x200 | 0x40));
      EXPECT_EQ(rs.isGridded(), 0);
      EXPECT_EQ(rs.gridOversampling(), 1.0);
      EXPECT_EQ(rs.gridCtrlBit3(), 0);
      EXPECT_EQ(rs.gridCtrlBits6to8(), 1);
      EXPECT_EQ(rs.gridCtrlBits9to13(), 1);
    }
    // Raw 0 has no packed codes: the word reads as -1, every bit set.
    rdb.rdbField282(5 | (200 << 3) | (77 << 11));
    EXPECT_EQ(rs.packedCode0(), v == 0 ? 7 : 5);
    EXPECT_EQ(rs.packedCode1(), v == 0 ? 255 : 200);
    EXPECT_EQ(rs.packedCode2(), v == 0 ? 255 : 77);
    rdb.rhuser2(33.0f);
    EXPECT_EQ(rs.user2Flag(), 1);
    rdb.rhuser2(32.9f);
    EXPECT_EQ(rs.user2Flag(), 0);
    rdb.rhuser2(NAN);
    EXPECT_EQ(rs.user2Flag(), 0);
  });
}

TEST(ReconDerived, AccessorsOfTheHeader) {
  inEveryVersion([](ReconSupport& rs, GERdbHdr& rdb, int v) {
    EXPECT_EQ(rs.rawHdrSize(), formats::raw(v).size);
    rs.rawHdr().mrImgData.dim_X(255.7f);
    EXPECT_EQ(rs.rawDimX(), 255);
    rdb.baselineViews(std::int16_t{3});
    EXPECT_EQ(rs.baselineViews(), 3);
    rdb.acqViews(std::int16_t{300});
    EXPECT_EQ(rs.numViews(), 299);
  });
  EXPECT_EQ(ReconSupport::isMfastPsd("mfast3d"), 1);
  EXPECT_EQ(ReconSupport::isMfastPsd("xmm4dflow"), 1);
  EXPECT_EQ(ReconSupport::isMfastPsd("fgre"), 0);
  EXPECT_EQ(ReconSupport::isMfastPsd("MFAST"), 0);
}

TEST(ReconDerived, ReceiverWeightsStayInsideTheHeldWeights) {
  auto rs = setUp(16, 0);
  A::setReceivers(*rs, 4, {0.5f, 0.25f});
  EXPECT_EQ(rs->rcvWeight(1), 0.25f);
  EXPECT_EQ(rs->rcvWeight(3), 0.0f);  // a receiver without a weight
  EXPECT_EQ(rs->rcvWeight(-1), 0.0f);
  rs->rcvWeight(1, 0.75f);
  rs->rcvWeight(2, 9.0f);  // nothing stored
  EXPECT_EQ(rs->rcvWeight(1), 0.75f);
  EXPECT_EQ(rs->rcvWeight(2), 0.0f);
  A::setReceivers(*rs, 1, {0.5f, 0.25f});
  EXPECT_EQ(rs->rcvWeight(1), 0.0f);  // beyond the receivers
}

TEST(ReconDerived, SettersOfScaleFlagsAndFovRatio) {
  ReconSupport rs;
  rs.scaleFlags(2);
  EXPECT_EQ(rs.scaleFlags(), 2);
  EXPECT_EQ(A::state(rs).scaleFlags2_, 0);
  rs.phaseFovRatio(0.8f);
  EXPECT_EQ(rs.phaseFovRatio(), 0.8f);
}

TEST(ReconDerived, AxisOfAnEntry) {
  auto rs = setUp(16, 0);
  EXPECT_EQ(rs->acqAxis(3u, 0), UNSET);
  EXPECT_EQ(rs->acqAxis(4294967295u, 0), UNSET);
}

}  // namespace
