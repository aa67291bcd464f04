// Set-up stages 5 to 8 on fixture headers: the reconstructed pulse-sequence
// name, series numbers and identifiers, the series description, the table
// offset and the slice-direction transform, zero-padding and scaling, and
// the image header; and a clean set-up of every raw version.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AssignFailures.h"
#include "PackedUid.h"
#include "RawHdrBuilder.h"
#include "ReconSupport.h"
#include "StageCases.h"
#include "ReconTestAccess.h"

namespace {

using reconfix::kByteOrders;
using reconfix::kStageVersions;
using reconfix::runStageCases;
using reconfix::StageCase;
using reconfix::Outcome;
using reconfix::RawHdrBuilder;
using reconfix::runAssign;

const std::string P = ASSIGN_PREFIX;
const int kAllRaw[] = {0, 2, 4, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};

std::string nulPadded(std::string s, std::size_t n) {
  s.resize(n, '\0');
  return s;
}

// A 32-byte UID field holds the identifier's first 32 bytes.
void expectUid(const std::string& field, const std::string& uid) {
  const std::size_t n = std::min<std::size_t>(uid.size(), 32);
  EXPECT_EQ(field.substr(0, n), uid.substr(0, n));
}

// Cardiac data of `phases` respiratory phases acquired after the threshold.
void respiratory(RawHdrBuilder& b, float phases) {
  b.h.rdbHdr.acqFlags(std::int16_t{2});
  b.h.examData.examDateTime(1061899901);
  b.h.mrImgData.user6(phases);
}

std::vector<int> keysOf(const ReconSupport& rs) {
  std::vector<int> k;
  for (const auto& [key, uid] : rs.seriesUids()) k.push_back(key);
  return k;
}

// ---- stage 5 ---------------------------------------------------------------------------------

TEST(ReconStage5, NameSeriesIdentifiersAndDescription) {
  const std::vector<StageCase> cases = {
      {.name = "reconstructed name padded",
       .prepare = [](RawHdrBuilder& b, int) { b.h.seriesData.seriesNumber(std::int16_t{5}); },
       .request = [](ReconParams& p) { p.reconVersion = "2"; },
       .check = [](const ReconSupport& rs,
                   int) { EXPECT_EQ(rs.rawHdr().mrImgData.pulseSequenceName(), nulPadded("fgre/ORv2", 33)); }},
      {.name = "full name unchanged",
       .prepare = [](RawHdrBuilder& b,
                     int) { b.h.mrImgData.pulseSequenceName(std::string("abcdefghijklmnopqrstuvwxyz0123456")); },
       .request = [](ReconParams& p) { p.reconVersion = "2"; },
       .check = [](const ReconSupport& rs,
                   int) { EXPECT_EQ(rs.rawHdr().mrImgData.pulseSequenceName(), "abcdefghijklmnopqrstuvwxyz0123456"); }},
      {.name = "series -1 takes the header's number",
       .prepare = [](RawHdrBuilder& b, int) { b.h.mrImgData.seriesNumber(std::int16_t{5}); },
       .request =
           [](ReconParams& p) {
             p.seriesNumber = -1;
             p.seriesUids = {{5, "given"}};
           },
       .check =
           [](const ReconSupport& rs, int) {
             EXPECT_EQ(keysOf(rs), (std::vector<int>{1, 5}));
             EXPECT_EQ(rs.seriesUids().at(5), "given");
             EXPECT_EQ(beforeNul(rs.rawHdr().seriesData.seriesUid()), "given");
             EXPECT_EQ(rs.rawHdr().mrImgData.seriesNumber(), 5);
           }},
      {.name = "series 7 added to the header's 5",
       .prepare = [](RawHdrBuilder& b, int) { b.h.mrImgData.seriesNumber(std::int16_t{5}); },
       .request =
           [](ReconParams& p) {
             p.seriesNumber = 7;
             p.seriesIsOffset = 1;
           },
       .check =
           [](const ReconSupport& rs, int) {
             EXPECT_EQ(keysOf(rs), (std::vector<int>{1, 12}));
             EXPECT_EQ(rs.rawHdr().mrImgData.seriesNumber(), 12);
             EXPECT_EQ(rs.rawHdr().seriesData.seriesNumber(), 12);
             expectUid(rs.rawHdr().seriesData.seriesUid(), rs.seriesUids().at(12));
             EXPECT_NE(rs.seriesUids().at(12), rs.seriesUids().at(1));
           }},
      {.name = "series 0 records the header's identifier",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.mrImgData.seriesNumber(std::int16_t{5});
             b.h.seriesData.seriesUid(std::string("held"));
           },
       .check =
           [](const ReconSupport& rs, int) {
             EXPECT_EQ(keysOf(rs), (std::vector<int>{1, 5}));
             EXPECT_EQ(rs.seriesUids().at(5), rs.rawHdr().seriesData.seriesUid());
             EXPECT_EQ(beforeNul(rs.seriesUids().at(5)), "held");
             EXPECT_EQ(rs.rawHdr().mrImgData.seriesNumber(), 5);
           }},
      {.name = "four respiratory phases",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.mrImgData.seriesNumber(std::int16_t{5});
             respiratory(b, 4.0f);
           },
       .check =
           [](const ReconSupport& rs, int) {
             EXPECT_EQ(keysOf(rs), (std::vector<int>{1, 5, 50, 51, 52, 53}));
           }},
      {.name = "twelve respiratory phases",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.mrImgData.seriesNumber(std::int16_t{5});
             respiratory(b, 12.0f);
           },
       .check =
           [](const ReconSupport& rs, int) {
             std::vector<int> want{1, 5};
             for (int k = 500; k <= 511; ++k) want.push_back(k);
             EXPECT_EQ(keysOf(rs), want);
           }},
      {.name = "3-D keys of option bit 1 and a rule",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.mrImgData.seriesNumber(std::int16_t{5});
             b.h.rdbHdr.acqFlags(std::int16_t{64});
             b.h.rdbHdr.optionFlags(2);
           },
       .request =
           [](ReconParams& p) {
             p.uidRules = {{3, 2}};
           },
       .check =
           [](const ReconSupport& rs, int) {
             EXPECT_EQ(keysOf(rs), (std::vector<int>{1, 5, 17, 50, 51, 52, 53, 54}));
           }},
      {.name = "description appended",
       .prepare = [](RawHdrBuilder& b, int) { b.h.seriesData.seriesDesc(std::string("brain")); },
       .request = [](ReconParams& p) { p.seriesDescEdit = "+T1"; },
       .check = [](const ReconSupport& rs,
                   int) { EXPECT_EQ(beforeNul(rs.rawHdr().seriesData.seriesDesc()), "brain: T1"); }},
      {.name = "description prepended",
       .prepare = [](RawHdrBuilder& b, int) { b.h.seriesData.seriesDesc(std::string("brain")); },
       .request = [](ReconParams& p) { p.seriesDescEdit = "-T1"; },
       .check = [](const ReconSupport& rs,
                   int) { EXPECT_EQ(beforeNul(rs.rawHdr().seriesData.seriesDesc()), "T1: brain"); }},
      {.name = "description replaced by a shorter one",
       .prepare = [](RawHdrBuilder& b, int) { b.h.seriesData.seriesDesc(std::string("brain tumour")); },
       .request = [](ReconParams& p) { p.seriesDescEdit = "axial"; },
       .check =
           [](const ReconSupport& rs, int) {
             const std::string d = rs.rawHdr().seriesData.seriesDesc();
             EXPECT_EQ(beforeNul(d), "axial");
             EXPECT_EQ(d.find_first_not_of('\0', 5), std::string::npos);  // no old tail
           }},
  };
  runStageCases(cases, kStageVersions, 1);
}

