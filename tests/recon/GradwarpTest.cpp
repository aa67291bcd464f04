// The receiver list, the coefficient-file reader and the gradient-warp
// set-up: coefficient choice, pixel sizes and pixel-centre offsets, slice
// spacing and directions, and where assign runs it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FormatNumbers.h"
#include "GEheader.h"
#include "GwCoefFixtures.h"
#include "RawHdrBuilder.h"
#include "ReconSupport.h"
#include "ReconTestAccess.h"

namespace {

using reconfix::AcqEntry;
using reconfix::Outcome;
using reconfix::RawHdrBuilder;
using reconfix::runAssign;
using G = ReconSupportTestAccess;
using Matrix3 = ReconSupport::Matrix3;

const std::string kInit = "ReconSupport::gradwarpInit: ";
const std::string kRec = "ReconSupport::genRecList: ";
const Matrix3 kIdentity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The folder of the files these tests write; removed after the last test.
std::filesystem::path tempDir() {
  return std::filesystem::temp_directory_path() / ("pf-gradwarp-" + std::to_string(::getpid()));
}
class TempDirRemoval : public testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(tempDir(), ignored);
  }
};
[[maybe_unused]] testing::Environment* const kTempDirRemoval = testing::AddGlobalTestEnvironment(new TempDirRemoval);

// A file of the given text in the test's temporary folder.
std::string writeFile(const std::string& name, const std::string& text) {
  const std::filesystem::path dir = tempDir();
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// What a call writes on the standard error and output streams.
struct Streams {
  std::string err, out;
};
template <class F>
Streams streamsOf(F f) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  f();
  Streams s;
  s.err = testing::internal::GetCapturedStderr();
  s.out = testing::internal::GetCapturedStdout();
  return s;
}

// An object set up from the builder's header without the gradient-warp
// set-up (option mask 1), so that a test runs it itself.
std::unique_ptr<ReconSupport> setUp(const RawHdrBuilder& b, ReconParams p = ReconParams()) {
  p.optionMask = 1;
  auto rs = std::make_unique<ReconSupport>();
  const Outcome o = runAssign(*rs, p, b.bytes());
  EXPECT_EQ(o.result, 0) << o.err;
  return rs;
}

std::string orderName(int order) { return order == 0 ? "big" : "little"; }

// ---- receiver list -------------------------------------------------------------------------

struct RecListCase {
  const char* name;
  int receivers;
  std::vector<int> request;
  std::vector<int> result;
  std::string err;
};

class RecList : public testing::TestWithParam<RecListCase> {};

TEST_P(RecList, AcceptedNumbersAndMessages) {
  const RecListCase& c = GetParam();
  ReconSupport rs;
  ReconSupportTestAccess::setReceivers(rs, c.receivers, {});
  std::vector<int> got;
  const std::string err = reconfix::stderrOf([&] { got = rs.genRecList(c.request); });
  EXPECT_EQ(got, c.result);
  EXPECT_EQ(err, c.err);
  EXPECT_EQ(rs.numReceivers(), c.receivers);
}

INSTANTIATE_TEST_SUITE_P(
    GenRecList, RecList,
    testing::Values(
        RecListCase{"EmptyRequestGivesEveryReceiver", 4, {}, {0, 1, 2, 3}, ""},
        RecListCase{"RepeatsKeptInRequestOrder", 4, {3, 1, 1}, {3, 1, 1}, ""},
        RecListCase{"NumberOutOfRangeDropped", 4, {1, 4, 2}, {1, 2}, kRec + "Ignoring request to use receiver number 4\n"},
        RecListCase{"TooManyEntries", 4, {0, 1, 2, 3, 0}, {}, kRec + "Too many receivers (5) have been specified! (4 possible)\n"},
        RecListCase{"ExactlyAsManyEntriesAsReceivers", 4, {3, 9, 0, 2}, {3, 0, 2},
                    kRec + "Ignoring request to use receiver number 9\n"},
        // A negative number names no receiver: dropped like one too large.
        RecListCase{"NegativeNumberDropped", 4, {-1, 2}, {2}, kRec + "Ignoring request to use receiver number -1\n"},
        RecListCase{"NoReceivers", 0, {}, {}, ""},
        RecListCase{"NoReceiversAnyRequestIsTooMany", 0, {0}, {}, kRec + "Too many receivers (1) have been specified! (0 possible)\n"}),
    [](const testing::TestParamInfo<RecListCase>& info) { return std::string(info.param.name); });

