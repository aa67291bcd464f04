// The image control header: its two layouts, the 5X placement fields with
// their length checks, conversion, and the labelled dump.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "GEImgCtrl.h"
#include "ImgSectionTestUtil.h"

using namespace imgtest;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

static_assert(std::is_same_v<decltype(std::declval<GEImgCtrl>().hdrVersion()), std::int16_t>);
static_assert(std::is_same_v<decltype(std::declval<GEImgCtrl>().pixelSum()), std::uint16_t>);
static_assert(std::is_same_v<decltype(std::declval<GEImgCtrl>().l_exam()), std::int32_t>);

struct ScalarCase {
  const char* what;
  std::vector<int> versions;
  int offset;
  std::string be;  // the value's bytes, big-endian
  std::function<int(GEImgCtrl&)> set;
  std::function<long long(const GEImgCtrl&)> get;
  long long value;
};

TEST(ImgCtrlFields, ScalarsInBothLayoutsAndByteOrders) {
  const ScalarCase cases[] = {
      {"magicNumber", {1, 3, 29}, 0, bytesOf({0x49, 0x4D, 0x47, 0x46}),
       [](GEImgCtrl& c) { return c.magicNumber(0x494D4746); }, [](const GEImgCtrl& c) { return c.magicNumber(); },
       0x494D4746},
      {"width", {1, 3}, 8, bytesOf({0, 0, 2, 0}), [](GEImgCtrl& c) { return c.width(512); },
       [](const GEImgCtrl& c) { return c.width(); }, 512},
      {"hdrVersion signed", {1, 3}, 52, bytesOf({0xFF, 0xFE}),
       [](GEImgCtrl& c) { return c.hdrVersion(std::int16_t(-2)); }, [](const GEImgCtrl& c) { return c.hdrVersion(); },
       -2},
      {"pixelSum unsigned", {1, 3}, 54, bytesOf({0xFF, 0xFF}),
       [](GEImgCtrl& c) { return c.pixelSum(std::uint16_t(65535)); },
       [](const GEImgCtrl& c) { return c.pixelSum(); }, 65535},
      {"l_user negative", {1, 7}, 120, bytesOf({0xFF, 0xFF, 0xFF, 0xF9}),
       [](GEImgCtrl& c) { return c.l_user(-7); }, [](const GEImgCtrl& c) { return c.l_user(); }, -7},
      {"d_exam", {1}, 132, bytesOf({0, 0, 0x04, 0xD2}), [](GEImgCtrl& c) { return c.d_exam(1234); },
       [](const GEImgCtrl& c) { return c.d_exam(); }, 1234},
      {"l_series", {1}, 144, bytesOf({0, 0, 0x03, 0xFC}), [](GEImgCtrl& c) { return c.l_series(1020); },
       [](const GEImgCtrl& c) { return c.l_series(); }, 1020},
      {"d_image", {1}, 148, bytesOf({0x80, 0, 0, 0}), [](GEImgCtrl& c) { return c.d_image(INT32_MIN); },
       [](const GEImgCtrl& c) { return c.d_image(); }, INT32_MIN},
  };
  for (const ScalarCase& k : cases)
    for (int v : k.versions)
      for (int order : {0, 1}) {
        SCOPED_TRACE(std::string(k.what) + " v" + std::to_string(v) + " order " + std::to_string(order));
        const std::string before = pattern(secLen(SEC_IMGCTRL, v), v);
        GEImgCtrl c(before, v, order);
        EXPECT_EQ(k.set(c), 0);
        EXPECT_EQ(at(c.bytes(), k.offset, static_cast<int>(k.be.size())), stored(k.be, order));
        for (int d : diffs(before, c.bytes())) {
          EXPECT_GE(d, k.offset);
          EXPECT_LT(d, k.offset + static_cast<int>(k.be.size()));
        }
        EXPECT_EQ(k.get(c), k.value);
      }
}

using CtrlGet = std::int32_t (GEImgCtrl::*)() const;
using CtrlSet = int (GEImgCtrl::*)(const std::int32_t&);

