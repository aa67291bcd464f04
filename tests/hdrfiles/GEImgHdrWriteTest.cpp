// Image headers written in any image version and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <initializer_list>

#include "FormatNumbers.h"
#include "GEImgHdr.h"
#include "GEImgHdrFixtures.h"

namespace {

using fixtures::TempFile;
using imgfix::imageVersions;
using imgfix::pattern;

// Every field of two histograms holds the same value, whatever byte order
// each is held in (the float compared by its bits).
void expectSameHistogram(const GEHistData& got, const GEHistData& want) {
  EXPECT_EQ(got.histPos00(), want.histPos00());
  EXPECT_EQ(std::bit_cast<std::uint32_t>(got.histPos01()), std::bit_cast<std::uint32_t>(want.histPos01()));
  EXPECT_EQ((std::vector<std::int32_t>{got.histPos02(), got.minPixel(), got.maxPixel(), got.histPos05(),
                                       got.histPos06(), got.histPos07()}),
            (std::vector<std::int32_t>{want.histPos02(), want.minPixel(), want.maxPixel(), want.histPos05(),
                                       want.histPos06(), want.histPos07()}));
  EXPECT_EQ(got.histPos08(), want.histPos08());
}

// Version 7 files hold the histogram in the header's byte order, all others
// big-endian: the bytes of a big-endian histogram come back unchanged except
// in a little-endian version-7 header.
bool histogramBytesKept(int target, int order) { return target != 7 || order == 0; }

// Control-header fields in the order of the layout tables below.
std::vector<std::int32_t> placement(const GEImgCtrl& c) {
  return {c.d_uniqueId(), c.l_uniqueId(), c.d_unpack(),   c.l_unpack(),   c.d_compress(), c.l_compress(),
          c.d_histogram(), c.l_histogram(), c.d_textPlane(), c.l_textPlane(), c.d_graphics(), c.l_graphics(),
          c.d_dbHdr(),    c.l_dbHdr(),    c.d_user(),     c.l_user()};
}

TEST(GEImgHdrWrite, NewLXHeaderAs5X) {
  for (int order : {0, 1}) {
    const GEImgHdr h(3, order);
    const std::string b = h.retHdr(1);
    ASSERT_EQ(b.size(), 5484u);
    const GEImgCtrl c(b.substr(0, 156), 1, order);
    EXPECT_EQ(c.magicNumber(), 0x494D4746);
    EXPECT_EQ(c.hdrVersion(), 0);
    EXPECT_EQ(c.hdrLength(), 5484);
    EXPECT_EQ(placement(c), (std::vector<std::int32_t>{156, 80, 236, 0, 236, 0, 236, 2068, 2304, 0, 2304, 0, 2304,
                                                       3180, 5484, 0}));
    EXPECT_EQ((std::vector<std::int32_t>{c.d_suite(), c.l_suite(), c.d_exam(), c.l_exam(), c.d_series(),
                                         c.l_series(), c.d_image(), c.l_image()}),
              (std::vector<std::int32_t>{2304, 114, 2418, 1024, 3442, 1020, 4462, 1022}));
    // Converted values of the source control header are kept.
    EXPECT_EQ(c.compression(), 1);
    EXPECT_EQ(c.defaultWindow(), 100);
    EXPECT_EQ(c.overflowValue(), 16384);
    EXPECT_EQ(b.substr(156, 80), std::string(80, '\0'));
    EXPECT_EQ(b.substr(236, 4), std::string("\0\0\0\1", 4));  // histogram, big-endian in both orders
  }
}

TEST(GEImgHdrWrite, NewLXHeaderAsLX) {
  for (int order : {0, 1}) {
    const GEImgHdr h(3, order);
    const std::string b = h.retHdr(3);
    ASSERT_EQ(b.size(), 5500u);
    EXPECT_EQ(b.substr(0, 3228), std::string(3228, '\0'));
    const GEImgCtrl c(b.substr(3228, 124), 3, order);
    EXPECT_EQ(c.magicNumber(), 0x494D4746);
    EXPECT_EQ(c.hdrVersion(), 2);
    EXPECT_EQ(c.hdrLength(), 2272);
    EXPECT_EQ(placement(c), (std::vector<std::int32_t>{2192, 80, 124, 0, 2192, 0, 124, 2068, 124, 0, 124, 0, 0, 0,
                                                       2192, 0}));
    EXPECT_EQ(b.substr(3228 + 124, 4), std::string("\0\0\0\1", 4));
    EXPECT_EQ(b.substr(5500 - 80), std::string(80, '\0'));
  }
}

// A filled header in both area orders: every area where its pair says, with
// the bytes it holds.
TEST(GEImgHdrWrite, FilledHeaderAs5XAndLX) {
  struct Case {
    int t;
    std::size_t size;
    std::int32_t hdrLength;
    std::int16_t hdrVersion;
    std::vector<std::int32_t> pairs;  // in the order of placement()
  };
  const Case cases[] = {
      {1, 5576, 5576, 0, {156, 80, 236, 12, 248, 9, 257, 2068, 2325, 33, 2358, 17, 2375, 3180, 5555, 21}},
      {3, 5592, 2364, 2, {2284, 80, 124, 12, 2275, 9, 186, 2068, 136, 33, 169, 17, 0, 0, 2254, 21}},
  };
  for (const Case& c : cases) {
    for (int order : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "version " << c.t << " order " << order);
      GEImgHdr h(3, order);
      imgfix::fill(h, 3, order);
      const std::string b = h.retHdr(c.t);
      ASSERT_EQ(b.size(), c.size);
      const int ctrlAt = formats::img(c.t).ctrlOff;
      const GEImgCtrl ctrl(b.substr(ctrlAt, c.t == 1 ? 156 : 124), c.t, order);
      EXPECT_EQ(ctrl.hdrLength(), c.hdrLength);
      EXPECT_EQ(ctrl.hdrVersion(), c.hdrVersion);
      EXPECT_EQ(ctrl.magicNumber(), 0x494D4746);
      const std::vector<std::int32_t> pairs = placement(ctrl);
      EXPECT_EQ(pairs, c.pairs);
      const std::string* areas[] = {&h.uniqueIdArea, &h.unpackArea, &h.compressArea, nullptr,
                                    &h.textPlaneArea, &h.graphicsArea, nullptr, &h.userDataArea};
      for (int k = 0; k < 8; ++k) {
        if (areas[k]) {
          EXPECT_EQ(b.substr(ctrlAt + pairs[2 * k], pairs[2 * k + 1]), *areas[k]) << k;
        }
      }
      EXPECT_EQ(b.substr(ctrlAt + pairs[6], 2068), h.histData.bytes());
      if (c.t == 1) {
        EXPECT_EQ((std::vector<std::int32_t>{ctrl.d_suite(), ctrl.l_suite(), ctrl.d_exam(), ctrl.l_exam(),
                                             ctrl.d_series(), ctrl.l_series(), ctrl.d_image(), ctrl.l_image()}),
                  (std::vector<std::int32_t>{2375, 114, 2489, 1024, 3513, 1020, 4533, 1022}));
      } else {
        EXPECT_EQ(b.substr(0, 116), h.suiteData.bytes());
        EXPECT_EQ(b.substr(2184, 1044), h.mrImgData.bytes());
      }
    }
  }
  // Header-structure version 0 where the table has none (version 7), 2 in
  // the newer versions.
  GEImgHdr h(3, 1);
  EXPECT_EQ(GEImgCtrl(h.retHdr(7).substr(0, 124), 7, 1).hdrVersion(), 0);
  EXPECT_EQ(GEImgCtrl(h.retHdr(29).substr(7084, 124), 29, 1).hdrVersion(), 2);
}