// ---- stage 6 ---------------------------------------------------------------------------------

void topLeft(RawHdrBuilder& b, float r, float a, float s) {
  b.h.mrImgData.topLeftR(r);
  b.h.mrImgData.topLeftA(a);
  b.h.mrImgData.topLeftS(s);
}

void threeD(RawHdrBuilder& b, float user2 = 1.0f) {
  b.h.rdbHdr.acqFlags(std::int16_t{64});
  b.h.rdbHdr.rhuser2(user2);
}

std::function<void(const ReconSupport&, int)> zft(int want) {
  return [want](const ReconSupport& rs, int) { EXPECT_EQ(rs.doZft(), want); };
}

TEST(ReconStage6, TableOffset) {
  const std::vector<StageCase> cases = {
      {.name = "corners agree to 0.04 mm",
       .prepare = [](RawHdrBuilder& b, int) { topLeft(b, -120.04f, 119.96f, 7.5f); },
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.tableOffset(), 7.5f); }},
      {.name = "5 mm off in R only",
       .prepare = [](RawHdrBuilder& b, int) { topLeft(b, -115.0f, 120.0f, -2.5f); },
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.tableOffset(), -2.5f); }},
      {.name = "off in R and A",
       .prepare = [](RawHdrBuilder& b, int) { topLeft(b, 0.0f, 0.0f, 7.5f); },
       .err = P + "Cannot calculate a table offset for these data\n" +
              "img_c_xyz[0] = 0, should be equal to img_g_xyz[0] = -120\n" +
              "img_c_xyz[1] = 0, should be equal to img_g_xyz[1] = 120\n",
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.tableOffset(), 0.0f); }},
  };
  runStageCases(cases, kStageVersions, 1);
}

