// The header of one reconstructed image, built from a set-up object and a
// request: what each request field and header condition writes, read back
// from the bytes produced. Objects are set up with option mask 1, as the
// command line sets them up.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "DcmFileFunctions.h"
#include "GEImgHdr.h"
#include "PackedUid.h"
#include "RawHdrBuilder.h"
#include "ReconSupport.h"
#include "ReconTestAccess.h"

namespace {

// The standard dictionary and our private one, chosen before the toolkit
// first reads its dictionary.
const bool kDictionaryChosen = [] {
  const std::string defaults = DCM_DICT_DEFAULT_PATH;
  const std::string path = defaults.substr(0, defaults.find(':')) + ":" + GEMS_PRIVATE_DICTIONARY;
  return setenv("DCMDICTPATH", path.c_str(), 1) == 0;
}();

using reconfix::RawHdrBuilder;
using reconfix::runAssign;
using reconfix::stderrOf;

const std::string kPrefix = "ReconSupport::constructHdr: ";
// A text field without the NULs that pad it.
std::string unpadded(std::string s) {
  s.erase(s.find_last_not_of('\0') + 1);
  return s;
}

const std::string kNoSection = "ReconSupport::acqtblLoc: No such section location in the acqtab array!\n";
constexpr int kCardiacFlag = 0x2;

// A set-up object of the header the builder holds.
void setUp(ReconSupport& rs, const RawHdrBuilder& b, int optionMask = 1) {
  ReconParams p;
  p.optionMask = optionMask;
  ASSERT_EQ(runAssign(rs, p, b.bytes()).result, 0);
}

// The request of the command line's defaults: section 0.
ImgHdrSettings request(int headerType = 2) {
  ImgHdrSettings s;
  s.section = 0;
  s.headerType = headerType;
  return s;
}

// The header built for `s`, read back; the messages printed while building.
struct Built {
  std::string bytes;
  std::string err;
};
Built build(const ReconSupport& rs, const ImgHdrSettings& s) {
  Built b;
  b.err = stderrOf([&] { b.bytes = rs.constructHdr(s); });
  return b;
}

// A header builder of raw version v whose fields a test changes before the
// set-up, and the read-back of one request.
struct Case {
  int version = 24;
  int order = 0;
  std::function<void(RawHdrBuilder&)> edit;
};

class Readback {
 public:
  Readback(const Case& c, const ImgHdrSettings& s) : b_(c.version, c.order) {
    if (c.edit) c.edit(b_);
    setUp(rs, b_);
    built = build(rs, s);
    if (built.bytes != NOT_DEFINED) img.assign(built.bytes);
  }
  const RawHdrBuilder& builder() const { return b_; }

  ReconSupport rs;
  Built built;
  GEImgHdr img{UNSET, UNSET};