TEST(GEImgHdrWrite, OwnVersionWhenNoneIsRequested) {
  GEImgHdr h(11, 0);
  const std::string b = h.retHdr(UNSET);
  EXPECT_EQ(b, h.retHdr(11));
  ASSERT_EQ(b.size(), 5252u + 2272u);
  const GEImgCtrl c(b.substr(5252, 124), 11, 0);
  EXPECT_EQ(c.magicNumber(), 0x494D4748);
  EXPECT_EQ(c.hdrVersion(), 2);
  EXPECT_EQ(b.substr(5252, 4), "IMGH");
}

TEST(GEImgHdrWrite, CodesThatAreNoImageVersionGiveNotDefined) {
  GEImgHdr h(3, 1);
  for (int t : {0, 2, 28, 30, -2})
    EXPECT_EQ(h.retHdr(t), "Not Defined") << t;
  GEImgHdr none(UNSET, UNSET);
  EXPECT_EQ(none.retHdr(UNSET), "Not Defined");
  // Without a version nothing can be written: every area is empty.
  EXPECT_EQ(none.retHdr(3), "");
  EXPECT_EQ(none.retHdr(1), "");
}

TEST(GEImgHdrWrite, WritingLeavesTheHeaderUnchanged) {
  GEImgHdr h(17, 0);
  imgfix::fill(h, 17, 0);
  const std::string ctrl = h.imgCtrl.bytes(), series = h.seriesData.bytes();
  const std::string a = h.retHdr(1), b = h.retHdr(3), c = h.retHdr(1);
  EXPECT_EQ(a, c);
  EXPECT_EQ(h.imgCtrl.bytes(), ctrl);
  EXPECT_EQ(h.seriesData.bytes(), series);
  EXPECT_EQ(h.version, 17);
  EXPECT_EQ(h.imgCtrl.getVersion(), 17);
}

