#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GEImgHdrDcm.h"

namespace {

template <class F>
std::string stderrOf(F&& call) {
  testing::internal::CaptureStderr();
  call();
  return testing::internal::GetCapturedStderr();
}

// Sets the process's time zone for the lifetime of the object.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old, hadOne_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (hadOne_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::string saved_;
  bool hadOne_ = false;
};

TEST(GEImgHdrDcmConverters, TimeStampsAreWrittenInUtcWithEveryFieldPadded) {
  const struct {
    std::int32_t seconds;
    const char* date;
    const char* time;
    const char* dateTime;
  } cases[] = {
      {0, "19700101", "000000", "19700101000000"},          {1000000000, "20010909", "014640", "20010909014640"},
      {-1, "19691231", "235959", "19691231235959"},         {1109912949, "20050304", "050909", "20050304050909"},
      {1204787289, "20080306", "070809", "20080306070809"},
  };
  for (const char* zone : {"UTC0", "EST5EDT", "IST-5:30", "LINT-14", "NZST-12NZDT"}) {
    const TimeZone tz(zone);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(zone) + " " + std::to_string(c.seconds));
      EXPECT_EQ(GEImgHdrDcm::dcmDate(c.seconds), c.date);
      EXPECT_EQ(GEImgHdrDcm::dcmTime(c.seconds), c.time);
      EXPECT_EQ(GEImgHdrDcm::dcmDateTime(c.seconds), c.dateTime);
    }
  }
}

TEST(GEImgHdrDcmConverters, PatientSexAgeAndPosition) {
  const struct {
    std::int16_t code;
    const char* sex;
  } sexes[] = {{1, "M"}, {2, "F"}, {0, ""}, {3, ""}, {-1, ""}};
  for (const auto& c : sexes) EXPECT_EQ(GEImgHdrDcm::dcmSex(c.code), c.sex) << c.code;

  const struct {
    std::int16_t age, unit;
    const char* text;
  } ages[] = {{7, 1, "007M"},  {0, 0, "000Y"},  {120, 3, "120W"},   {45, 4, ""},
              {-1, 0, "0-1Y"}, {45, 0, "045Y"}, {1234, 2, "1234D"}, {7, -1, ""}};
  for (const auto& c : ages) EXPECT_EQ(GEImgHdrDcm::dcmAge(c.age, c.unit), c.text) << c.age << " " << c.unit;

  const struct {
    std::int32_t position, entry;
    const char* text;
  } positions[] = {{1, 1, "HFS"},  {2, 1, "HFP"}, {4, 1, "HFDL"}, {1, 2, "FFS"}, {2, 2, "FFP"},
                   {4, 2, "FFDL"}, {3, 1, ""},    {1, 0, ""},     {1, 3, ""},    {-1, -1, ""}};
  for (const auto& c : positions)
    EXPECT_EQ(GEImgHdrDcm::dcmPatPos(c.position, c.entry), c.text) << c.position << " " << c.entry;
}

TEST(GEImgHdrDcmConverters, Manufacturer) {
  EXPECT_EQ(GEImgHdrDcm::dcmManufacturer(37), "");
  for (std::int16_t code : {36, 0, -1, 6}) EXPECT_EQ(GEImgHdrDcm::dcmManufacturer(code), "GE MEDICAL SYSTEMS") << code;
}