struct PlacementField {
  const char* name;
  CtrlGet get;
  CtrlSet set;
  int offset;
  int expected;        // 5X section size for a length field, 0 for a displacement
  const char* phrase;  // message text of a length field
};

const PlacementField kPlacement[] = {
    {"d_suite", &GEImgCtrl::d_suite, &GEImgCtrl::d_suite, 124, 0, nullptr},
    {"l_suite", &GEImgCtrl::l_suite, &GEImgCtrl::l_suite, 128, 114, "SuiteData size from header ("},
    {"d_exam", &GEImgCtrl::d_exam, &GEImgCtrl::d_exam, 132, 0, nullptr},
    {"l_exam", &GEImgCtrl::l_exam, &GEImgCtrl::l_exam, 136, 1024, "ExamData size from header ("},
    {"d_series", &GEImgCtrl::d_series, &GEImgCtrl::d_series, 140, 0, nullptr},
    {"l_series", &GEImgCtrl::l_series, &GEImgCtrl::l_series, 144, 1020, "SeriesData size from header ("},
    {"d_image", &GEImgCtrl::d_image, &GEImgCtrl::d_image, 148, 0, nullptr},
    {"l_image", &GEImgCtrl::l_image, &GEImgCtrl::l_image, 152, 1022, "MRImgData size from header ("},
};

TEST(ImgCtrlFields, PlacementFieldsAbsentOutsideVersion1) {
  for (int v : {3, 7, 17}) {
    const std::string before = pattern(124, v);
    GEImgCtrl c(before, v, 1);
    CaptureStderr();
    for (const PlacementField& f : kPlacement) {
      EXPECT_EQ((c.*f.get)(), UNSET) << f.name;
      EXPECT_EQ((c.*f.set)(f.expected), UNSET) << f.name;
    }
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(c.bytes(), before);
  }
}

TEST(ImgCtrlFields, LengthChecksOfThe5XLayout) {
  for (int order : {0, 1})
    for (const PlacementField& f : kPlacement) {
      SCOPED_TRACE(std::string(f.name) + " order " + std::to_string(order));
      GEImgCtrl c(std::string(156, '\0'), 1, order);
      const std::int32_t good = f.expected ? f.expected : 4242;
      ASSERT_EQ((c.*f.set)(good), 0);
      CaptureStderr();
      EXPECT_EQ((c.*f.get)(), good);
      EXPECT_EQ(GetCapturedStderr(), "");
      if (!f.phrase) continue;
      for (std::int32_t bad : {f.expected + 16, -1, 0}) {
        ASSERT_EQ((c.*f.set)(bad), 0);
        CaptureStderr();
        EXPECT_EQ((c.*f.get)(), UNSET);
        EXPECT_EQ(GetCapturedStderr(), std::string("GEImgCtrl::") + f.name + ": " + f.phrase + std::to_string(bad) +
                                           ") does not match expected 5x size of " + std::to_string(f.expected) +
                                           "\n");
      }
    }
}

TEST(ImgCtrlFields, ExamLengthMessageText) {
  GEImgCtrl c(std::string(156, '\0'), 1, 0);
  c.l_exam(1040);
  CaptureStderr();
  EXPECT_EQ(c.l_exam(), -1);
  EXPECT_EQ(GetCapturedStderr(),
            "GEImgCtrl::l_exam: ExamData size from header (1040) does not match expected 5x size of 1024\n");
}