// Every image version, both byte orders, read back from bytes and from a
// file with image data behind the header.
TEST(GEImgHdrWrite, EveryVersionReadsBackAsWritten) {
  for (int v : imageVersions()) {
    for (int order : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "version " << v << " order " << order);
      GEImgHdr h(v, order);
      imgfix::fill(h, v, order);
      const std::string b = h.retHdr(UNSET);
      TempFile f(b + pattern(4096, 99));
      for (const std::string& arg : {b, f.str()}) {
        GEImgHdr r(arg);
        EXPECT_EQ(r.version, v);
        EXPECT_EQ(r.byteOrder(), order);
        EXPECT_EQ(r.hdrSize(), static_cast<int>(b.size()));
        EXPECT_EQ(r.hdrBytes(), b);
        EXPECT_EQ(r.suiteData.bytes(), h.suiteData.bytes());
        EXPECT_EQ(r.examData.bytes(), h.examData.bytes());
        EXPECT_EQ(r.seriesData.bytes(), h.seriesData.bytes());
        EXPECT_EQ(r.mrImgData.bytes(), h.mrImgData.bytes());
        expectSameHistogram(r.histData, h.histData);
        if (histogramBytesKept(v, order)) {
          EXPECT_EQ(r.histData.bytes(), h.histData.bytes());
        }
        EXPECT_EQ(r.userDataArea, h.userDataArea);
        using Getter = std::int32_t (GEImgCtrl::*)() const;
        for (Getter g : std::initializer_list<Getter>{&GEImgCtrl::width, &GEImgCtrl::height, &GEImgCtrl::pixelDepth, &GEImgCtrl::compression,
                         &GEImgCtrl::defaultWindow, &GEImgCtrl::defaultLevel, &GEImgCtrl::bgShade,
                         &GEImgCtrl::overflowValue, &GEImgCtrl::underflowValue, &GEImgCtrl::blankLinesTop,
                         &GEImgCtrl::blankLinesBottom, &GEImgCtrl::levelOffset})
          EXPECT_EQ((r.imgCtrl.*g)(), (h.imgCtrl.*g)());
        EXPECT_EQ(r.imgCtrl.pixelSum(), 0xBEEF);
        if (v != 7) {
          EXPECT_EQ(r.imgCtrl.magicNumber(), static_cast<std::int32_t>(formats::img(v).magic));
          EXPECT_EQ(r.uniqueIdArea, h.uniqueIdArea);
          EXPECT_EQ(r.unpackArea, h.unpackArea);
          EXPECT_EQ(r.compressArea, h.compressArea);
          EXPECT_EQ(r.textPlaneArea, h.textPlaneArea);
          EXPECT_EQ(r.graphicsArea, h.graphicsArea);
          // Written again, the header gives the same bytes.
          EXPECT_EQ(r.retHdr(UNSET), b);
        } else {
          EXPECT_EQ(b.substr(0, 4), order == 0 ? std::string("\x08\x08\x0A\xC4") : std::string("\xC4\x0A\x08\x08"));
          EXPECT_EQ(r.imgCtrl.magicNumber(), 0x494D4746);
          EXPECT_EQ(r.uniqueIdArea.substr(0, 21), "MR Recon <LX 11 ximg>");
        }
      }
    }
  }
}