TEST(ReconStage6, KissOffEntryOutsideTheTable) {
  for (int v : kStageVersions) {
    SCOPED_TRACE(v);
    RawHdrBuilder b(v, 1);
    topLeft(b, -120.0f, 120.0f, 7.5f);
    b.h.rdbHdr.acqFlags(std::int16_t{64});  // 2-D data have no kiss-off slices
    b.h.rdbHdr.kissoffSlices(std::int16_t{9});
    ReconParams p;
    p.optionMask = 1;
    ReconSupport rs;
    const Outcome o = runAssign(rs, p, b.bytes());
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err.rfind(P + "Cannot calculate a table offset for these data\n", 0), 0u) << o.err;
    EXPECT_EQ(o.err.find("img_c_xyz"), std::string::npos);
    EXPECT_EQ(rs.tableOffset(), 0.0f);
  }
}

TEST(ReconStage6, SliceDirectionTransform) {
  const std::vector<StageCase> cases = {
      {.name = "2-D data never", .request = [](ReconParams& p) { p.doZft = 1; }, .check = zft(0)},
      {.name = "3-D data without a reason", .prepare = [](RawHdrBuilder& b, int) { threeD(b, 0.0f); }, .check = zft(0)},
      {.name = "3-D data with parameter 1",
       .prepare = [](RawHdrBuilder& b, int) { threeD(b, 0.0f); },
       .request = [](ReconParams& p) { p.doZft = 1; },
       .check = zft(1)},
      {.name = "control bit 14",
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b, 0.0f);
             b.h.rdbHdr.reconCtrl(std::int16_t{0x4001});
           },
       .check = zft(1)},
      {.name = "control bit 14 with parameter 0",
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b, 0.0f);
             b.h.rdbHdr.reconCtrl(std::int16_t{0x4001});
           },
       .request = [](ReconParams& p) { p.doZft = 0; },
       .check = zft(0)},
      {.name = "cardiac with user2",
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             b.h.rdbHdr.acqFlags(std::int16_t{66});
           },
       .check = zft(1)},
      {.name = "cardiac without user2",
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b, 0.0f);
             b.h.rdbHdr.acqFlags(std::int16_t{66});
           },
       .check = zft(0)},
      {.name = "mfast with user2",
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             b.h.mrImgData.internalPulseSequenceName(std::string("mfast3d"));
           },
       .check = zft(1)},
      {.name = "mfast with projection",
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             b.h.mrImgData.internalPulseSequenceName(std::string("mfast3d"));
             b.h.rdbHdr.optionFlags(0x100000);
           },
       .err = P + "No Z-ft will be done: opproject appears to have been set !!\n",
       .check = zft(0)},
      {.name = "mm4dflow with user2",
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             b.h.mrImgData.internalPulseSequenceName(std::string("mm4dflow"));
           },
       .check = zft(1)},
      {.name = "metal3d with user2",
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             b.h.mrImgData.pulseSequenceName(std::string("metal3d_semac"));
           },
       .out = P + "doing FT in Z for metal3d...\n",
       .check = zft(1)},
      {.name = "semac with user2",
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             b.h.mrImgData.pulseSequenceName(std::string("semac"));
           },
       .out = P + "doing FT in Z for semac...\n",
       .check = zft(1)},
      {.name = "Metal in another case",
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             b.h.mrImgData.pulseSequenceName(std::string("Metal"));
           },
       .check = zft(0)},
  };
  runStageCases(cases, kStageVersions, 1);
}