TEST(ImgCtrlFields, SectionWithoutBytes) {
  GEImgCtrl unbound(UNSET, UNSET);
  GEImgCtrl empty(1, 1);
  EXPECT_EQ(unbound.size(), 0);
  EXPECT_EQ(empty.size(), 0);
  for (GEImgCtrl* c : {&unbound, &empty}) {
    EXPECT_EQ(c->magicNumber(), -1);
    EXPECT_EQ(c->hdrVersion(), -1);
    EXPECT_EQ(c->pixelSum(), 65535);
    EXPECT_EQ(c->d_suite(), -1);
    EXPECT_EQ(c->width(7), -1);
    EXPECT_EQ(c->pixelSum(std::uint16_t(1)), -1);
    EXPECT_EQ(c->d_image(1), -1);
  }
  CaptureStderr();
  EXPECT_EQ(unbound.l_suite(), -1);
  EXPECT_EQ(GetCapturedStderr(), "");
  // Bound at version 1 but empty: the length check reports the failed read.
  CaptureStderr();
  EXPECT_EQ(empty.l_image(), -1);
  EXPECT_EQ(GetCapturedStderr(), "GEImgCtrl::l_image: MRImgData size from header (-1) does not match expected 5x size "
                                 "of 1022\n");
}

TEST(ImgCtrlFields, ConversionKeepsTheCommonFields) {
  const std::string v1 = pattern(156, 11);
  GEImgCtrl c1(v1, 1, 0);
  const std::string to3 = c1.retHdr(3);
  EXPECT_EQ(to3, v1.substr(0, 124));
  EXPECT_EQ(c1.retHdr(29), v1.substr(0, 124));

  const std::string v3 = pattern(124, 12);
  GEImgCtrl c3(v3, 3, 1);
  const std::string to1 = c3.retHdr(1);
  EXPECT_EQ(to1, v3 + std::string(32, '\0'));
  GEImgCtrl back(to1, 1, 1);
  CaptureStderr();
  EXPECT_EQ(back.d_suite(), 0);
  EXPECT_EQ(back.l_suite(), -1);  // 0 is not the 5X suite size
  EXPECT_NE(GetCapturedStderr(), "");
}

TEST(ImgCtrlSection, FailedConstructionEndsTheProcess) {
  EXPECT_EXIT(GEImgCtrl(0, 1), testing::ExitedWithCode(1), "^GEImgCtrl::GEImgCtrl: Can't init, leaving...\n$");
  EXPECT_EXIT(GEImgCtrl(std::string(124, '\0'), 1, 1), testing::ExitedWithCode(1),
              "^GEImgCtrl\\(GESubSec\\)::assign: Passed string has length 124 expected 156\n"
              "GEImgCtrl::assign: Can't init, leaving...\n$");
}

// ---- dump ---------------------------------------------------------------------

const char* const kLabels[40] = {
    "...Magic number: ",
    "...Length of total header in bytes: ",
    "...Width (pixels) of image: ",
    "...Height (pixels) of image: ",
    "...Pixel depth (1,8,16, or 24 bits): ",
    "...Type of compression: ",
    "...Default window setting: ",
    "...Default level setting: ",
    "...Background shade for non-image: ",
    "...Overflow value: ",
    "...Underflow value: ",
    "...No. of blank lines at image top: ",
    "...No. of blank lines at image bot: ",
    "...Header structure version: ",
    "...16 bit end_around_carry sum of pixels: ",
    "...Byte disp to unique image ident: ",
    "...Byte length of unique image ident: ",
    "...Byte disp to unpack control: ",
    "...Byte length of unpack control: ",
    "...Byte disp to compression control: ",
    "...Byte length of compression control: ",
    "...Byte disp to histogram control: ",
    "...Byte length of histogram control: ",
    "...Byte disp to text plane data: ",
    "...Byte length of text plane data: ",
    "...Byte disp to graphics plane data: ",
    "...Byte length of graphics plane data: ",
    "...Byte disp to data base header data: ",
    "...Byte length of data base header data: ",
    "...Level offset: ",
    "...Byte displacement to user defined data: ",
    "...Byte length of user defined data: ",
    "...Byte displacement to suite header data: ",
    "...Byte length of suite defined data: ",
    "...Byte displacement to exam header data: ",
    "...Byte length of exam defined data: ",
    "...Byte displacement to series header data: ",
    "...Byte length of series defined data: ",
    "...Byte displacement to image header data: ",
    "...Byte length of image defined data: ",
};