// Files written by the system hold the histogram big-endian, and reading
// takes it so, whatever the header's byte order (version 7 files excepted).
TEST(GEImgHdrWrite, TheHistogramStaysBigEndianThroughWritingAndReading) {
  for (int v : {1, 3, 29}) {
    for (int order : {0, 1}) {
      GEImgHdr h(v, order);
      h.histData.maxPixel(std::int16_t{0x1234});
      GEImgHdr r(h.retHdr(UNSET));
      EXPECT_EQ(r.histData.histPos00(), 1) << v << "/" << order;
      EXPECT_EQ(r.histData.maxPixel(), 0x1234) << v << "/" << order;
      EXPECT_EQ(r.histData.bytes().substr(12, 2), "\x12\x34") << v << "/" << order;
    }
  }
}

// Every field present in both versions arrives in the target; the field
// lists say where.
void expectFieldsCarried(const GESubSec& from, const GESubSec& to, const FieldList& list, const char* what) {
  const int s = from.getVersion(), t = to.getVersion();
  int compared = 0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    const FieldLoc a = list[k].loc(s), b = list[k].loc(t);
    if (!a.present() || !b.present()) continue;
    if (list[k].kind == FieldListEntry::IntByValue && a.span() != b.span()) continue;
    const auto n = static_cast<std::size_t>(std::min(a.span(), b.span()));
    EXPECT_EQ(from.bytes().substr(a.offset, n), to.bytes().substr(b.offset, n))
        << what << " field " << k << ", " << s << " -> " << t;
    ++compared;
  }
  EXPECT_GT(compared, 0) << what;
}

TEST(GEImgHdrWrite, ConversionsCarryEveryFieldPresentInBothVersions) {
  const int versions[] = {1, 3, 7, 29};
  for (int s : versions) {
    for (int t : versions) {
      for (int order : {0, 1}) {
        SCOPED_TRACE(testing::Message() << s << " -> " << t << " order " << order);
        GEImgHdr h(s, order);
        imgfix::fill(h, s, order);
        GEImgHdr r(h.retHdr(t));
        ASSERT_EQ(r.version, t);
        expectFieldsCarried(h.suiteData, r.suiteData, GESuiteData::fieldList(), "suite");
        expectFieldsCarried(h.examData, r.examData, GEExamData::fieldList(), "exam");
        expectFieldsCarried(h.seriesData, r.seriesData, GESeriesData::fieldList(), "series");
        expectFieldsCarried(h.mrImgData, r.mrImgData, GEMRImgData::fieldList(), "image");
        expectSameHistogram(r.histData, h.histData);
        if (histogramBytesKept(t, order)) {
          EXPECT_EQ(r.histData.bytes(), h.histData.bytes());
        }
        EXPECT_EQ(r.imgCtrl.width(), 256);
        EXPECT_EQ(r.imgCtrl.defaultLevel(), -300);
        EXPECT_EQ(r.userDataArea, h.userDataArea);
        if (s != 7 && t != 7) {
          EXPECT_EQ(r.textPlaneArea, h.textPlaneArea);
          EXPECT_EQ(r.uniqueIdArea, h.uniqueIdArea);
          EXPECT_EQ(r.imgCtrl.levelOffset(), -8);
        }
      }
    }
  }
}