// ---- stage 7 ---------------------------------------------------------------------------------

void sizes(const ReconSupport& rs, int freqFull, int fppad, int fnpad, int trim, int start, int end) {
  EXPECT_EQ(rs.freqFull(), freqFull);
  EXPECT_EQ(rs.fppad(), fppad);
  EXPECT_EQ(rs.fnpad(), fnpad);
  EXPECT_EQ(rs.freqTrim(), trim);
  EXPECT_EQ(rs.frameStart(), start);
  EXPECT_EQ(rs.frameEnd(), end);
}

TEST(ReconStage7, ZeroPaddingFiltersAndScaling) {
  const std::vector<StageCase> cases = {
      {.name = "plain header",
       .request = [](ReconParams& p) { p.optionMask = 0; },
       .check =
           [](const ReconSupport& rs, int) {
             sizes(rs, 256, 0, 0, 0, 0, 256);
             EXPECT_EQ(rs.ratScale(), -0.00390625f);
             EXPECT_EQ(rs.passZEncodes(0), 4);
             EXPECT_EQ(rs.passZOffset(0), 0);
             EXPECT_EQ(rs.passSlicesPushed(), std::vector<int>{4});
             ASSERT_EQ(rs.cornerList().size(), 4u);
             EXPECT_EQ(rs.cornerList()[3], (std::vector<float>{-120.0f, 120.0f, 15.0f}));
             EXPECT_EQ(rs.fractKFilter(), 0);
           }},
      {.name = "frames of 192",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.frameSize(std::uint16_t{192});
             b.h.mrImgData.dim_X(192.0f);
           },
       .request = [](ReconParams& p) { p.optionMask = 0; },
       .check = [](const ReconSupport& rs, int) { sizes(rs, 256, 32, 32, 0, 0, 192); }},
      {.name = "frames of 300, lenient",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.frameSize(std::uint16_t{300}); },
       .check = [](const ReconSupport& rs, int) { sizes(rs, 256, 0, 0, 1, 44, 300); }},
      {.name = "navigator frames",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.frameSize(std::uint16_t{320});
             b.h.mrImgData.internalPulseSequenceName(std::string("mfast"));
             b.h.rdbHdr.navStart(1.0f);
             b.h.rdbHdr.navPoints(64.0f);
             b.h.rdbHdr.imgPoints(256.0f);
           },
       .check = [](const ReconSupport& rs, int) { sizes(rs, 256, 0, 0, 1, 64, 320); }},
      {.name = "alternative frame size",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.mrImgData.dim_X(192.0f);
             b.h.rdbHdr.altFrameSizeOn(1);
             b.h.rdbHdr.altFrameSize(192);
           },
       .check =
           [](const ReconSupport& rs, int v) {
             if (v == 0)  // no such field: the frame of 256 is trimmed
               sizes(rs, 256, 32, 0, 1, 32, 256);
             else
               sizes(rs, 256, 32, 32, 0, 0, 192);
           }},
      {.name = "odd acquired size skips the check",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.mrImgData.dim_X(191.0f);
             b.h.rdbHdr.frameSize(std::uint16_t{300});
           },
       .request = [](ReconParams& p) { p.optionMask = 0; }},
      {.name = "excitations divide",
       .prepare = [](RawHdrBuilder& b, int) { b.h.mrImgData.numExcitations(2.0f); },
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.ratScale(), -0.001953125f); }},
      {.name = "mfast before the date",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.mrImgData.numExcitations(2.0f);
             b.h.mrImgData.internalPulseSequenceName(std::string("mfast"));
             b.h.examData.examDateTime(1346692653);
           },
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.ratScale(), -0.00390625f); }},
      {.name = "mfast after the date",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.mrImgData.numExcitations(2.0f);
             b.h.mrImgData.internalPulseSequenceName(std::string("mfast"));
             b.h.examData.examDateTime(1346692654);
           },
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.ratScale(), -0.001953125f); }},
      {.name = "scale factor",
       .request = [](ReconParams& p) { p.scaleFactor = 4.0f; },
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.ratScale(), -0.015625f); }},
      {.name = "scale of 0",
       .prepare =
           [](RawHdrBuilder& b, int v) {
             b.h.rdbHdr.scaleBase(0.0f);
             b.h.prescanHdr.scaleBase(0.0f);
             (void)v;
           },
       .err = P + "rational scaling ended up as 0!\n",
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.ratScale(), 50.0f); }},
      {.name = "3-D transform in Z",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.acqFlags(std::int16_t{64});
             b.h.rdbHdr.reconCtrl(std::int16_t{0x4001});
             b.h.rdbHdr.zftScale(2.0f);
           },
       .check =
           [](const ReconSupport& rs, int) {
             EXPECT_EQ(rs.doZft(), 1);
             EXPECT_EQ(rs.passZEncodes(0), 4);  // 4 slices over zip factor 1
             EXPECT_EQ(rs.passZOffset(0), 0);
             EXPECT_EQ(rs.ratScale(), -0.001953125f);
           }},
      {.name = "fermi warnings",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.fermiRadius(0.0f);
             b.h.rdbHdr.fermiEcc(0.0f);
           },
       .err = P + "!!Warning, fermi radius is zero!!\n" + P + "!!Warning, fermi eccentricity is zero!!\n"},
      {.name = "fractional k-space kind 1",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.acqFlags(std::int16_t{0x800});
             b.h.rdbHdr.ntran(0.0f);
           },
       .out = P + "ntran adjustment yielded zero! setting to 1\n",
       .check =
           [](const ReconSupport& rs, int) {
             EXPECT_EQ(rs.fractKMode(), 1);
             EXPECT_EQ(rs.rawHdr().rdbHdr.nwin(), 128.0f);
             EXPECT_EQ(rs.rawHdr().rdbHdr.ntran(), 1.0f);
             EXPECT_EQ(rs.fractKFilter(), 1);
           }},
  };
  runStageCases(cases, kStageVersions, 1);
}