TEST(GEImgHdrDcmConverters, ModelNameByProductCode) {
  const char* const names[] = {"GENESIS_FOREIGN",
                               "GENESIS_IMAGE",
                               "GENESIS_TECHNICARE_HPS1440",
                               "GENESIS_TECHNICARE_DELTA_SCAN_2010",
                               "GENESIS_TECHNICARE_DELTA_SCAN_2020",
                               "GENESIS_TECHNICARE_DELTA_SCAN_2060",
                               nullptr,
                               "GENESIS_CT9800",
                               "GENESIS_CT9800_Q",
                               "GENESIS_CT9800_QHL",
                               "GENESIS_EMI_9800",
                               "GENESIS_CT_8880_9800",
                               "GENESIS_CT_9600",
                               "GENESIS_JUPITER",
                               "GENESIS_ZEUS",
                               "GENESIS_ZEUS_VX",
                               "RESONA",
                               "VECTRA",
                               "MR MAX",
                               "CT MAX",
                               "CT PACE",
                               "CT SYTEC 2000",
                               "CT SYTEC 3000",
                               "CT SYTEC 4000",
                               "CT SYTEC 6000",
                               "CT SYTEC 8000",
                               "GENESIS_HISPEED_RP",
                               "SIGNA PERFORMANCE PLUS",
                               "SIGNA ADVANTAGE",
                               "RESONA PLUS",
                               "MR MAX PLUS",
                               "MR MAX COMPACT",
                               "MRVECTRA",
                               "SIERRA",
                               "GENESIS_HISPEED_RP_SLOW",
                               "GENESIS_HISPEED_RP_VX",
                               "GE PRODUCT",
                               "NON GE PRODUCT",
                               "RHAPSODE",
                               "SIGNA VMX",
                               "SIGNA LIGHTNING"};
  for (std::int16_t code = 0; code <= 40; ++code) {
    if (names[code] == nullptr) continue;
    std::string model;
    EXPECT_EQ(stderrOf([&] { model = GEImgHdrDcm::dcmModel(code, "11", 11, 15000); }), "");
    EXPECT_EQ(model, names[code]) << code;
  }
  for (std::int16_t code : {41, -1, 1000}) {
    std::string model;
    EXPECT_EQ(stderrOf([&] { model = GEImgHdrDcm::dcmModel(code, "11", 11, 15000); }),
              "GEImgHdrDcm::dcmModel: map ex_format = " + std::to_string(code) + " to an appropriate string!\n");
    EXPECT_EQ(model, "GE PRODUCT") << code;
  }
}