// The image numbers change width between layouts and keep their value.
TEST(GEImgHdrWrite, ImageNumbersKeepTheirValueAcrossWidths) {
  struct Case {
    int from, to;
    std::int32_t value, want;
  };
  const Case cases[] = {
      {3, 13, -1, -1},  {3, 29, 7, 7},         {1, 13, -300, -300},  {29, 1, 7, 7},
      {13, 3, -1, -1},  {29, 3, 40000, -25536}, {13, 1, 65537, 1},   {7, 29, 32767, 32767},
  };
  for (const Case& c : cases) {
    for (int order : {0, 1}) {
      GEImgHdr h(c.from, order);
      h.mrImgData.imageNumber(c.value);
      h.mrImgData.prescribedFromImage(c.value);
      GEImgHdr r(h.retHdr(c.to));
      EXPECT_EQ(r.mrImgData.imageNumber(), c.want) << c.from << " -> " << c.to << " order " << order;
      EXPECT_EQ(r.mrImgData.prescribedFromImage(), c.want) << c.from << " -> " << c.to << " order " << order;
    }
  }
}

// A section that cannot be converted makes the whole header fail instead of
// leaving the failure text among the header bytes.
struct SectionTamper : GESubSec {
  static void dropSizes(GESubSec& s) { s.*(&SectionTamper::sizes) = {}; }
};

TEST(GEImgHdrWrite, ASectionThatCannotBeConvertedFailsTheHeader) {
  GEImgHdr h(3, 1);
  imgfix::fill(h, 3, 1);
  SectionTamper::dropSizes(h.examData);
  testing::internal::CaptureStderr();
  EXPECT_EQ(h.retHdr(1), "Not Defined");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "GEExamData::retHdr: No conversion info exists for version 1\n");
  // Its own version needs no conversion.
  EXPECT_EQ(h.retHdr(3).size(), 3228u + 124u + 2068u + 80u + 12u + 9u + 33u + 17u + 21u);
}