// ---- coefficient file ----------------------------------------------------------------------

class CoefFileLine : public testing::TestWithParam<gwfix::LineCase> {};

TEST_P(CoefFileLine, ValueOfTheKey) {
  const gwfix::LineCase& c = GetParam();
  const std::string path = writeFile(std::string("line-") + c.name, c.text);
  double got = 0.0;
  const std::string err = reconfix::stderrOf([&] { got = GEheader::rdGwC(path, c.key); });
  EXPECT_DOUBLE_EQ(got, c.value) << c.text;
  EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(RdGwC, CoefFileLine, testing::ValuesIn(gwfix::lineCases()),
                         [](const testing::TestParamInfo<gwfix::LineCase>& info) { return std::string(info.param.name); });

TEST(RdGwC, EveryKeyOfAWholeFileAndEachLookUpStartsAfresh) {
  std::array<double, 15> v{};
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = -1.25e-4 * static_cast<double>(i + 1);
  const std::string path = writeFile("whole", gwfix::coefFile(v));
  // Looked up out of order: each look-up reads the file from its start.
  for (std::size_t i : {14u, 0u, 7u, 3u, 14u})
    EXPECT_DOUBLE_EQ(GEheader::rdGwC(path, gwfix::kKeys[i]), v[i]) << gwfix::kKeys[i];
}

TEST(RdGwC, FileThatDoesNotOpen) {
  // A missing file, and a folder (which a stream opens but cannot read).
  for (const std::string& path : {std::string("/nonexistent-folder/gw.coef"), std::string("/")}) {
    double got = 0.0;
    const std::string err = reconfix::stderrOf([&] { got = GEheader::rdGwC(path, "X1"); });
    EXPECT_EQ(got, -1.0);
    EXPECT_EQ(err, "GEheader::rdGwC: Can't open " + path + "\n");
  }
}

// ---- built-in coefficient sets -------------------------------------------------------------

// X3, X5, Y3, Y5, Z3, Z5 of each set; the other nine are 0.
struct SetValues {
  const char* name;
  std::array<double, 6> odd;
};
const std::vector<SetValues> kSets = {
    {"CRM", {-0.00028098, -1.00066e-07, -0.000282081, -1.072719375e-07, -2.055005e-05, -3.0299875e-08}},
    {"XRMW", {-0.000167447, -8.157819e-08, -0.0001426627, -8.702937e-08, -0.0001136898, -1.055271e-08}},
    {"XRMB", {-0.00012498, -9.7395e-08, -0.00010338, -1.0046e-07, -4.8939e-05, -3.519e-08}},
    {"BRM", {-0.00013898295, -8.7744e-08, -0.00013409085, -9.0102937e-08, -1.174155e-05, -1.12209e-08}},
    {"Twin Zoom", {-0.0004278387, -2.693236e-08, -0.000379888, -5.643789e-08, -5.99797e-05, -2.94917e-08}},
    {"Twin Whole Body",
     {-0.00013900612, -8.7578475e-08, -0.00013629516, -8.9815987e-08, -1.1045975e-05, -1.2025052e-08}},
};

std::array<double, 15> coefsOf(const std::string& set) {
  for (const SetValues& s : kSets) {
    if (set != s.name) continue;
    std::array<double, 15> c{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
      c[axis * 5 + 2] = s.odd[axis * 2];
      c[axis * 5 + 4] = s.odd[axis * 2 + 1];
    }
    return c;
  }
  ADD_FAILURE() << "no set " << set;
  return {};
}

TEST(GwCoefSetsTable, SixDistinctSetsOfSmallNegativeValues) {
  struct Row {
    std::string name;
    std::array<double, 6> odd;
  };
  const std::vector<Row> rows = {
#define GW_SET(id, name, x3, x5, y3, y5, z3, z5) {name, {x3, x5, y3, y5, z3, z5}},
#include "GwCoefSets.def"
#undef GW_SET
  };
  ASSERT_EQ(rows.size(), 6u);
  std::set<std::string> names;
  for (const Row& r : rows) {
    names.insert(r.name);
    for (std::size_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(r.name + " value " + std::to_string(k));
      // Third-order terms lie between 1e-6 and 1e-3, fifth-order ones below.
      const double mag = -r.odd[k];
      EXPECT_GT(mag, k % 2 == 0 ? 1e-6 : 1e-9);
      EXPECT_LT(mag, k % 2 == 0 ? 1e-3 : 1e-6);
    }
  }
  EXPECT_EQ(names.size(), 6u);
}

constexpr int kNoCoil = -99;  // leave the gradient coil field as built

struct ChoiceCase {
  const char* name;
  int version;
  std::string institution;
  std::string service;
  int coil;
  std::string set;
};

class CoefChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(CoefChoice, BuiltInSetAndItsNote) {
  const ChoiceCase& c = GetParam();
  for (int order : {0, 1}) {
    SCOPED_TRACE(orderName(order));
    RawHdrBuilder b(c.version, order);
    b.h.examData.institutionName(c.institution);
    b.h.examData.serviceId(c.service);
    if (c.coil != kNoCoil) b.h.rdbHdr.gradCoilType(static_cast<std::int16_t>(c.coil));
    auto rs = setUp(b);
    const Streams s = streamsOf([&] { rs->gradwarpInit(""); });
    EXPECT_EQ(rs->gwCoefNote(), "using " + c.set + " coefficients");
    const std::array<double, 15> want = coefsOf(c.set);
    const std::array<double, 15> got = G::state(*rs).gwCoefs_;
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(got[i], want[i]) << gwfix::kKeys[i];
    EXPECT_EQ(s.err, "");
    EXPECT_EQ(s.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    GradwarpInit, CoefChoice,
    testing::Values(
        ChoiceCase{"UniversityHospitalPrefixRaw0", 0, "Brenmoor University Hospital Radiology", "", 0, "CRM"},
        ChoiceCase{"UniversityHospitalPrefixRaw8", 8, "Brenmoor University Hospital Radiology", "", 2, "CRM"},
        ChoiceCase{"OrwixWholeNameRaw16", 16, "Brenmoor Orwix MR", "906381VXMR1", 0, "CRM"},
        ChoiceCase{"UpperCase3TPrefixBeatsTheStation", 24, "BRENMOOR ORWIX 3T MR North", "906381VXMRW2", 0, "CRM"},
        ChoiceCase{"LowerCaseNameIsNoSiteRaw8", 8, "brenmoor university hospital radiology", "", 0, "BRM"},
        ChoiceCase{"LowerCaseNameIsNoSiteRaw24", 24, "brenmoor orwix mr", "", 0, "XRMB"},
        ChoiceCase{"ShorterThanTheEntryIsNoSite", 8, "Brenmoor Orwix", "", 2, "Twin Zoom"},
        ChoiceCase{"InstitutionRowsWithoutReader", 8, "Helvang Childrens Hospital", "", 0, "BRM"},
        ChoiceCase{"StationPrefixWRaw16", 16, "", "906381VXMRW2", 0, "XRMW"},
        ChoiceCase{"StationPrefixWRaw24", 24, "", "906381VXMRW2", 2, "XRMW"},
        ChoiceCase{"Station12Raw24", 24, "", "906381VXMR12", 0, "XRMW"},
        ChoiceCase{"StationShorterThanTheEntryRaw16", 16, "", "906381VXMR1", 0, "XRMB"},
        ChoiceCase{"StationShorterThanTheEntryRaw24", 24, "", "906381VXMR1", 2, "XRMB"},
        ChoiceCase{"NoStationRaw24", 24, "", "", 1, "XRMB"},
        ChoiceCase{"StationNotReadUpToRaw15", 8, "", "906381VXMRW2", 0, "BRM"},
        ChoiceCase{"Coil0Raw8", 8, "", "", 0, "BRM"},
        ChoiceCase{"Coil2Raw8", 8, "", "", 2, "Twin Zoom"},
        ChoiceCase{"Coil1Raw8", 8, "", "", 1, "Twin Whole Body"},
        ChoiceCase{"OtherCoilRaw8", 8, "", "", 7, "Twin Whole Body"},
        // Raw version 0 has no gradient coil field: its -1 gives the last set.
        ChoiceCase{"NoCoilFieldRaw0", 0, "", "", 0, "Twin Whole Body"},
        ChoiceCase{"NoCoilFieldRaw0AsBuilt", 0, "", "", kNoCoil, "Twin Whole Body"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// ---- coefficients from a file --------------------------------------------------------------

std::array<double, 15> fileValues() {
  std::array<double, 15> v{};
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.5 + 0.25 * static_cast<double>(i);
  return v;
}

TEST(GradwarpInitFile, EveryCoefficientFromTheFile) {
  for (int version : {0, 8, 16, 24}) {
    SCOPED_TRACE(version);
    RawHdrBuilder b(version, 1);
    b.h.examData.institutionName(std::string("Brenmoor Orwix MR"));  // a named file wins
    auto rs = setUp(b);
    const std::string path = writeFile("all", gwfix::coefFile(fileValues()));
    const Streams s = streamsOf([&] { rs->gradwarpInit(path); });
    EXPECT_EQ(rs->gwCoefNote(), "using coefficients from file " + path);
    EXPECT_EQ(G::state(*rs).gwCoefs_, fileValues());
    EXPECT_EQ(s.err, "");
    EXPECT_EQ(s.out, "");
  }
}

TEST(GradwarpInitFile, AFileWithoutZ5) {
  RawHdrBuilder b(16, 0);
  auto rs = setUp(b);
  const std::string path = writeFile("noZ5", gwfix::coefFile(fileValues(), "Z5"));
  const Streams s = streamsOf([&] { rs->gradwarpInit(path); });
  EXPECT_EQ(s.err, kInit + "Can't find SCALEZ5 in " + path + " , setting coefficient to zero\n");
  std::array<double, 15> want = fileValues();
  want[14] = 0.0;
  EXPECT_EQ(G::state(*rs).gwCoefs_, want);
}

TEST(GradwarpInitFile, MinusOneAndMissingValuesAreReportedInKeyOrder) {
  RawHdrBuilder b(8, 1);
  auto rs = setUp(b);
  std::array<double, 15> v = fileValues();
  v[6] = -1.0;  // Y2
  const std::string path = writeFile("minus1", gwfix::coefFile(v, "X4"));
  const Streams s = streamsOf([&] { rs->gradwarpInit(path); });
  EXPECT_EQ(s.err, kInit + "Can't find SCALEX4 in " + path + " , setting coefficient to zero\n" + kInit +
                       "Can't find SCALEY2 in " + path + " , setting coefficient to zero\n");
  v[6] = 0.0;
  v[3] = 0.0;
  EXPECT_EQ(G::state(*rs).gwCoefs_, v);
}

TEST(GradwarpInitFile, AFileThatDoesNotOpenGivesZerosAfterThirtyMessages) {
  RawHdrBuilder b(24, 0);
  auto rs = setUp(b);
  const std::string path = "/nonexistent-folder/gw.coef";
  const Streams s = streamsOf([&] { rs->gradwarpInit(path); });
  std::string want;
  for (int i = 0; i < 15; ++i) want += "GEheader::rdGwC: Can't open " + path + "\n";
  for (const char* key : gwfix::kKeys)
    want += kInit + "Can't find SCALE" + key + " in " + path + " , setting coefficient to zero\n";
  EXPECT_EQ(s.err, want);
  EXPECT_EQ(G::state(*rs).gwCoefs_, (std::array<double, 15>{}));
  EXPECT_EQ(rs->gwCoefNote(), "using coefficients from file " + path);
}

// ---- pixel sizes and pixel-centre offsets --------------------------------------------------

using V3 = std::array<float, 3>;
// Entry 0's corners in the logical frame: x edge of 200 mm, y edge of
// -240 mm (point 2 below point 0).
const V3 kP0{-100, 80, 0}, kP1{100, 80, 0}, kP2{-100, -160, 0};
// R . p = (-p[1], p[0], p[2]); these points rotate onto the three above.
const Matrix3 kQuarterTurn{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
const V3 kQ0{80, 100, 0}, kQ1{80, -100, 0}, kQ2{-160, 100, 0};

struct PixelCase {
  const char* name;
  int noZeroPad;
  bool doubledBit;
  int keepDoubled;
  bool rotated;
  bool dropEntryZero;
  int xres, yres;
  double pixelX, pixelY;
  float xCentre, yCentre;
};

class PixelGeometry : public testing::TestWithParam<PixelCase> {};

// Image 200 wide in the header (dim_X), 256 zero-padded; 160 full-resolution
// phase lines (161 views); frequency scale 0.75, phase scale 0.5.
TEST_P(PixelGeometry, SizesAndOffsets) {
  const PixelCase& c = GetParam();
  for (int version : {0, 8, 16, 24})
    for (int order : {0, 1}) {
      SCOPED_TRACE("raw " + std::to_string(version) + ", " + orderName(order));
      RawHdrBuilder b(version, order);
      b.entry(0, {0, 1, c.rotated ? kQ0 : kP0, c.rotated ? kQ1 : kP1, c.rotated ? kQ2 : kP2, 0, 0});
      b.h.mrImgData.dim_X(200.0f);
      b.h.rdbHdr.frameSize(std::uint16_t{200});
      b.h.rdbHdr.acqViews(std::int16_t{161});
      b.h.rdbHdr.freq_scale(0.75f);
      b.h.rdbHdr.phase_scale(0.5f);
      if (c.doubledBit) b.h.rdbHdr.acqFlags(std::int16_t{0x100});
      ReconParams p;
      p.noZeroPad = c.noZeroPad;
      p.keepDoubled = c.keepDoubled;
      auto rs = setUp(b, p);
      ASSERT_EQ(rs->keepDoubled(), c.keepDoubled);
      G::setRotation(*rs, 0, c.rotated ? kQuarterTurn : kIdentity);
      if (c.dropEntryZero) G::dropRotation(*rs, 0);
      const Streams s = streamsOf([&] { rs->gradwarpInit(""); });
      EXPECT_EQ(G::state(*rs).gwXres_, c.xres);
      EXPECT_EQ(G::state(*rs).gwYres_, c.yres);
      EXPECT_DOUBLE_EQ(G::state(*rs).gwPixelX_, c.pixelX);
      EXPECT_DOUBLE_EQ(G::state(*rs).gwPixelY_, c.pixelY);
      EXPECT_FLOAT_EQ(G::state(*rs).gwXcentre_, c.xCentre);
      EXPECT_FLOAT_EQ(G::state(*rs).gwYcentre_, c.yCentre);
      EXPECT_EQ(s.err, "");
      EXPECT_EQ(s.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    GradwarpInit, PixelGeometry,
    testing::Values(
        // 200 / 2560 and -240 / 2560 cm; half a pixel each.
        PixelCase{"ZeroPadded", 0, false, 0, false, false, 256, 256, 0.078125, -0.09375, 0.0390625f, -0.046875f},
        PixelCase{"ZeroPaddedRotatedEntry", 0, false, 0, true, false, 256, 256, 0.078125, -0.09375, 0.0390625f,
                  -0.046875f},
        // Kept doubled size: y offset plus half the y extent (24 cm / 2).
        PixelCase{"ZeroPaddedKeepDoubled", 0, true, 1, false, false, 256, 256, 0.078125, -0.09375, 0.0390625f,
                  11.953125f},
        // 200 / 2000 x 0.75 and -240 / 1600 x 0.5; X = 200 x 0.25 / 20,
        // Y = -240 x 0.5 / 20.
        PixelCase{"NoZeroPad", 1, false, 0, false, false, 200, 160, 0.075, -0.075, 2.5375f, -6.0375f},
        // Doubled: 80 lines; -0.075 - 6 + (-6 + 12).
        PixelCase{"NoZeroPadKeepDoubled", 1, true, 1, false, false, 200, 80, 0.075, -0.15, 2.5375f, -0.075f},
        PixelCase{"NoZeroPadDoubledNotKept", 1, true, 0, false, false, 200, 80, 0.075, -0.15, 2.5375f, -6.075f},
        // Without a rotation for entry 0 the points are taken as they lie.
        PixelCase{"NoRotationForEntryZero", 0, false, 0, false, true, 256, 256, 0.078125, -0.09375, 0.0390625f,
                  -0.046875f}),
    [](const testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

// No phase lines without zero-padding: the size of 0 divides as 1, so the
// pixel size stays finite.
TEST(GradwarpInitSizes, ASizeBelowOneDividesAsOne) {
  RawHdrBuilder b(8, 0);
  b.entry(0, {0, 1, kP0, kP1, kP2, 0, 0});
  b.h.mrImgData.dim_X(200.0f);
  b.h.rdbHdr.frameSize(std::uint16_t{200});
  b.h.rdbHdr.acqViews(std::int16_t{1});
  b.h.rdbHdr.phase_scale(0.5f);
  ReconParams p;
  p.noZeroPad = 1;
  auto rs = setUp(b, p);
  G::setRotation(*rs, 0, kIdentity);
  rs->gradwarpInit("");
  EXPECT_EQ(G::state(*rs).gwYres_, 0);
  EXPECT_DOUBLE_EQ(G::state(*rs).gwPixelY_, -240.0 / 10.0 * 0.5);
  EXPECT_TRUE(std::isfinite(G::state(*rs).gwYcentre_));
}

// ---- slice spacing and directions ----------------------------------------------------------

struct SliceCase {
  const char* name;
  bool threeD;
  int npasses, perPass;
  std::vector<float> z;  // S of each location (mm), in table order
  float thickness, spacing;
  std::vector<int> dropped;  // locations without a rotation
  double gap;
  std::vector<int> dirs;
  std::string err, out;
};

class SliceSpacing : public testing::TestWithParam<SliceCase> {};

TEST_P(SliceSpacing, GapDirectionsAndMessages) {
  const SliceCase& c = GetParam();
  for (int version : {0, 8, 16, 24})
    for (int order : {0, 1}) {
      SCOPED_TRACE("raw " + std::to_string(version) + ", " + orderName(order));
      const int n = static_cast<int>(c.z.size());
      RawHdrBuilder b(version, order, n);
      for (int i = 0; i < n; ++i) {
        const float z = c.z[static_cast<std::size_t>(i)];
        b.entry(i, {0, i + 1, {-120, 120, z}, {120, 120, z}, {-120, -120, z}, 0, 0});
      }
      b.passes(c.npasses, c.perPass);
      if (c.threeD) b.h.rdbHdr.acqFlags(std::int16_t{0x40});
      b.h.mrImgData.sliceThickness(c.thickness);
      b.h.mrImgData.scanSpacing(c.spacing);
      auto rs = setUp(b);
      for (int i = 0; i < n; ++i) G::setRotation(*rs, i, kIdentity);
      for (int i : c.dropped) G::dropRotation(*rs, i);
      const Streams s = streamsOf([&] { rs->gradwarpInit(""); });
      EXPECT_NEAR(G::state(*rs).gwSliceGap_, c.gap, 1e-7);
      EXPECT_EQ(G::state(*rs).passSliceDir_, c.dirs);
      EXPECT_EQ(s.err, c.err);
      EXPECT_EQ(s.out, c.out);
    }
}

const std::string kMismatch052 =
    kInit + "!!Warning: for pass 0, the slice spacing of 0.52 does not match\n\t  the value of 0.5 determined from the "
            "header variables...\n";

INSTANTIATE_TEST_SUITE_P(
    GradwarpInit, SliceSpacing,
    testing::Values(
        // 2-D: the thickness, even with a scan spacing; every direction +1.
        SliceCase{"TwoDTakesTheThickness", false, 2, 2, {0, 7, 7, 0}, 5.0f, 2.0f, {}, 0.5, {1, 1}, "", ""},
        SliceCase{"ThreeDMeasured052Against050", true, 1, 4, {0, 5.2f, 10.4f, 15.6f}, 4.0f, 1.0f, {}, 0.5, {1},
                  kMismatch052, ""},
        SliceCase{"ThreeDMeasured048Against050", true, 1, 4, {0, 4.8f, 9.6f, 14.4f}, 4.0f, 1.0f, {}, 0.5, {1}, "", ""},
        SliceCase{"ThreeDDescending", true, 1, 4, {15, 10, 5, 0}, 5.0f, 0.0f, {}, 0.5, {-1}, "", ""},
        SliceCase{"ThreeDDirectionChangesInLaterPasses", true, 3, 2, {0, 5, 10, 5, 20, 15}, 5.0f, 0.0f, {}, 0.5,
                  {1, -1, -1}, "",
                  kInit + "Slice ordering direction has changed in pass 1\n" + kInit +
                      "Slice ordering direction has changed in pass 2\n"},
        SliceCase{"ThreeDDirectionOfPassZeroNegative", true, 2, 2, {5, 0, 10, 15}, 5.0f, 0.0f, {}, 0.5, {-1, 1}, "",
                  kInit + "Slice ordering direction has changed in pass 1\n"},
        SliceCase{"ThreeDSingleSlicePasses", true, 2, 1, {0, 30}, 5.0f, 0.0f, {}, 0.5, {1, 1}, "", ""},
        // E = 0.2 mm / 10, not (1 - 0.2) / 10.
        SliceCase{"ThreeDNegativeScanSpacing", true, 1, 3, {0, 5, 10}, 1.0f, -0.2f, {}, 0.02, {1},
                  kInit + "!!Warning: for pass 0, the slice spacing of 0.5 does not match\n\t  the value of 0.02 "
                          "determined from the header variables...\n",
                  ""},
        SliceCase{"ThreeDNegativeScanSpacingMatched", true, 1, 3, {0, 0.2f, 0.4f}, 1.0f, -0.2f, {}, 0.02, {1}, "", ""},
        // Location 2 stands in with entry 0 (S = 0): (5 - 5 + 15) / 30.
        SliceCase{"ThreeDLocationWithoutRotation", true, 1, 4, {0, 5, 10, 15}, 5.0f, 0.0f, {2}, 0.5, {1},
                  kInit + "For pass 0, can't find entry 2 for rotation matrix. Will use 0\n", ""},
        // Entry 0 itself missing: its points are taken as they lie.
        SliceCase{"ThreeDEntryZeroWithoutRotation", true, 1, 4, {0, 5, 10, 15}, 5.0f, 0.0f, {0, 2}, 0.5, {1},
                  kInit + "For pass 0, can't find entry 0 for rotation matrix. Will use 0\n" + kInit +
                      "For pass 0, can't find entry 2 for rotation matrix. Will use 0\n",
                  ""}),
    [](const testing::TestParamInfo<SliceCase>& info) { return std::string(info.param.name); });

// ---- where assign runs the set-up ----------------------------------------------------------

TEST(GradwarpAssign, RunsWithMasksZeroAndTwoOnly) {
  std::array<double, 15> v{};
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1e-5 * static_cast<double>(i + 1);
  const std::string path = writeFile("assign", gwfix::coefFile(v));
  for (int version : {8, 28})
    for (int mask : {0, 1, 2, 4, 6}) {
      SCOPED_TRACE("raw " + std::to_string(version) + ", mask " + std::to_string(mask));
      RawHdrBuilder b(version, 0);
      ReconParams p;
      p.optionMask = mask;
      p.gwCoefFile = path;
      ReconSupport rs;
      const Outcome o = runAssign(rs, p, b.bytes());
      ASSERT_EQ(o.result, 0) << o.err;
      const bool runs = mask == 0 || mask == 2;
      EXPECT_EQ(rs.gwCoefNote(), runs ? "using coefficients from file " + path : "");
      EXPECT_EQ(G::state(rs).gwCoefs_, (runs ? v : std::array<double, 15>{}));
      EXPECT_EQ(G::state(rs).gwXres_, runs ? 256 : UNSET);
      EXPECT_EQ(G::state(rs).passSliceDir_, runs ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST(GradwarpAssign, WithMaskZeroTheCornersMoveHalfAPixelInward) {
  for (int version : {8, 28})
    for (int order : {0, 1}) {
      SCOPED_TRACE("raw " + std::to_string(version) + ", " + orderName(order));
      RawHdrBuilder b(version, order);
      ReconParams p;
      ReconSupport plain, warped;
      p.optionMask = 1;
      ASSERT_EQ(runAssign(plain, p, b.bytes()).result, 0);
      p.optionMask = 0;
      ASSERT_EQ(runAssign(warped, p, b.bytes()).result, 0);
      const ImgLocation a = plain.genImgLoc(0);
      const ImgLocation w = warped.genImgLoc(0);
      // A 240 mm field of 256 pixels: half a pixel is 0.46875 mm.
      for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t j = 0; j < 2; ++j) {
          SCOPED_TRACE("corner " + std::to_string(c) + ", axis " + std::to_string(j));
          EXPECT_NEAR(std::fabs(w.corners[c][j] - a.center[j]), std::fabs(a.corners[c][j] - a.center[j]) - 0.46875,
                      1e-4);
        }
      for (std::size_t c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(w.corners[c][2], a.corners[c][2]);
      for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(w.center[j], a.center[j], 1e-4);
    }
}

}  // namespace