TEST(ReconStage7, GriddedSizes) {
  for (int v : kStageVersions) {
    for (const auto& [ctrl, want] : std::vector<std::pair<int, int>>{{5, 510}, {1, 256}}) {
      SCOPED_TRACE(std::to_string(v) + " " + std::to_string(ctrl));
      RawHdrBuilder b(v, 1);
      b.h.rdbHdr.gridCtrl(static_cast<std::int16_t>(ctrl));
      if (b.h.rdbHdr.gridCtrl() != ctrl) continue;  // the version has no such field
      b.h.rdbHdr.rhimsize(std::int16_t{255});
      ReconParams p;
      p.optionMask = 1;
      ReconSupport rs;
      const Outcome o = runAssign(rs, p, b.bytes());
      EXPECT_EQ(o.result, 0);
      EXPECT_EQ(rs.freqFull(), want);
      EXPECT_EQ(rs.phaseFull(), want);
      EXPECT_EQ(rs.fnpad(), 0);
    }
  }
}

TEST(ReconStage7Fatal, ZeroPaddingThatDoesNotAddUpEndsTheProcess) {
  RawHdrBuilder b(16, 0);
  b.h.rdbHdr.frameSize(std::uint16_t{300});
  ReconParams p;
  p.pfileName = b.bytes();
  p.optionMask = 0;
  EXPECT_EXIT(
      {
        ReconSupport rs;
        rs.assign(p);
      },
      testing::ExitedWithCode(1), reconfix::exactly(P + "Frequency zero-padding calculations failed!\n"));
}

