#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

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