 private:
  RawHdrBuilder b_;
};

// ---- version, display values and identity --------------------------------------------------

struct VersionCase {
  int raw;
  int order;
};

class ConstructDefaults : public testing::TestWithParam<VersionCase> {};

TEST_P(ConstructDefaults, A5XHeaderOfTheFirstSliceWithTheDefaultDisplayValues) {
  const VersionCase v = GetParam();
  Readback r({v.raw, v.order, nullptr}, request());
  ASSERT_NE(r.built.bytes, NOT_DEFINED);
  EXPECT_EQ(r.built.err, "");
  ASSERT_EQ(r.img.version, 1);
  EXPECT_EQ(r.img.imgCtrl.defaultWindow(), 1000);
  EXPECT_EQ(r.img.imgCtrl.defaultLevel(), 500);
  EXPECT_EQ(r.img.histData.minPixel(), 0);
  EXPECT_EQ(r.img.histData.maxPixel(), 1000);
  const GEMRImgData& m = r.img.mrImgData;
  EXPECT_EQ(m.imageNumber(), 1);
  // The image UID lives only in DICOM output.
  EXPECT_EQ(m.imageUid(), std::string(32, '\0'));
  // Slice 0 of the builder's axial stack: S = 0, corners on its square.
  EXPECT_EQ(m.sliceLocation(), 0.0f);
  EXPECT_EQ(m.topLeftS(), 0.0f);
  EXPECT_EQ(m.topRightS(), 0.0f);
  EXPECT_EQ(m.bottomRightS(), 0.0f);
  const ImgLocation L = r.rs.genImgLoc(0);
  EXPECT_EQ(m.rasLetter(), L.axisLetter);
  EXPECT_EQ(m.centerR(), L.center[0]);
  EXPECT_EQ(m.normalS(), L.normal[2]);
  EXPECT_EQ(m.topLeftR(), L.corners[0][0]);
  EXPECT_EQ(m.topRightA(), L.corners[1][1]);
  EXPECT_EQ(m.bottomRightR(), L.corners[2][0]);
  EXPECT_EQ(m.freqDirection(), r.rs.freqDir(0));
}

INSTANTIATE_TEST_SUITE_P(RawVersions, ConstructDefaults,
                         testing::Values(VersionCase{0, 0}, VersionCase{0, 1}, VersionCase{8, 0}, VersionCase{8, 1},
                                         VersionCase{16, 1}, VersionCase{24, 0}, VersionCase{24, 1},
                                         VersionCase{28, 1}),
                         [](const testing::TestParamInfo<VersionCase>& i) {
                           return "raw" + std::to_string(i.param.raw) + (i.param.order == 0 ? "big" : "little");
                         });

TEST(ConstructHdr, WindowIsTheRangeAndLevelHalfOfItCutTowardZero) {
  struct W {
    int min, max, window, level;
  };
  for (const W& w : {W{-200, 800, 1000, 500}, W{0, 1001, 1001, 500}, W{3, 0, -3, -1}, W{-40000, 40000, 80000, 40000}}) {
    SCOPED_TRACE(std::to_string(w.min) + ".." + std::to_string(w.max));
    ImgHdrSettings s = request();
    s.minValue = w.min;
    s.maxValue = w.max;
    Readback r({}, s);
    EXPECT_EQ(r.img.imgCtrl.defaultWindow(), w.window);
    EXPECT_EQ(r.img.imgCtrl.defaultLevel(), w.level);
    // The histogram keeps 16 bits.
    EXPECT_EQ(r.img.histData.minPixel(), static_cast<std::int16_t>(w.min));
    EXPECT_EQ(r.img.histData.maxPixel(), static_cast<std::int16_t>(w.max));
  }
}

TEST(ConstructHdr, HeaderTypeChoosesTheVersionOrDicom) {
  // Raw 24 embeds image version 25.
  for (const auto& [type, version] : std::vector<std::pair<int, int>>{{2, 1}, {4, 3}, {5, 25}, {0, 25}}) {
    SCOPED_TRACE(type);
    Readback r({24, 1, nullptr}, request(type));
    EXPECT_EQ(r.img.version, version);
  }
  ASSERT_TRUE(kDictionaryChosen);
  Readback d({24, 1, nullptr}, request(8));
  EXPECT_EQ(d.built.err, "");
  ASSERT_GT(d.built.bytes.size(), 132u);
  EXPECT_EQ(d.built.bytes.substr(128, 4), "DICM");
  // A new image UID under our root on every call.
  EXPECT_NE(d.built.bytes.find(std::string(UID_ROOT) + "."), std::string::npos);
  EXPECT_NE(d.rs.constructHdr(request(8)), d.built.bytes);
}

TEST(ConstructHdr, TheImageNumberIsKeptAt16BitsInEveryFieldWidth) {
  // Image versions 1 and 3 hold it in 2 bytes, 25 and 29 in 4: the value is
  // the request's low 16 bits, sign-extended where the field is wider.
  for (int order : {0, 1})
    for (const auto& [raw, type] : std::vector<std::pair<int, int>>{{24, 2}, {24, 4}, {24, 5}, {28, 5}, {12, 5}})
      for (const auto& [n, want] : std::vector<std::pair<int, int>>{{7, 7}, {70000, 4464}, {40000, -25536}}) {
        SCOPED_TRACE("raw " + std::to_string(raw) + " order " + std::to_string(order) + " type " +
                     std::to_string(type) + " n " + std::to_string(n));
        ImgHdrSettings s = request(type);
        s.imageNumber = n;
        Readback r({raw, order, nullptr}, s);
        EXPECT_EQ(r.img.mrImgData.imageNumber(), want);
      }
}

TEST(ConstructHdr, EqualRequestsGiveEqualBytesAndLeaveTheObjectAsItWas) {
  RawHdrBuilder b(24, 1);
  ReconSupport rs;
  setUp(rs, b);
  const std::string before = rs.imgHdr().retHdr(UNSET);
  ImgHdrSettings s = request(5);
  s.seriesDescEdit = "+x";
  s.receiverNumber = 2;
  const std::string first = rs.constructHdr(s);
  EXPECT_EQ(rs.constructHdr(s), first);
  EXPECT_EQ(rs.imgHdr().retHdr(UNSET), before);
}

// ---- location of the request ----------------------------------------------------------------

TEST(ConstructHdr, ASectionThePassDoesNotHoldGivesNotDefinedAndOnlyTheLookupMessage) {
  for (int section : {4, -1, 100}) {
    ImgHdrSettings s = request();
    s.section = section;
    Readback r({}, s);
    EXPECT_EQ(r.built.bytes, NOT_DEFINED);
    EXPECT_EQ(r.built.err, kNoSection);
  }
}

TEST(ConstructHdr, PassesOutsideTheHeaderAndCardiacDataUsePassZero) {
  // Two passes of two slices: pass 1 holds the slices at S = 10 and 15.
  struct P {
    int pass;
    bool cardiac;
    float location;
  };
  for (const P& p : {P{1, false, 10.0f}, P{0, false, 0.0f}, P{2, false, 0.0f}, P{-3, false, 0.0f},
                     P{UNSET, false, 0.0f}, P{1, true, 0.0f}}) {
    SCOPED_TRACE(std::to_string(p.pass) + (p.cardiac ? " cardiac" : ""));
    ImgHdrSettings s = request();
    s.pass = p.pass;
    Readback r({24, 0,
                [&](RawHdrBuilder& b) {
                  b.passes(2, 2);
                  if (p.cardiac) b.h.rdbHdr.acqFlags(static_cast<std::int16_t>(kCardiacFlag));
                }},
               s);
    ASSERT_NE(r.built.bytes, NOT_DEFINED);
    EXPECT_EQ(r.img.mrImgData.sliceLocation(), p.location);
  }
}

// ---- series ---------------------------------------------------------------------------------

TEST(ConstructHdr, DescriptionEditsJoinWithoutSeparatorAndLeaveNoOldTail) {
  struct D {
    std::string edit, want;
  };
  for (const D& d : {D{"+T1", "brain tumourT1"}, D{"-T1", "T1brain tumour"}, D{"axial", "axial"}, D{"+", "brain tumour"},
                     D{"-", "brain tumour"}}) {
    SCOPED_TRACE(d.edit);
    ImgHdrSettings s = request();
    s.seriesDescEdit = d.edit;
    Readback r({24, 1, [](RawHdrBuilder& b) { b.h.seriesData.seriesDesc(std::string("brain tumour")); }}, s);
    const std::string desc = r.img.seriesData.seriesDesc();
    EXPECT_EQ(desc.substr(0, desc.find('\0')), d.want);
    EXPECT_EQ(desc.find_first_not_of('\0', d.want.size()), std::string::npos) << "old text left after the new one";
  }
}

TEST(ConstructHdr, SeriesRenumberingTakesTheHeldUidOrReportsItsAbsence) {
  // Series 3 of the builder; the set-up always holds a UID for series 1.
  {
    ImgHdrSettings s = request();
    s.seriesMult = 0;
    s.seriesOffset = 1;
    Readback r({}, s);
    EXPECT_EQ(r.built.err, "");
    EXPECT_EQ(r.img.seriesData.seriesNumber(), 1);
    EXPECT_EQ(r.img.mrImgData.seriesNumber(), 1);
    EXPECT_EQ(unpadded(r.img.seriesData.seriesUid()), unpadded(r.rs.seriesUids().at(1)));
  }
  {
    ImgHdrSettings s = request();
    s.seriesMult = 2;
    s.seriesOffset = 65536 + 1;  // only the low 16 bits take part
    Readback plain({}, request());
    Readback r({}, s);
    EXPECT_EQ(r.built.err, kPrefix + "A series UID for series number 7 does not exist!\n");
    EXPECT_EQ(r.img.mrImgData.seriesNumber(), 7);
    EXPECT_EQ(r.img.seriesData.seriesUid(), plain.img.seriesData.seriesUid());
  }
}

// The header's own series UID (30 characters), and UIDs given for a series:
// shorter and longer than it, of even and odd length, and one of 64
// characters that fills the 32-byte field. An empty text gives none: the
// set-up makes a new one.
const std::string kHeldSeriesUid = "1.2.840.113619.2.156.9.88.7777";
const std::vector<std::string> kGivenSeriesUids = {
    "1.2.3.45",
    "1.2.3.456",
    "1.2.840.113619.2.156.20261212.235959.12345",
    "1.2.840.113619.2.156.20261212.235959.123456",
    "1.2.840.113619.2.156.20261212.235959.1234567890.1234567890.12345",
    "",
};

// A packed UID as the 32-byte field holds it: its bytes, then zeros.
std::string wholeUidField(std::string packed) {
  packed.resize(32, '\0');
  return packed;
}

// The SeriesInstanceUID of a rendered DICOM file.
std::string dicomSeriesUid(const std::string& bytes) {
  DcmFileFormat file;
  OFString uid;
  if (dcmLoadStr(bytes, &file) != 0 || file.getDataset()->findAndGetOFString(DCM_SeriesInstanceUID, uid).bad())
    return "<unreadable>";
  return uid.c_str();
}

// The series UID field of the 5X and LX headers built for `s`, and the
// SeriesInstanceUID of its DICOM rendering, against the packed UID held for
// the series.
void expectSeriesUidInEveryOutput(const ReconSupport& rs, ImgHdrSettings s, const std::string& packed) {
  for (int type : {2, 4}) {
    SCOPED_TRACE("header type " + std::to_string(type));
    s.headerType = type;
    const Built built = build(rs, s);
    EXPECT_EQ(built.err, "");
    GEImgHdr img{UNSET, UNSET};
    ASSERT_EQ(img.assign(built.bytes), 0);
    EXPECT_EQ(img.seriesData.seriesUid(), wholeUidField(packed));
  }
  s.headerType = 8;
  const std::string text = unpackUid(packed);
  EXPECT_EQ(dicomSeriesUid(build(rs, s).bytes), text.substr(0, text.find('\0')));
}

TEST(ConstructHdr, ASeriesUidReplacesTheHeldOneWholeFromTheSetUpToEveryOutput) {
  ASSERT_TRUE(kDictionaryChosen);
  // Request -1 keeps the header's series 5, request 7 makes it series 7.
  for (const auto& [number, key] : std::vector<std::pair<int, std::int16_t>>{{-1, 5}, {7, 7}})
    for (int raw : {8, 28})
      for (int order : {0, 1})
        for (const std::string& given : kGivenSeriesUids) {
          SCOPED_TRACE("request " + std::to_string(number) + ", raw " + std::to_string(raw) + ", order " +
                       std::to_string(order) + ", UID \"" + given + "\"");
          RawHdrBuilder b(raw, order);
          b.h.mrImgData.seriesNumber(std::int16_t{5});
          b.h.seriesData.seriesUid(packUid(kHeldSeriesUid));
          ReconParams p;
          p.optionMask = 1;
          p.seriesNumber = number;
          if (!given.empty()) p.seriesUids = {{key, packUid(given)}};
          ReconSupport rs;
          ASSERT_EQ(runAssign(rs, p, b.bytes()).result, 0);
          const std::string packed = rs.seriesUids().at(key);
          if (!given.empty()) {
            EXPECT_EQ(packed, packUid(given));
          }
          EXPECT_EQ(rs.rawHdr().seriesData.seriesUid(), wholeUidField(packed));
          expectSeriesUidInEveryOutput(rs, request(), packed);
        }
}

TEST(ConstructHdr, ARenumberedSeriesTakesItsUidOverTheWholeField) {
  ASSERT_TRUE(kDictionaryChosen);
  // The set-up keeps the header's series and UID; the request renumbers
  // the image to series 9, whose key holds the given UID.
  for (int raw : {8, 28})
    for (int order : {0, 1})
      for (const char* given : {"1.2.3.45", "1.2.3.456"}) {
        SCOPED_TRACE("raw " + std::to_string(raw) + ", order " + std::to_string(order) + ", UID " + given);
        RawHdrBuilder b(raw, order);
        b.h.seriesData.seriesUid(packUid(kHeldSeriesUid));
        ReconParams p;
        p.optionMask = 1;
        p.seriesUids = {{9, packUid(given)}};
        ReconSupport rs;
        ASSERT_EQ(runAssign(rs, p, b.bytes()).result, 0);
        ImgHdrSettings s = request();
        s.seriesMult = 0;
        s.seriesOffset = 9;
        expectSeriesUidInEveryOutput(rs, s, packUid(given));
      }
}

TEST(ConstructHdr, ReceiverNumberIsAppendedToTheCleanedCoilName) {
  struct R {
    std::string coil, want;
  };
  // The name is cleaned and cut at its first NUL; what stood after it is
  // not left behind the shorter new name.
  for (const R& c : {R{std::string("HEAD\x01" "COIL 8"), "HEAD_COIL 8_r3"},
                     R{std::string("AB\0OLD TAIL XYZ", 15), "AB_r3"}}) {
    ImgHdrSettings s = request();
    s.receiverNumber = 3;
    Readback r({24, 1, [&c](RawHdrBuilder& b) { b.h.mrImgData.receiveCoilName(c.coil); }}, s);
    const std::string name = r.img.mrImgData.receiveCoilName();
    EXPECT_EQ(name.substr(0, name.find('\0')), c.want);
    EXPECT_EQ(name.find_first_not_of('\0', c.want.size()), std::string::npos) << "old text left after the new one";
  }
}

// ---- echoes ---------------------------------------------------------------------------------

TEST(ConstructHdr, EchoIndexAndEchoCombination) {
  // TE1 1001 us, TE2 2000 us; 4 slices, 1 kiss-off slice is reset for 2-D.
  const auto echoes = [](RawHdrBuilder& b) {
    b.h.rdbHdr.echoTime(1001);
    b.h.rdbHdr.echoTime2(2000);
    b.h.mrImgData.echoTime(1001);
    b.h.mrImgData.echoNumber(std::int16_t{1});
    b.h.mrImgData.numberOfEchoes(std::int16_t{2});
    b.h.mrImgData.fractionalEcho(std::int16_t{1});
  };
  struct E {
    int index, combined, time, number, echoes, fractional;
  };
  // A fractional-echo value of -1 stands for the one the set-up left.
  for (const E& e : {E{2, 0, 1001 + 2 * 999, 3, 2, 0}, E{0, 1, 1001, 1, -1, -1}, E{1, 1, 2000, 1, -1, 0},
                     E{-1, 1, 1500, 1, -1, -1}, E{5, 1, 1001 + 5 * 999, 1, -1, 0}, E{-2, 1, 1001, 1, -1, -1}}) {
    SCOPED_TRACE("index " + std::to_string(e.index) + " combined " + std::to_string(e.combined));
    ImgHdrSettings s = request(5);
    s.echoIndex = e.index;
    s.echoCombined = e.combined;
    Readback r({24, 0, echoes}, s);
    const GEMRImgData& m = r.img.mrImgData;
    EXPECT_EQ(m.echoTime(), e.time);
    EXPECT_EQ(m.echoNumber(), e.number);
    EXPECT_EQ(m.numberOfEchoes(), e.echoes);
    if (e.fractional >= 0) EXPECT_EQ(m.fractionalEcho(), e.fractional);
    else EXPECT_EQ(m.fractionalEcho(), r.rs.imgHdr().mrImgData.fractionalEcho());
    if (e.combined != 0) {
      EXPECT_EQ(r.img.seriesData.numImages(), 4);
      EXPECT_EQ(r.img.seriesData.lastImageNum(), 4);
    }
  }
}

TEST(ConstructHdr, EchoGroupsOverPassesRenumberTheEchoAndShiftTheTriggerTime) {
  // Echoes in groups of 2 (user15), pass factor 1, echo 3; TR 5000 us, 2
  // shots, resolution 100, section 1 of 4. Of 4 echoes, echo 3 is echo 1 of
  // group 1. A malformed count below 2 is written as nechoes / 2 cut toward
  // zero, but divides as 1, so echo 3 is echo 1 of group 2.
  struct G {
    int nechoes, written, group;
  };
  for (const G& g : {G{4, 2, 1}, G{0, 0, 2}, G{1, 0, 2}, G{-4, -2, 2}}) {
    SCOPED_TRACE(g.nechoes);
    ImgHdrSettings s = request();
    s.section = 1;
    Readback r({24, 1,
                [n = g.nechoes](RawHdrBuilder& b) {
                  b.h.rdbHdr.nechoes(static_cast<std::int16_t>(n));
                  b.h.rdbHdr.echoTime(1000);
                  b.h.rdbHdr.echoTime2(3000);
                  GEMRImgData& m = b.h.mrImgData;
                  m.imagingOptions(0x4000000);
                  m.user15(2.0f);
                  m.echoNumber(std::int16_t{3});
                  m.repetitionTime(5000);
                  m.numEpiShots(std::int16_t{2});
                  m.temporalResolution(100);
                  m.triggerTime(40);
                }},
               s);
    ASSERT_NE(r.built.bytes, NOT_DEFINED);
    const GEMRImgData& m = r.img.mrImgData;
    EXPECT_EQ(m.numberOfEchoes(), g.written);
    EXPECT_EQ(m.echoNumber(), 1);
    EXPECT_EQ(m.echoTime(), 1000);
    // 40 + (100 + 5 x 2) x group + (5 x 2 x 1) / 4
    EXPECT_EQ(m.triggerTime(), 40 + 110 * g.group + 2);
  }
}

// ---- cardiac and temporal fields -----------------------------------------------------------

// Cardiac data of 4 phases over the whole cycle; trigger times scaled by 1.
void cardiac(RawHdrBuilder& b) {
  b.h.rdbHdr.acqFlags(static_cast<std::int16_t>(kCardiacFlag));
  b.h.rdbHdr.cardPhases(4.0f);
  b.h.rdbHdr.trigTimeScale(1.0f);
}

TEST(ConstructHdr, CardiacDataTakeThePhaseAndItsTriggerTime) {
  struct C {
    int phase;
    std::vector<float> trig;
    int number, time;
  };
  // Phase i of 4 starts (i + 0.5) / 4 into the cycle.
  for (const C& c : {C{UNSET, {}, 1, 125}, C{2, {}, 3, 625}, C{UNSET, {0.25f}, 1, 250}, C{1, {0.5f, 0.1f}, 2, 500}}) {
    SCOPED_TRACE(c.phase);
    ImgHdrSettings s = request();
    s.cardiacPhase = c.phase;
    s.sectionTrigTimes = c.trig;
    Readback r({24, 0, cardiac}, s);
    const GEMRImgData& m = r.img.mrImgData;
    EXPECT_EQ(m.cphase(), 4);
    EXPECT_EQ(m.cardiacPhaseNumber(), c.number);
    EXPECT_EQ(m.triggerTime(), c.time);
  }
}

TEST(ConstructHdr, RespiratoryPhasesRenumberTheSeriesAMissingPhaseCountingAsTheFirst) {
  // Three respiratory phases (user6) in an exam recent enough to hold them:
  // series 3 has the phases' series 30 to 32.
  const auto resp = [](RawHdrBuilder& b) {
    cardiac(b);
    b.h.examData.examDateTime(1100000000);
    b.h.mrImgData.user6(3.0f);
  };
  for (const auto& [phase, series] : std::vector<std::pair<int, int>>{{2, 32}, {UNSET, 30}, {0, 30}}) {
    SCOPED_TRACE(phase);
    ImgHdrSettings s = request();
    s.respPhase = phase;
    Readback r({24, 0, resp}, s);
    EXPECT_EQ(r.built.err, "");
    EXPECT_EQ(r.img.mrImgData.seriesNumber(), series);
    EXPECT_EQ(unpadded(r.img.seriesData.seriesUid()), unpadded(r.rs.seriesUids().at(static_cast<std::int16_t>(series))));
  }
}

TEST(ConstructHdr, PhaseOfNonCardiacMultiPhaseData) {
  ImgHdrSettings s = request();
  s.cardiacPhase = 1;
  Readback r({24, 0,
              [](RawHdrBuilder& b) {
                b.h.rdbHdr.trigTimeScale(2.0f);
                b.h.mrImgData.cphase(std::int16_t{4});
              }},
             s);
  EXPECT_EQ(r.img.mrImgData.cardiacPhaseNumber(), 2);
  EXPECT_EQ(r.img.mrImgData.triggerTime(), 2 * 375);
}

TEST(ConstructHdr, FastMultiPhaseDataTakeTheirAcquisitionTime) {
  // Two passes of two slices, 20 s in all, 100 ms between passes, 3 phases:
  // section 1 of pass 1 starts (1 x 4975 + 1 x (3 x 4975 + 100)) / 1000 s in.
  const auto fast = [](RawHdrBuilder& b) {
    b.passes(2, 2);
    GEMRImgData& m = b.h.mrImgData;
    m.imagingOptions(0x8000);
    m.acquisitionDuration(20000.0f);
    m.passDelay(100);
    m.fastPhases(3);
  };
  ImgHdrSettings s = request(5);
  s.pass = 1;
  s.section = 1;
  Readback r({24, 1, fast}, s);
  EXPECT_EQ(r.rs.sliceAcqTime(1, 1), 20);
  EXPECT_EQ(r.img.mrImgData.triggerTime(), 20);
  EXPECT_EQ(r.img.mrImgData.temporalPosition(), 2);
  // Pass 0 has no pass term; a pass beyond the last reads as pass 0.
  EXPECT_EQ(r.rs.sliceAcqTime(0, 1), 4);
  EXPECT_EQ(r.rs.sliceAcqTime(7, 1), 4);
  EXPECT_EQ(r.rs.sliceAcqTime(UNSET, 0), 0);
}

TEST(ConstructHdr, AcquisitionTimeOfMalformedCountsAndDurations) {
  // No passes or slices divide as one; a duration whose time is no int
  // gives 0 and leaves the trigger time.
  Readback r({24, 1,
              [](RawHdrBuilder& b) {
                b.h.mrImgData.imagingOptions(0x8000);
                b.h.mrImgData.acquisitionDuration(3.0e38f);
                b.h.mrImgData.triggerTime(77);
              }},
             request());
  EXPECT_EQ(r.rs.sliceAcqTime(0, 1), 0);
  EXPECT_EQ(r.img.mrImgData.triggerTime(), 77);
}

// ---- coding fields ---------------------------------------------------------------------------

TEST(ConstructHdr, RawDataTypeIsTheRoundedLogarithmOfThePositiveSize) {
  for (const auto& [size, want] : std::vector<std::pair<int, int>>{{2, 1}, {3, 2}, {4, 2}, {8, 3}, {16, 4}, {0, 9}, {-4, 9}}) {
    SCOPED_TRACE(size);
    ImgHdrSettings s = request();
    s.rawDataSize = static_cast<std::int16_t>(size);
    Readback r({24, 1, [](RawHdrBuilder& b) { b.h.mrImgData.rawDataType(std::int16_t{9}); }}, s);
    EXPECT_EQ(r.img.mrImgData.rawDataType(), want);
  }
}

TEST(ConstructHdr, CollapseTypeAndVelocityEncoding) {
  ImgHdrSettings s = request();
  s.collapseType = 5;
  const auto flow = [](std::int16_t venc) {
    return [venc](RawHdrBuilder& b) {
      b.h.rdbHdr.optionFlags(2);
      b.h.mrImgData.velocityEncodeScale(100.0f);
      b.h.mrImgData.velocityEncoding(venc);
    };
  };
  Readback zero({24, 0, flow(0)}, s);
  EXPECT_EQ(zero.img.mrImgData.collapseType(), 5);
  EXPECT_EQ(zero.img.mrImgData.velocityEncoding(), 314);
  Readback kept({24, 0, flow(150)}, s);
  EXPECT_EQ(kept.img.mrImgData.velocityEncoding(), 150);
}

TEST(ConstructHdr, MatrixWithoutZeroFillingFollowsTheFrequencyDirection) {
  // Transpose 3 with rotation 0 puts the frequency direction along 1.
  for (const auto& [transpose, fd] : std::vector<std::pair<int, int>>{{0, 2}, {3, 1}}) {
    SCOPED_TRACE(transpose);
    RawHdrBuilder b(28, 1);
    b.entry(0, {0, 1, {-120, 120, 0}, {120, 120, 0}, {-120, -120, 0}, 0, transpose});
    b.h.mrImgData.dim_X(200.0f);
    b.h.mrImgData.dim_Y(160.0f);
    b.h.rdbHdr.frameSize(std::uint16_t{200});
    b.h.rdbHdr.acqViews(std::int16_t{161});
    b.h.rdbHdr.phaseRes(std::int16_t{160});
    ReconSupport rs;
    ReconParams p;
    p.optionMask = 1;
    p.noZeroPad = 1;
    ASSERT_EQ(runAssign(rs, p, b.bytes()).result, 0);
    GEImgHdr img(rs.constructHdr(request()));
    ASSERT_EQ(rs.freqDir(0), fd);
    const int fx = rs.freqSize(), ny = rs.phaseSize();
    EXPECT_EQ(img.mrImgData.imatrix_X(), fx);
    EXPECT_EQ(img.mrImgData.imatrix_Y(), ny);
    EXPECT_EQ(img.mrImgData.dim_X(), static_cast<float>(fx));
    EXPECT_EQ(img.mrImgData.dim_Y(), static_cast<float>(ny));
    EXPECT_EQ(img.imgCtrl.width(), fd == 2 ? ny : fx);
    EXPECT_EQ(img.imgCtrl.height(), fd == 2 ? fx : ny);
  }
}

}  // namespace