// ---- stage 8 and the whole set-up --------------------------------------------------------------

TEST(ReconStage8, ImageHeaderOfEveryRawVersion) {
  for (int v : kAllRaw)
    for (int order : kByteOrders)
      for (int mask : {0, 1}) {
        SCOPED_TRACE("raw " + std::to_string(v) + ", order " + std::to_string(order) + ", mask " +
                     std::to_string(mask));
        RawHdrBuilder b(v, order);
        b.h.rdbHdr.transmissionGain(77);
        b.h.mrImgData.transmissionGain(std::int16_t{5});
        b.h.examData.suiteId(std::string("ABCD"));
        ReconParams p;
        p.optionMask = mask;
        ReconSupport rs;
        const Outcome o = runAssign(rs, p, b.bytes());
        ASSERT_EQ(o.result, 0);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, "");
        const GEImgHdrDcm& img = rs.imgHdr();
        EXPECT_EQ(img.imgCtrl.width(), 256);
        EXPECT_EQ(img.imgCtrl.height(), 256);
        EXPECT_EQ(img.imgCtrl.pixelDepth(), 16);
        EXPECT_EQ(beforeNul(img.suiteData.productId()), "SIGNA");
        EXPECT_EQ(beforeNul(img.suiteData.suiteId()), "ABCD");
        EXPECT_EQ(img.uniqueIdArea, "MR Recon <0>");
        EXPECT_EQ(img.seriesData.firstScanRas(), "S");
        EXPECT_EQ(img.seriesData.firstScanLoc(), 0.0f);
        EXPECT_EQ(img.seriesData.lastScanRas(), "S");
        EXPECT_EQ(img.seriesData.lastScanLoc(), 15.0f);
        EXPECT_EQ(img.mrImgData.collapseType(), 0);
        EXPECT_EQ(img.mrImgData.transmissionGain(), v <= 9 ? 77 : 5);
        EXPECT_EQ(beforeNul(img.mrImgData.pulseSequenceName()), "fgre/ORv");
        EXPECT_EQ(img.mrImgData.examNumber(), 1234);
      }
}

TEST(ReconStage8, DataWithoutScannerReconstruction) {
  for (int v : kStageVersions) {
    SCOPED_TRACE(v);
    RawHdrBuilder b(v, 1);
    b.h.mrImgData.examNumber(std::uint16_t{0});
    b.h.mrImgData.seriesNumber(std::int16_t{0});
    b.h.mrImgData.dfov(240.0f);
    ReconParams p;
    p.optionMask = 1;
    ReconSupport rs;
    const Outcome o = runAssign(rs, p, b.bytes());
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.err, "Data taken with rhrcctrl = 0...\n");
    const GEImgHdrDcm& img = rs.imgHdr();
    EXPECT_EQ(img.examData.examNumber(), 99);
    EXPECT_EQ(img.seriesData.examNumber(), 99);
    EXPECT_EQ(img.mrImgData.examNumber(), 99);
    EXPECT_EQ(img.seriesData.seriesNumber(), 1);
    EXPECT_EQ(img.mrImgData.seriesNumber(), 1);
    expectUid(img.seriesData.seriesUid(), rs.seriesUids().at(1));
    EXPECT_EQ(beforeNul(img.examData.modality()), "MR");
    EXPECT_EQ(beforeNul(img.suiteData.suiteId()), "TRVM");
    EXPECT_EQ(img.mrImgData.pixelSpacingX(), 240.0f / 256.0f);
    EXPECT_EQ(img.mrImgData.pixelSpacingY(), 240.0f / 256.0f);
  }
}