std::string expectedDump(const std::vector<long long>& values) {
  std::ostringstream o;
  o << "GEImgCtrl::dumpInfo: control header info:\n";
  for (int i = 0; i < 40; ++i) o << kLabels[i] << values[i] << "\n";
  return o.str();
}

// A version-1 control header holding distinct values: field i (int32) holds
// 1000 i - 3, header version -2, pixel sum 65535 and the four 5X lengths.
struct Filled {
  std::string bytes;
  std::vector<long long> values;
};

Filled filled(int v, int order) {
  GEImgCtrl c(std::string(secLen(SEC_IMGCTRL, v), '\0'), v, order);
  std::vector<long long> values(40);
  const FieldList& list = GEImgCtrl::fieldList();
  for (int i = 0; i < 40; ++i) {
    const FieldLoc loc = list[i].loc(v);
    values[i] = loc.present() ? 1000LL * i - 3 : -1;
    if (loc.present() && loc.size == 4) {
      EXPECT_EQ(c.writeAt<std::int32_t>(loc.offset, {static_cast<std::int32_t>(values[i])}), 0);
    }
  }
  c.hdrVersion(std::int16_t(-2));
  values[13] = -2;
  c.pixelSum(std::uint16_t(65535));
  values[14] = 65535;
  if (v == 1) {
    const int lens[4][2] = {{33, 114}, {35, 1024}, {37, 1020}, {39, 1022}};
    for (const auto& [i, len] : lens) {
      c.writeAt<std::int32_t>(list[i].loc(1).offset, {len});
      values[i] = len;
    }
  }
  return {c.bytes(), values};
}

TEST(ImgCtrlDump, FilledVersion1And3SectionsInBothByteOrders) {
  for (int v : {1, 3})
    for (int order : {0, 1}) {
      SCOPED_TRACE("v" + std::to_string(v) + " order " + std::to_string(order));
      const Filled f = filled(v, order);
      const GEImgCtrl c(f.bytes, v, order);
      CaptureStderr();
      CaptureStdout();
      c.dumpInfo();
      const std::string out = GetCapturedStdout();
      EXPECT_EQ(GetCapturedStderr(), "");
      EXPECT_EQ(out, expectedDump(f.values));
      EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 41);
      EXPECT_EQ(c.bytes(), f.bytes);
    }
}

TEST(ImgCtrlDump, RejectedLengthShowsMinusOneAndWarns) {
  Filled f = filled(1, 0);
  GEImgCtrl c(f.bytes, 1, 0);
  c.l_exam(1040);
  f.values[35] = -1;
  CaptureStderr();
  CaptureStdout();
  c.dumpInfo();
  EXPECT_EQ(GetCapturedStdout(), expectedDump(f.values));
  EXPECT_EQ(GetCapturedStderr(),
            "GEImgCtrl::l_exam: ExamData size from header (1040) does not match expected 5x size of 1024\n");
}

TEST(ImgCtrlDump, SectionsWithoutBytes) {
  std::vector<long long> absent(40, -1);
  absent[14] = 65535;
  {
    const GEImgCtrl unbound(UNSET, UNSET);
    CaptureStderr();
    CaptureStdout();
    unbound.dumpInfo();
    EXPECT_EQ(GetCapturedStdout(), expectedDump(absent));
    EXPECT_EQ(GetCapturedStderr(), "");
  }
  {
    const GEImgCtrl empty(1, 0);
    CaptureStderr();
    CaptureStdout();
    empty.dumpInfo();
    EXPECT_EQ(GetCapturedStdout(), expectedDump(absent));
    EXPECT_EQ(GetCapturedStderr(),
              "GEImgCtrl::l_suite: SuiteData size from header (-1) does not match expected 5x size of 114\n"
              "GEImgCtrl::l_exam: ExamData size from header (-1) does not match expected 5x size of 1024\n"
              "GEImgCtrl::l_series: SeriesData size from header (-1) does not match expected 5x size of 1020\n"
              "GEImgCtrl::l_image: MRImgData size from header (-1) does not match expected 5x size of 1022\n");
  }
}

}  // namespace