// A header put together by hand that lacks its control header or one of the
// four sections is not written: those are placed at sizes its reader relies
// on (an LX file without its MR image section would hold the control header
// 1044 bytes early and no longer be recognised).
TEST(GEImgHdrWrite, AHeaderLackingAFixedSectionIsNotWritten) {
  struct Case {
    const char* what;
    void (*drop)(GEImgHdr&);
    const char* message;
  };
  const Case cases[] = {
      {"control header", [](GEImgHdr& h) { h.imgCtrl.assign("", 3, 1); },
       "GEImgHdr::retHdr: GEImgCtrl holds no bytes; no header is written\n"},
      {"suite", [](GEImgHdr& h) { h.suiteData.assign("", 3, 1); },
       "GEImgHdr::retHdr: GESuiteData holds no bytes; no header is written\n"},
      {"exam", [](GEImgHdr& h) { h.examData.init(3, 1); },
       "GEImgHdr::retHdr: GEExamData holds no bytes; no header is written\n"},
      {"series", [](GEImgHdr& h) { h.seriesData.init(UNSET, UNSET); },
       "GEImgHdr::retHdr: GESeriesData holds no bytes; no header is written\n"},
      {"MR image", [](GEImgHdr& h) { h.mrImgData.assign("", 3, 1); },
       "GEImgHdr::retHdr: GEMRImgData holds no bytes; no header is written\n"},
  };
  for (const Case& c : cases) {
    for (int target : {UNSET, 1, 3, 7, 29}) {
      SCOPED_TRACE(testing::Message() << c.what << " -> " << target);
      GEImgHdr h(3, 1);
      imgfix::fill(h, 3, 1);
      c.drop(h);
      testing::internal::CaptureStderr();
      EXPECT_EQ(h.retHdr(target), "Not Defined");
      EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
  }
  // Without a version, sections bound by hand are not enough either.
  GEImgHdr none(UNSET, UNSET);
  none.suiteData.assign(pattern(116, 1), 3, 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(none.retHdr(3), "Not Defined");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "GEImgHdr::retHdr: GEImgCtrl holds no bytes; no header is written\n");
}

// The histogram written in and read back from version 7, whose reader takes
// it in the header's byte order, and from there written again in the other
// versions, whose readers take it big-endian: every field keeps its value.
class GEImgHdrHistogramOrder : public testing::TestWithParam<int> {};

TEST_P(GEImgHdrHistogramOrder, EveryFieldSurvivesVersion7AndBack) {
  const int order = GetParam();
  GEImgHdr h(3, order);
  ASSERT_EQ(h.histData.histPos00(), 1);
  h.histData.histPos01(2.5f);
  h.histData.histPos02(std::int16_t{-2});
  h.histData.minPixel(std::int16_t{-300});
  h.histData.maxPixel(std::int16_t{0x1234});
  h.histData.histPos05(std::int16_t{5});
  h.histData.histPos06(std::int16_t{-6});
  h.histData.histPos07(std::int16_t{0x7F01});
  std::vector<std::uint16_t> bins(1024);
  for (std::size_t k = 0; k < bins.size(); ++k) bins[k] = static_cast<std::uint16_t>(37 * k + 1);
  ASSERT_EQ(h.histData.histPos08(bins), 0);

  // In the version-7 bytes the histogram stands in the header's byte order.
  const std::string b7 = h.retHdr(7);
  const GEImgCtrl c7(b7.substr(0, 124), 7, order);
  ASSERT_EQ(c7.l_histogram(), 2068);
  const std::string one = order == 0 ? std::string("\0\0\0\1", 4) : std::string("\1\0\0\0", 4);
  EXPECT_EQ(b7.substr(c7.d_histogram(), 4), one);
  EXPECT_EQ(b7.substr(c7.d_histogram() + 12, 2), order == 0 ? "\x12\x34" : "\x34\x12");

  GEImgHdr as7(b7);
  ASSERT_EQ(as7.version, 7);
  expectSameHistogram(as7.histData, h.histData);
  // Held in the header's order now, it is written so again.
  GEImgHdr again(as7.retHdr(UNSET));
  expectSameHistogram(again.histData, h.histData);
  EXPECT_EQ(again.histData.bytes(), as7.histData.bytes());

  // Out of version 7 again: big-endian, the bytes the LX header started with.
  for (int t : {1, 3, 29}) {
    SCOPED_TRACE(testing::Message() << "7 -> " << t);
    GEImgHdr back(as7.retHdr(t));
    ASSERT_EQ(back.version, t);
    expectSameHistogram(back.histData, h.histData);
    EXPECT_EQ(back.histData.bytes(), h.histData.bytes());
    EXPECT_EQ(back.histData.bytes().substr(0, 4), std::string("\0\0\0\1", 4));
  }
  // Writing leaves the held histogram as it was.
  EXPECT_EQ(as7.histData.histPos00(), 1);
  EXPECT_EQ(h.histData.bytes().substr(0, 4), std::string("\0\0\0\1", 4));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, GEImgHdrHistogramOrder, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return formats::orderName(info.param); });

}  // namespace