TEST(ReconStage8, SeriesOneTakesItsUidOverTheWholeField) {
  // The header's series UID has 30 characters; series 1's given UIDs are
  // shorter, of even and odd length.
  for (int v : kStageVersions)
    for (int order : kByteOrders)
      for (const char* given : {"1.2.3.45", "1.2.3.456"}) {
        SCOPED_TRACE("raw " + std::to_string(v) + ", order " + std::to_string(order) + ", UID " + given);
        RawHdrBuilder b(v, order);
        b.h.mrImgData.examNumber(std::uint16_t{0});
        b.h.mrImgData.seriesNumber(std::int16_t{0});
        b.h.seriesData.seriesUid(packUid("1.2.840.113619.2.156.9.88.7777"));
        ReconParams p;
        p.optionMask = 1;
        p.seriesUids = {{1, packUid(given)}};
        ReconSupport rs;
        ASSERT_EQ(runAssign(rs, p, b.bytes()).result, 0);
        EXPECT_EQ(rs.imgHdr().seriesData.seriesUid(), nulPadded(packUid(given), 32));
      }
}

TEST(ReconStage8, CardiacSliceThicknessAndScanLocationsAlongTheLastAxis) {
  for (int v : kStageVersions) {
    SCOPED_TRACE(v);
    RawHdrBuilder b(v, 1);
    b.h.rdbHdr.acqFlags(std::int16_t{2});
    b.h.rdbHdr.zipFactor(std::int16_t{2});
    b.h.rdbHdr.cardiacTr(0.8f);
    b.h.mrImgData.scanSpacing(-2.0f);
    b.h.mrImgData.sliceThickness(6.0f);
    ReconParams p;
    p.optionMask = 1;
    ReconSupport rs;
    ASSERT_EQ(runAssign(rs, p, b.bytes()).result, 0);
    const GEMRImgData& m = rs.imgHdr().mrImgData;
    EXPECT_EQ(m.sliceThickness(), v == 0 ? 6.0f : 3.0f);  // raw 0 has no zip factor
    EXPECT_EQ(m.scanSpacing(), 0.0f);
    EXPECT_EQ(m.repetitionTime(), 800000);
  }
}

}  // namespace

namespace {

TEST(ReconStage8, FirstScanLocationToldAlongTheLastAxis) {
  for (int v : {10, 28}) {
    SCOPED_TRACE(v);
    RawHdrBuilder b(v, 0);
    // Location 0 axial with its centre at R 10; location 3 sagittal at R 10.
    b.entry(0, {0, 1, {-110.0f, 120.0f, 0.0f}, {130.0f, 120.0f, 0.0f}, {-110.0f, -120.0f, 0.0f}, 0, 0});
    b.entry(3, {0, 4, {10.0f, -120.0f, 120.0f}, {10.0f, 120.0f, 120.0f}, {10.0f, -120.0f, -120.0f}, 0, 0});
    ReconParams p;
    p.optionMask = 1;
    ReconSupport rs;
    const Outcome o = runAssign(rs, p, b.bytes());
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.err, "");
    const GESeriesData& s = rs.imgHdr().seriesData;
    EXPECT_EQ(s.lastScanRas(), "R");
    EXPECT_EQ(s.lastScanLoc(), 10.0f);
    EXPECT_EQ(s.firstScanRas(), "R");
    EXPECT_EQ(s.firstScanLoc(), 10.0f);
  }
}

}  // namespace

namespace {

TEST(ReconStage8, ImageSizeOfTheParameters) {
  for (int v : kStageVersions) {
    SCOPED_TRACE(v);
    RawHdrBuilder b(v, 1);
    ReconParams p;
    p.optionMask = 1;
    p.imageSize = 127;
    ReconSupport rs;
    ASSERT_EQ(runAssign(rs, p, b.bytes()).result, 0);
    EXPECT_EQ(rs.imgHdr().imgCtrl.width(), 128);
    EXPECT_EQ(rs.imgHdr().imgCtrl.height(), 128);
    EXPECT_EQ(rs.imgHdr().mrImgData.imatrix_X(), 128);
  }
}

}  // namespace