TEST(GEImgHdrDcmConverters, ModelNameOfMrSystems) {
  const struct {
    std::string swVersion;
    std::int32_t ver, fieldStrength;
    const char* model;
  } cases[] = {
      {"11", 11, 15000, "SIGNA EXCITE"},
      {"10", 11, 15000, "GENESIS_SIGNA"},
      {"9", 11, 15000, "GENESIS_SIGNA"},
      {"12.0", 11, 15000, "SIGNA EXCITE"},
      {"Not Defined", 9, 0, "GENESIS_SIGNA"},
      {" 24", 14, 0, "SIGNA EXCITE"},
      {std::string("3\0"
                   "99",
                   4),
       1, 0, "GENESIS_SIGNA"},
      {"24", 15, 30000, "SIGNA HDxt"},
      {"1", 15, 0, "SIGNA HDxt"},
      {"24", 16, 30000, "SIGNA"},
      {"24", 17, 30000, "DISCOVERY MR750"},
      {"24", 17, 15000, "DISCOVERY MR450"},
      {"24", 29, 70000, "DISCOVERY MR950"},
      {"24", 17, 15001, "DISCOVERY MR"},
      {"24", 27, -1, "DISCOVERY MR"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GEImgHdrDcm::dcmModel(6, c.swVersion, c.ver, c.fieldStrength), c.model)
        << c.swVersion << " " << c.ver << " " << c.fieldStrength;
}

TEST(GEImgHdrDcmConverters, ImageTypeBySeriesTypeAndProjection) {
  const struct {
    std::int16_t seriesType, projection;
    const char* type;
  } cases[] = {
      {1, 1, "DERIVED\\PRIMARY\\PROJECTION IMAGE\\COLLAPSE"},
      {1, 13, "DERIVED\\PRIMARY\\PROJECTION IMAGE\\COLLAPSE"},
      {1, 6, "DERIVED\\PRIMARY\\PROJECTION IMAGE\\VASCULAR"},
      {1, 0, "ORIGINAL\\PRIMARY\\OTHER"},
      {1, -1, "ORIGINAL\\PRIMARY\\OTHER"},
      {4, 13, "DERIVED\\SECONDARY\\REFORMATTED"},
      {9, 1, "DERIVED\\PRIMARY\\PROJECTION IMAGE\\IVI"},
      {21, 6, "DERIVED\\SECONDARY\\COMB"},
      {22, 0, "DERIVED\\SECONDARY\\PROC"},
  };
  for (const auto& c : cases) {
    std::string type;
    EXPECT_EQ(stderrOf([&] { type = GEImgHdrDcm::dcmImgType(c.seriesType, c.projection); }), "");
    EXPECT_EQ(type, c.type) << c.seriesType << " " << c.projection;
  }
  for (std::int16_t unknown : {2, 0, -1}) {
    std::string type;
    EXPECT_EQ(stderrOf([&] { type = GEImgHdrDcm::dcmImgType(unknown, 1); }),
              "GEImgHdrDcm::dcmImgType: Warning! Unknown image type: " + std::to_string(unknown) + "\n");
    EXPECT_EQ(type, "ORIGINAL\\SECONDARY\\SCREEN SAVE");
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- sequence words

TEST(GEImgHdrDcmSequenceWords, ScanningSequenceBySequenceCodeAndEchoPlanarBit) {
  const struct {
    std::int16_t pulseSequence;
    std::int32_t options;
    const char* text;
  } cases[] = {{0, 0, "SE"},  {0, 0x04000000, "EP\\SE"}, {2, 0, "RM"},  {3, 0, "RM"}, {94, 0, "RM"},
               {20, 0, "GR"}, {26, 0, "IR"},             {35, 0, "SE"}, {-1, 0, "RM"}, {93, 0x04000000, "EP\\GR"}};
  for (const auto& c : cases)
    EXPECT_EQ(GEImgHdrDcm::dcmScanSeq(c.pulseSequence, c.options), c.text) << c.pulseSequence << " " << c.options;
}

TEST(GEImgHdrDcmSequenceWords, SequenceVariantWordsInOrder) {
  const struct {
    std::int16_t pulseSequence, prepPulse;
    std::int32_t options;
    const char* text;
  } cases[] = {{22, 1, 0x80, "SS\\SP\\SK\\MP\\OSP"},
               {85, 0, 0, "SS\\SK"},
               {1, 0, 0, "NONE"},
               {26, 0, 0, "SK"},
               {11, 2, 0, "TRSS\\MP"},
               {1, 3, 0, "NONE"},
               {-1, 0, 0x80, "OSP"}};
  for (const auto& c : cases)
    EXPECT_EQ(GEImgHdrDcm::dcmSeqVar(c.pulseSequence, c.prepPulse, c.options), c.text) << c.pulseSequence;
}

struct ScanOptArgs {
  std::int16_t pulseSequence = 0, intensityCorrection = 0, graphicallyPrescribed = 0, prepPulse = 0,
               imagingMode = 0;
  std::int32_t options = 0, intSlop7 = 0;
  std::int16_t angioFlag = 0;
  float numExcitations = 1.0f;
  std::int16_t fractionalEcho = 0, saturationPlanes = 0, satFatWaterBone = 0;
  std::string call() const {
    return GEImgHdrDcm::dcmScanOpt(pulseSequence, intensityCorrection, graphicallyPrescribed, prepPulse, imagingMode,
                                   options, intSlop7, angioFlag, numExcitations, fractionalEcho, saturationPlanes,
                                   satFatWaterBone);
  }
};

TEST(GEImgHdrDcmSequenceWords, ScanOptionsInTheirOrderOfTesting) {
  const struct {
    const char* label;
    void (*change)(ScanOptArgs&);
    const char* text;
  } cases[] = {
      {"nothing", [](ScanOptArgs&) {}, "NONE"},
      {"half an excitation", [](ScanOptArgs& a) { a.numExcitations = 0.5f; }, "PFP"},
      {"cine twice", [](ScanOptArgs& a) { a.pulseSequence = 14, a.imagingMode = 4; }, "CINE_GEMS\\CINE_GEMS"},
      {"gating and MP", [](ScanOptArgs& a) { a.options = 0x1 | 0x8000; }, "CG\\MP_GEMS"},
      {"NF after FT", [](ScanOptArgs& a) { a.options = 0x100 | 0x20000000; }, "FT_GEMS\\NF_GEMS"},
      {"fat and water", [](ScanOptArgs& a) { a.satFatWaterBone = 3; }, "FS\\WS"},
      {"every option bit", [](ScanOptArgs& a) { a.options = static_cast<std::int32_t>(0xFFFFFFFFu); },
       "CG\\RG\\FC\\CL_GEMS\\SAT_GEMS\\PPG\\NPW\\RT_GEMS\\VB_GEMS\\POMP_GEMS\\EDR_GEMS\\SEQ_GEMS\\CS_GEMS\\MP_GEMS\\"
       "SQPIX_GEMS\\MT_GEMS\\EPI_GEMS\\TRF_GEMS\\RTR_GEMS\\FT_GEMS\\NF_GEMS\\RAMP_RL_GEMS\\RAMP_LR_GEMS\\"
       "RAMP_AP_GEMS\\RAMP_PA_GEMS\\RAMP_SI_GEMS\\RAMP_IS_GEMS\\FC_FREQ_AX_GEMS\\FC_SLICE_AX_GEMS"},
      {"bits without a word", [](ScanOptArgs& a) { a.options = static_cast<std::int32_t>(0xC0000002u); }, "NONE"},
      {"every other word",
       [](ScanOptArgs& a) {
         a.pulseSequence = 19, a.intensityCorrection = 1, a.graphicallyPrescribed = -1, a.prepPulse = 2;
         a.imagingMode = 4, a.intSlop7 = 1, a.angioFlag = 2, a.numExcitations = 0.75f, a.fractionalEcho = 1;
         a.saturationPlanes = 1, a.satFatWaterBone = 1;
       },
       "FAST_GEMS\\IIC_GEMS\\GRAPH_GEMS\\DEP_GEMS\\CINE_GEMS\\SS_GEMS\\VASCPC_GEMS\\PFF\\PFP\\SP\\FS"},
      {"vascular twice",
       [](ScanOptArgs& a) { a.pulseSequence = 12, a.prepPulse = 1, a.angioFlag = 1; },
       "VASCTOF_GEMS\\IRP_GEMS\\VASCTOF_GEMS"},
      {"angiography 3", [](ScanOptArgs& a) { a.angioFlag = 3; }, "VASCANGIO_GEMS"},
      {"negative saturation planes", [](ScanOptArgs& a) { a.saturationPlanes = -1; }, "NONE"},
  };
  for (const auto& c : cases) {
    ScanOptArgs args;
    c.change(args);
    EXPECT_EQ(args.call(), c.text) << c.label;
  }
}

TEST(GEImgHdrDcmSequenceWords, FurtherScanOptionsAreAppendedEachAfterASeparator) {
  const struct {
    std::int32_t intSlop17;
    std::int16_t artMode;
    const char* text;
  } cases[] = {{0x6C, 2, "NONE\\ARTH_GEMS\\ACC_GEMS\\MRCP_GEMS\\IDEAL_GEMS"},
               {0x6C, 5, "NONE\\ACC_GEMS\\MRCP_GEMS\\IDEAL_GEMS"},
               {0x4, 1, "NONE\\ARTM_GEMS"},
               {0x0, 1, "NONE"},
               {0x40, 0, "NONE\\ACC_GEMS"}};
  for (const auto& c : cases) {
    std::string text = "NONE";
    GEImgHdrDcm::dcmScanOptExt(text, c.intSlop17, c.artMode);
    EXPECT_EQ(text, c.text) << c.intSlop17 << " " << c.artMode;
  }
}

TEST(GEImgHdrDcmSequenceWords, AcquisitionTypeTransmitCoilAndVariableFlip) {
  const struct {
    std::int16_t mode;
    const char* text;
  } modes[] = {{1, "2D"}, {4, "2D"}, {6, "2D"}, {2, "3D"}, {9, "3D"}, {3, ""}, {-1, ""}};
  for (const auto& c : modes) EXPECT_EQ(GEImgHdrDcm::dcmAcqType(c.mode), c.text) << c.mode;

  const std::string padded("HEAD\0\0", 6);
  const struct {
    std::int16_t coil, surface;
    std::string text;
  } coils[] = {{3, 0, ""}, {3, 1, padded}, {2, 5, padded}, {1, 0, padded}, {0, 1, ""}, {-1, 1, ""}};
  for (const auto& c : coils) EXPECT_EQ(GEImgHdrDcm::dcmXmitCoil(c.coil, c.surface, padded), c.text) << c.coil;

  const struct {
    std::int32_t options;
    const char* text;
  } flips[] = {{0x40000, "Y"}, {0x1000000, "N"}, {0x800000, "Y"}, {0, "N"}, {0x3FFFF, "N"}};
  for (const auto& c : flips) EXPECT_EQ(GEImgHdrDcm::dcmVarFlip(c.options), c.text) << c.options;
}

// ---------------------------------------------------------------- sampling and geometry

TEST(GEImgHdrDcmSampling, NumberOfAveragesFromTheEffectiveExcitations) {
  const struct {
    float nex;
    std::int32_t options, intSlop17;
    std::int16_t pulseSequence;
    const char* text;
  } cases[] = {{2, 0, 0, 0, "2"},   {2, 0x4, 0, 0, "1"},   {1, 0x4, 0, 0, "1"},         {2, 0x80, 0, 0, "1"},
               {3, 0, 0, 26, "1.5"}, {1, 0, 0x8, 0, "0.333333"}, {2, 0x84, 0, 26, "1"}};
  for (const auto& c : cases)
    EXPECT_EQ(GEImgHdrDcm::dcmNumAvg(c.nex, c.options, c.intSlop17, c.pulseSequence), c.text) << c.nex;
}

TEST(GEImgHdrDcmSampling, PercentSamplingAndPhaseFieldOfViewWithTheirMessages) {
  const std::string samp = "GEImgHdrDcm::dcmPerSamp: ", pfov = "GEImgHdrDcm::dcmPerPfov: ";
  const struct {
    const char* label;
    std::function<std::string()> call;
    const char* text;
    std::string err;
  } cases[] = {
      {"half", [] { return GEImgHdrDcm::dcmPerSamp(0.5f, 0, 0, 256); }, "53.125", ""},
      {"three quarters", [] { return GEImgHdrDcm::dcmPerSamp(0.75f, 0, 0, 256); }, "75", ""},
      {"one", [] { return GEImgHdrDcm::dcmPerSamp(1.0f, 0, 0, 256); }, "100", ""},
      {"two halved", [] { return GEImgHdrDcm::dcmPerSamp(2.0f, 0x80, 0, 256); }, "100", ""},
      {"no matrix", [] { return GEImgHdrDcm::dcmPerSamp(0.5f, 0, 0, 0); }, "0", samp + "imatrix_Y is zero!\n"},
      {"not a number", [] { return GEImgHdrDcm::dcmPerSamp(std::nanf(""), 0, 0, 0); }, "100", ""},
      {"square pixels", [] { return GEImgHdrDcm::dcmPerPfov(0x10000, 192, 256, 0, 0); }, "75", ""},
      {"fields of view", [] { return GEImgHdrDcm::dcmPerPfov(0, 0, 0, 180, 240); }, "75", ""},
      {"no phase field", [] { return GEImgHdrDcm::dcmPerPfov(0, 0, 0, 0, 0); }, "100", ""},
      {"square, no matrix X", [] { return GEImgHdrDcm::dcmPerPfov(0x10000, 192, 0, 180, 240); }, "0",
       pfov + "imatrix_X is zero!\n"},
      {"no display field", [] { return GEImgHdrDcm::dcmPerPfov(0, 192, 256, 180, 0); }, "0",
       pfov + "dfov is zero!\n"},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(stderrOf([&] { text = c.call(); }), c.err) << c.label;
    EXPECT_EQ(text, c.text) << c.label;
  }
}

TEST(GEImgHdrDcmSampling, SpatialResolutionIsTheLargerOfTheTwoAxes) {
  const std::string prefix = "GEImgHdrDcm::dcmSpaRes: ";
  const struct {
    float pixelX, pixelY;
    std::int16_t matrixX, matrixY;
    float dimX, dimY;
    const char* text;
    std::string err;
  } cases[] = {
      {0.9375f, 0.9375f, 256, 128, 256, 128, "0.9375", ""},
      {1.0f, 1.2f, 256, 128, 0, 128, "1.2", prefix + "dim_X is zero!\n"},
      {1.0f, 1.2f, 256, 128, 0, 0, "0", prefix + "dim_X is zero!\n" + prefix + "dim_Y is zero!\n"},
      {2.0f, 0.5f, 128, 256, 256, 256, "1", ""},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(
        stderrOf([&] { text = GEImgHdrDcm::dcmSpaRes(c.pixelX, c.pixelY, c.matrixX, c.matrixY, c.dimX, c.dimY); }),
        c.err);
    EXPECT_EQ(text, c.text);
  }
}

TEST(GEImgHdrDcmSampling, AcquisitionMatrixKeepsTheLow16BitsOfTheTruncatedDimensions) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    std::int16_t direction;
    float dimX, dimY;
    std::vector<std::uint16_t> matrix;
  } cases[] = {
      {1, 256.0f, 192.7f, {256, 0, 0, 192}},
      {2, 256.0f, 192.7f, {0, 256, 192, 0}},
      {3, 256.0f, 192.7f, {}},
      {0, 256.0f, 192.7f, {}},
      {1, -1.0f, 70000.0f, {65535, 0, 0, 4464}},
      {1, -0.9f, 1e10f, {0, 0, 0, 58368}},  // 10^10 = 152587 x 65536 + 58368
      {2, std::nanf(""), inf, {0, 0, 65535, 0}},
      {2, -inf, 1e30f, {0, 0, 65535, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GEImgHdrDcm::dcmAcqMatrix(c.direction, c.dimX, c.dimY), c.matrix)
        << c.direction << " " << c.dimX << " " << c.dimY;
}

TEST(GEImgHdrDcmGeometry, ImagePositionAndPixelSpacing) {
  EXPECT_EQ(GEImgHdrDcm::dcmImgPos(120.5f, -30.25f, 0.0f), "-120.500\\30.250\\0.000");
  EXPECT_EQ(GEImgHdrDcm::dcmImgPos(0.0f, 1.0f, -2.0f), "-0.000\\-1.000\\-2.000");
  EXPECT_EQ(GEImgHdrDcm::dcmPixSpacing(0.5f, 0.75f), "0.750\\0.500");
}

TEST(GEImgHdrDcmGeometry, ImageOrientationFromThreeCorners) {
  struct Corners {
    float tl[3], tr[3], br[3];
  };
  const struct {
    const char* label;
    Corners c;
    float pixelX;
    std::int32_t matrixX;
    float pixelY;
    std::int32_t matrixY, direction;
    const char* text;
  } cases[] = {
      {"axial", {{100, 100, 0}, {-155, 100, 0}, {-155, -155, 0}}, 1.0f, 256, 1.0f, 256, 1, "1\\0\\0\\0\\1\\0"},
      {"lengths exchanged", {{100, 100, 0}, {-155, 100, 0}, {-155, -155, 0}}, 1.0f, 256, 1.0f, 128, 2,
       "2.00787\\0\\0\\0\\1\\0"},
      // Unit lengths: the differences themselves.
      {"small values",
       {{0.000005f, 0.0523f, 0.0f}, {0.0f, 0.0f, 0.00004f}, {-0.707106769f, -1.23456789f, 0.00004f}},
       1.0f,
       2,
       1.0f,
       2,
       1,
       "0\\0.0523\\4e-05\\0.707107\\1.23457\\0"},
      {"no row length", {{1, -1, 0}, {0, 0, 0}, {0, -1, 0}}, 1.0f, 1, 1.0f, 2, 1, "inf\\-inf\\nan\\0\\1\\0"},
  };
  for (const auto& k : cases) {
    const Corners& c = k.c;
    EXPECT_EQ(GEImgHdrDcm::dcmImgOrient(c.tl[0], c.tl[1], c.tl[2], c.tr[0], c.tr[1], c.tr[2], c.br[0], c.br[1],
                                        c.br[2], k.pixelX, k.matrixX, k.pixelY, k.matrixY, k.direction),
              k.text)
        << k.label;
  }
}

TEST(GEImgHdrDcmGeometry, RoundSigKeepsIntegerDigitsAndLeavesWholeAndNonFiniteValues) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float x;
    int n;
    float result;
  } cases[] = {
      {0.707106769f, 6, 0.707107f}, {-0.70710677f, 6, -0.707107f}, {1.23456789f, 6, 1.23457f},
      {1.23456789f, 0, 1.23456789f}, {1.23456789f, -2, 1.23456789f}, {12345.6f, 3, 12346.0f},
      {0.0123456f, 3, 0.0123f},      {0.0f, 3, 0.0f},               {inf, 6, inf},
      {-inf, 3, -inf},               {1e10f, 6, 1e10f},            {-3e9f, 3, -3e9f},
      {2147483648.0f, 6, 2147483648.0f}, {2147483520.0f, 3, 2147483520.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(roundSig(c.x, c.n), c.result) << c.x << " " << c.n;
  EXPECT_TRUE(std::isnan(roundSig(std::nanf(""), 6)));
}

// The integer part of log10f is found without the maths library: it must
// change exactly where log10f's does. log10f is monotonic, so checking each
// float on either side of every change (and the ends of the range) covers
// every float.
TEST(GEImgHdrDcmGeometry, Log10TruncChangesWhereLog10fDoes) {
  const auto expected = [](float y) { return static_cast<int>(std::log10(y)); };
  std::vector<float> probes = {std::numeric_limits<float>::denorm_min(), std::nextafter(1.0f, 0.0f), 1.0f,
                               2147483648.0f, 0.5f, 3.0f, 0.07f, 12345.6f};
  // Each change lies between two adjacent floats: found by bisection over
  // the floats' bits between `from` (not reached) and `to` (reached).
  const auto change = [&probes](float from, float to, const auto& reached) {
    auto lo = std::bit_cast<std::uint32_t>(from), hi = std::bit_cast<std::uint32_t>(to);
    while (hi - lo > 1) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      (reached(std::bit_cast<float>(mid)) ? hi : lo) = mid;
    }
    probes.insert(probes.end(), {std::bit_cast<float>(lo), std::bit_cast<float>(hi)});
  };
  for (int k = 1; k <= 9; ++k) change(1.0f, 2147483648.0f, [&](float y) { return expected(y) >= k; });
  for (int k = 1; k <= 44; ++k)
    change(std::numeric_limits<float>::denorm_min(), std::nextafter(1.0f, 0.0f),
           [&](float y) { return expected(y) > -k; });
  for (const float y : probes) EXPECT_EQ(log10Trunc(y), expected(y)) << std::hexfloat << y;
}

}  // namespace

namespace {

TEST(GEImgHdrDcmSafetyTexts, SafetyModesByGoverningBodyAndVocabulary) {
  const struct {
    std::int16_t body, mode1, mode2;
    const char* text;
  } cases[] = {
      {0, 0, 2, "IEC\\IEC_NORMAL\\IEC_SECOND_LEVEL"},
      {2, 1, 0, "MHLW\\MHLW_ABSOLUTE\\MHLW_DISCRETE"},
      {1, 3, 1, "FDA\\\\IEC_FIRST_LEVEL"},
      {5, 0, 1, "MHLW_DISCRETE\\MHLW_ABSOLUTE"},
      {5, 7, 7, ""},
      {0, 7, 0, "IEC\\\\IEC_NORMAL"},
      {0, 1, -1, "IEC\\IEC_FIRST_LEVEL\\"},
      {2, 2, 2, "MHLW\\\\"},  // no third MHLW mode
      {-1, 0, 2, "MHLW_DISCRETE\\"},  // a negative body takes the MHLW words
      {-1, -1, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.body) + " " + std::to_string(c.mode1) + " " + std::to_string(c.mode2));
    EXPECT_EQ(GEImgHdrDcm::dcmSarMode(c.body, c.mode1, c.mode2), c.text);
  }
}

TEST(GEImgHdrDcmSafetyTexts, SarDefinitionWordsAndTheirValues) {
  const std::vector<float> four = {1.5f, 2.25f, 0.8f, 3.0f};
  const struct {
    std::int16_t bits;
    std::vector<float> values;
    const char* words;
    const char* list;
  } cases[] = {
      {0x5, four, "WHOLE_BODY_6_MIN\\PARTIAL_BODY_6MIN", "1.5\\0.8"},
      {0xF, four, "WHOLE_BODY_6_MIN\\LOCAL_PEAK_6_MIN\\PARTIAL_BODY_6MIN\\HEAD_AVG_6_MIN", "1.5\\2.25\\0.8\\3"},
      {0x10, four, "", ""},
      {0x6, four, "LOCAL_PEAK_6_MIN\\PARTIAL_BODY_6MIN", "2.25\\0.8"},
      {0x6, {1.5f, 2.25f, 0.8f}, "LOCAL_PEAK_6_MIN\\PARTIAL_BODY_6MIN", ""},
      {0xF, {-1.0f}, "WHOLE_BODY_6_MIN\\LOCAL_PEAK_6_MIN\\PARTIAL_BODY_6MIN\\HEAD_AVG_6_MIN", ""},  // an absent list
      {0x8, {0, 0, 0, 1000000.0f}, "HEAD_AVG_6_MIN", "1e+06"},
      {-1, {0.00001f, 0, 0, 0}, "WHOLE_BODY_6_MIN\\LOCAL_PEAK_6_MIN\\PARTIAL_BODY_6MIN\\HEAD_AVG_6_MIN",
       "1e-05\\0\\0\\0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " with " + std::to_string(c.values.size()) + " values");
    EXPECT_EQ(GEImgHdrDcm::dcmSarDef(c.bits), c.words);
    EXPECT_EQ(GEImgHdrDcm::dcmSarValues(c.bits, c.values), c.list);
  }
}

TEST(GEImgHdrDcmSafetyTexts, ContentKindWords) {
  const std::pair<std::int16_t, const char*> cases[] = {{1, "PRODUCT"}, {2, "RESEARCH"}, {3, "SERVICE"},
                                                       {0, ""},        {4, ""},         {-1, ""}};
  for (const auto& [kind, word] : cases) EXPECT_EQ(GEImgHdrDcm::dcmContentKind(kind), word) << kind;
}

TEST(GEImgHdrDcmSafetyTexts, ParameterListHasNineItemsWithCleanedTextsAndTheLastAsItIs) {
  const std::string notDefined = "Not Defined";
  const struct {
    std::int16_t value1, value2;
    std::string text1, text2, text3, text4;
    std::string list;
  } cases[] = {
      {3, 0, "A^B", "C", "", "x^y", "3\\\\A B\\C\\\\100\\0\\0\\x^y"},
      {-1, 7, std::string("AB\0CD", 5), "t\x01\x7F", "\xC3\xA9", std::string("r^\0w", 4),
       std::string("\\7\\AB\\t__\\__\\100\\0\\0\\r^\0w", 25)},
      {-1, -1, notDefined, notDefined, notDefined, notDefined,
       "\\\\Not Defined\\Not Defined\\Not Defined\\100\\0\\0\\Not Defined"},
      {32767, 1, "", "", "", "", "32767\\1\\\\\\\\100\\0\\0\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(GEImgHdrDcm::dcmParamList(c.value1, c.value2, c.text1, c.text2, c.text3, c.text4), c.list);
  }
}

}  // namespace
