// New image headers, and image headers read from files and bytes.
#include <gtest/gtest.h>

#include <climits>

#include "FormatNumbers.h"
#include "GEImgHdr.h"
#include "GEImgHdrFixtures.h"

namespace {

using fixtures::TempFile;
using namespace imgfix;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool allZero(const std::string& s) { return s.find_first_not_of('\0') == std::string::npos; }

// ---- new headers ----------------------------------------------------------------

TEST(GEImgHdrNew, DefaultsInEveryImageVersionAndByteOrder) {
  for (int v : imageVersions()) {
    for (int order : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "version " << v << " order " << order);
      GEImgHdr h(v, order);
      EXPECT_EQ(h.version, v);
      EXPECT_EQ(h.byteOrder(), order);
      EXPECT_EQ(h.hdrSize(), -1);
      EXPECT_EQ(h.imgCtrl.size(), v == 1 ? 156 : 124);
      EXPECT_EQ(h.imgCtrl.magicNumber(), static_cast<std::int32_t>(formats::img(v).magic));
      EXPECT_EQ(h.imgCtrl.compression(), 1);
      EXPECT_EQ(h.imgCtrl.defaultWindow(), 100);
      EXPECT_EQ(h.imgCtrl.defaultLevel(), 50);
      EXPECT_EQ(h.imgCtrl.overflowValue(), 16384);
      for (std::int32_t f : {h.imgCtrl.hdrLength(), h.imgCtrl.width(), h.imgCtrl.height(), h.imgCtrl.pixelDepth(),
                             h.imgCtrl.bgShade(), h.imgCtrl.underflowValue(), h.imgCtrl.d_uniqueId(),
                             h.imgCtrl.l_uniqueId(), h.imgCtrl.d_histogram(), h.imgCtrl.l_histogram(),
                             h.imgCtrl.d_dbHdr(), h.imgCtrl.l_user(), h.imgCtrl.levelOffset()})
        EXPECT_EQ(f, 0);
      EXPECT_EQ(h.imgCtrl.hdrVersion(), 0);
      EXPECT_EQ(h.uniqueIdArea, std::string(80, '\0'));
      EXPECT_TRUE(h.unpackArea.empty() && h.compressArea.empty() && h.textPlaneArea.empty() &&
                  h.graphicsArea.empty() && h.userDataArea.empty());
      // The histogram is big-endian whatever the header's byte order.
      ASSERT_EQ(h.histData.size(), 2068);
      EXPECT_EQ(h.histData.bytes().substr(0, 4), std::string("\0\0\0\1", 4));
      EXPECT_EQ(h.histData.histPos00(), 1);
      EXPECT_TRUE(allZero(h.histData.bytes().substr(4)));
      EXPECT_EQ(h.suiteData.size(), formats::img(v).suite);
      EXPECT_EQ(h.examData.size(), formats::img(v).exam);
      EXPECT_EQ(h.seriesData.size(), formats::img(v).series);
      EXPECT_EQ(h.mrImgData.size(), formats::img(v).image);
      for (const GESubSec* s : {static_cast<const GESubSec*>(&h.suiteData), static_cast<const GESubSec*>(&h.examData),
                                static_cast<const GESubSec*>(&h.seriesData),
                                static_cast<const GESubSec*>(&h.mrImgData)})
        EXPECT_TRUE(allZero(s->bytes()));
    }
  }
}

TEST(GEImgHdrNew, SectionSizesOfTheLayouts) {
  struct Case {
    int v, ctrl, suite, exam, series, image;
  };
  const Case cases[] = {{1, 156, 114, 1024, 1020, 1022}, {3, 124, 116, 1040, 1028, 1044},
                        {7, 124, 116, 1040, 1536, 1536}, {29, 124, 116, 1960, 2560, 2448}};
  for (const Case& c : cases) {
    GEImgHdr h(c.v, 1);
    EXPECT_EQ((std::vector<int>{h.imgCtrl.size(), h.suiteData.size(), h.examData.size(), h.seriesData.size(),
                                h.mrImgData.size()}),
              (std::vector<int>{c.ctrl, c.suite, c.exam, c.series, c.image}))
        << c.v;
  }
}

TEST(GEImgHdrNew, ControlFieldsFollowTheHeaderByteOrderAndTheHistogramDoesNot) {
  GEImgHdr big(3, 0), little(3, 1);
  EXPECT_EQ(big.imgCtrl.bytes().substr(0, 4), "IMGF");
  EXPECT_EQ(little.imgCtrl.bytes().substr(0, 4), "FGMI");
  EXPECT_EQ(big.histData.bytes().substr(0, 4), little.histData.bytes().substr(0, 4));
  EXPECT_EQ(big.byteOrderFlags.swap, 1);
  EXPECT_EQ(little.byteOrderFlags.swap, 0);
}

TEST(GEImgHdrNew, CodesThatAreNoImageVersionLeaveTheHeaderWithoutOne) {
  struct Case {
    int code, result;
  };
  for (const Case c : {Case{0, 0}, Case{2, 0}, Case{28, 0}, Case{-1, -1}, Case{30, -1}}) {
    GEImgHdr h(3, 1);
    imgfix::fill(h, 3, 1);
    EXPECT_EQ(h.init(c.code, 0), c.result) << c.code;
    EXPECT_EQ(h.version, UNSET) << c.code;
    EXPECT_EQ(h.hdrSize(), UNSET) << c.code;
    EXPECT_EQ(h.byteOrder(), 0) << c.code;
    EXPECT_TRUE(allEmpty(h)) << c.code;
    EXPECT_EQ(h.imgCtrl.getVersion(), UNSET) << c.code;
    EXPECT_EQ(h.histData.getVersion(), UNSET) << c.code;
    EXPECT_EQ(h.mrImgData.getVersion(), UNSET) << c.code;
    // Accessors of the empty sections answer their absent values.
    EXPECT_EQ(h.imgCtrl.width(), -1);
    EXPECT_EQ(h.imgCtrl.pixelSum(), 65535);
    EXPECT_EQ(h.imgCtrl.width(5), -1);
  }
  GEImgHdr none(UNSET, UNSET);
  EXPECT_EQ(none.version, UNSET);
  EXPECT_TRUE(allEmpty(none));
}

TEST(GEImgHdrNew, IdentifyingFieldOffsets) {
  EXPECT_EQ(imgMagicOff(3), 3228);
  EXPECT_EQ(imgMagicOff(1), 0);
  EXPECT_EQ(imgHdrLenFieldOff(3), 3232);
  EXPECT_EQ(imgHdrLenFieldOff(7), 4);
  EXPECT_EQ(imgMagicOff(0), UNSET);
  EXPECT_EQ(imgHdrLenFieldOff(28), UNSET);
}

// ---- reading ----------------------------------------------------------------------

// A version-7 file laid out by hand: control header at 0, then suite (124),
// exam (240), series (1280) and MR image (2816), then histogram, user data,
// an unpack control and a unique ident that a reader must drop.
std::string version7File(int order) {
  GEImgCtrl c(std::string(124, '\0'), 7, order);
  c.magicNumber(0x08080AC4);
  c.width(128);
  c.compression(5);
  c.bgShade(9);
  c.blankLinesTop(3);
  c.blankLinesBottom(4);
  c.levelOffset(11);
  c.defaultWindow(77);
  c.d_dbHdr(124);
  c.l_dbHdr(4228);
  c.d_histogram(4352);
  c.l_histogram(2068);
  c.d_user(6420);
  c.l_user(10);
  c.d_unpack(6430);
  c.l_unpack(5);
  c.d_uniqueId(6435);
  c.l_uniqueId(80);
  c.d_textPlane(6430);
  c.l_textPlane(3);
  c.hdrLength(6515);
  std::string b = c.bytes() + pattern(116, 1) + pattern(1040, 2) + pattern(1536, 3) + pattern(1536, 4);
  b += pattern(2068, 5) + pattern(10, 6) + "UNPCK" + std::string(80, 'u');
  return b;
}

TEST(GEImgHdrRead, Version7FilesAreRewrittenOnReading) {
  for (int order : {0, 1}) {
    const std::string b = version7File(order);
    ASSERT_EQ(b.size(), 6515u);
    TempFile f(b + std::string(500, '\x55'));
    for (const std::string& arg : {b, f.str()}) {
      GEImgHdr h(arg);
      EXPECT_EQ(h.version, 7);
      EXPECT_EQ(h.hdrSize(), 6515);
      EXPECT_EQ(h.byteOrder(), order);
      EXPECT_EQ(h.imgCtrl.magicNumber(), 0x494D4746);
      EXPECT_EQ(h.imgCtrl.compression(), 1);
      EXPECT_EQ(h.imgCtrl.width(), 128);
      EXPECT_EQ(h.imgCtrl.defaultWindow(), 77);
      for (std::int32_t zero :
           {h.imgCtrl.bgShade(), h.imgCtrl.blankLinesTop(), h.imgCtrl.blankLinesBottom(), h.imgCtrl.levelOffset(),
            h.imgCtrl.d_uniqueId(), h.imgCtrl.l_uniqueId(), h.imgCtrl.d_unpack(), h.imgCtrl.l_unpack(),
            h.imgCtrl.d_compress(), h.imgCtrl.l_compress(), h.imgCtrl.d_textPlane(), h.imgCtrl.l_textPlane(),
            h.imgCtrl.d_graphics(), h.imgCtrl.l_graphics(), h.imgCtrl.d_dbHdr(), h.imgCtrl.l_dbHdr()})
        EXPECT_EQ(zero, 0);
      EXPECT_EQ(h.imgCtrl.d_histogram(), 4352);
      EXPECT_EQ(h.imgCtrl.l_user(), 10);
      EXPECT_EQ(h.uniqueIdArea, std::string("MR Recon <LX 11 ximg>") + std::string(80 - 21, '\0'));
      EXPECT_TRUE(h.unpackArea.empty() && h.compressArea.empty() && h.textPlaneArea.empty() &&
                  h.graphicsArea.empty());
      EXPECT_EQ(h.userDataArea, pattern(10, 6));
      EXPECT_EQ(h.suiteData.bytes(), pattern(116, 1));
      EXPECT_EQ(h.examData.bytes(), pattern(1040, 2));
      EXPECT_EQ(h.seriesData.bytes(), pattern(1536, 3));
      EXPECT_EQ(h.mrImgData.bytes(), pattern(1536, 4));
      EXPECT_EQ(h.histData.bytes(), pattern(2068, 5));
      // Only here does the histogram take the header's byte order.
      EXPECT_EQ(h.histData.getByteOrder().swap, order == 0 ? 1 : 0);
      EXPECT_EQ(h.hdrBytes(), b);
    }
  }
}

TEST(GEImgHdrRead, InputsThatAreNoImageHeaderAreRefused) {
  struct Case {
    const char* what;
    std::string input;
    const char* message;
  };
  const Case cases[] = {
      {"raw header", fixtures::rawHeader(8, 1), "string initializer is not recognized as an image file!"},
      {"junk", std::string(6000, '\x01'), "string initializer is not recognized as an image file!"},
      {"empty", "", "string initializer is not recognized as an image file!"},
      {"missing file", "/no/such/dir/image.lx", "string initializer is not recognized as an image file!"},
  };
  for (const Case& c : cases) {
    GEImgHdr h(3, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.assign(c.input), -1) << c.what;
    EXPECT_PRED2(contains, testing::internal::GetCapturedStderr(), (std::string("GEImgHdr::assign: ") + c.message))
        << c.what;
    EXPECT_EQ(h.version, UNSET) << c.what;
    EXPECT_EQ(h.byteOrder(), UNSET) << c.what;
    EXPECT_TRUE(allEmpty(h)) << c.what;
  }
}

// Written LX and 5X bytes with one field of their control header replaced;
// how a damaged header is refused, by bytes and by file name.
TEST(GEImgHdrRead, DamagedHeadersAreRefusedBeforeAnySectionIsLoaded) {
  struct Case {
    const char* what;
    int v;
    int field;
    std::int32_t value;
    const char* byBytes;  // expected message when the bytes are given
    const char* byFile;   // ... and when the file is named
  };
  const char* const kSize = "GEImgHdr::create: Passed string size is incorrect! (expected ";
  const char* const kRead = "GEImgHdr::assign: Can't read from ";
  const char* const kArea = "GEImgHdr::create: Area offset ";
  const Case cases[] = {
      {"length beyond the file", 1, HDR_LENGTH, 0x7FFFFF00, kSize, kRead},
      {"length overflowing an int", 3, HDR_LENGTH, 0x7FFFFFF0, kSize, kRead},
      {"negative length", 3, HDR_LENGTH, -4000, kSize, kRead},
      {"header ending before its control header", 3, HDR_LENGTH, -3000, kSize, kArea},
      {"negative total size", 1, HDR_LENGTH, -5, kSize, kRead},
      {"histogram beyond the header", 3, D_HIST, 1000000, kArea, kArea},
      {"user data before the file", 3, D_USER, -4000, kArea, kArea},
      {"displacement overflowing an int", 29, D_TEXT, INT_MAX, kArea, kArea},
      {"5X exam beyond the header", 1, D_EXAM, 6000, kArea, kArea},
      {"5X negative suite", 1, D_SUITE, -1, kArea, kArea},
      {"5X graphics beyond the header", 1, D_GRAPHICS, 9000, kArea, kArea},
      {"version 7 histogram beyond the header", 7, D_HIST, 7000, kArea, kArea},
  };
  for (const Case& c : cases) {
    for (int order : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.what << ", order " << order);
      GEImgHdr src(c.v, order);
      imgfix::fill(src, c.v, order);
      std::string b = src.retHdr(UNSET);
      patchCtrl(b, c.v, c.field, c.value, order);
      TempFile f(b);
      for (bool byName : {false, true}) {
        GEImgHdr h(3, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(h.assign(byName ? f.str() : b), -1) << byName;
        EXPECT_PRED2(contains, testing::internal::GetCapturedStderr(), (byName ? c.byFile : c.byBytes)) << byName;
        EXPECT_TRUE(allEmpty(h)) << byName;
      }
    }
  }
}

// A 5X header places its sections by its own control header. One that the
// header does not hold whole (it starts at the header's end, or runs past
// it) is refused before anything is loaded, by bytes and by name; nothing
// is written from the refused header either.
constexpr std::int32_t kFilled5XSize = 156 + 80 + 12 + 9 + 2068 + 33 + 17 + 114 + 1024 + 1020 + 1022 + 21;

TEST(GEImgHdrRead, A5XSectionTheHeaderDoesNotHoldWholeIsRefused) {
  struct Case {
    const char* what;
    int field;
    std::int32_t value;
    const char* message;
  };
  const Case cases[] = {
      {"MR image at the end", D_IMAGE, kFilled5XSize,
       "The MR image section of 1022 bytes at 5576 does not lie inside the header of 5576 bytes"},
      {"MR image cut short", D_IMAGE, kFilled5XSize - 100,
       "The MR image section of 1022 bytes at 5476 does not lie inside the header of 5576 bytes"},
      {"series one byte short", D_SERIES, kFilled5XSize - 1019,
       "The series section of 1020 bytes at 4557 does not lie inside the header of 5576 bytes"},
      {"exam at the end", D_EXAM, kFilled5XSize,
       "The exam section of 1024 bytes at 5576 does not lie inside the header of 5576 bytes"},
      {"suite cut short", D_SUITE, kFilled5XSize - 50,
       "The suite section of 114 bytes at 5526 does not lie inside the header of 5576 bytes"},
  };
  for (const Case& c : cases) {
    for (int order : {0, 1}) {
      GEImgHdr src(1, order);
      imgfix::fill(src, 1, order);
      std::string b = src.retHdr(UNSET);
      ASSERT_EQ(b.size(), static_cast<std::size_t>(kFilled5XSize));
      patchCtrl(b, 1, c.field, c.value, order);
      TempFile f(b);
      for (bool byName : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.what << ", order " << order << (byName ? ", by name" : ", as bytes"));
        GEImgHdr h(3, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(h.assign(byName ? f.str() : b), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("GEImgHdr::create: ") + c.message + "\n");
        EXPECT_TRUE(allEmpty(h));
        testing::internal::CaptureStderr();
        EXPECT_EQ(h.retHdr(3), "Not Defined");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "GEImgHdr::retHdr: GEImgCtrl holds no bytes; no header is written\n");
      }
    }
  }
}

// A control header that the header's length cuts short is refused the same
// way (its own loader would end the process).
TEST(GEImgHdrRead, AControlHeaderCutShortIsRefused) {
  struct Case {
    int v;
    std::int32_t L;
    std::size_t size;
    const char* message;
  };
  const Case cases[] = {
      {1, 100, 100, "The control header section of 156 bytes at 0 does not lie inside the header of 100 bytes"},
      {3, 100, 3328, "The control header section of 124 bytes at 3228 does not lie inside the header of 3328 bytes"},
  };
  for (const Case& c : cases) {
    const std::string b = fixtures::imgHeader(c.v, 0, c.L, c.size);
    GEImgHdr h(UNSET, UNSET);
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.assign(b), -1) << c.v;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("GEImgHdr::create: ") + c.message + "\n");
    EXPECT_TRUE(allEmpty(h)) << c.v;
  }
}

TEST(GEImgHdrRead, TruncatedFileIsRefused) {
  GEImgHdr src(11, 0);
  imgfix::fill(src, 11, 0);
  const std::string b = src.retHdr(UNSET);
  TempFile f(b.substr(0, b.size() - 1));
  GEImgHdr h(UNSET, UNSET);
  testing::internal::CaptureStderr();
  EXPECT_EQ(h.assign(f.str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "GEImgHdr::assign: Can't read from " + f.str() + "\n");
  // The identification is kept, nothing is loaded.
  EXPECT_EQ(h.version, 11);
  EXPECT_EQ(h.hdrSize(), static_cast<int>(b.size()));
  EXPECT_TRUE(allEmpty(h));
}

TEST(GEImgHdrRead, AreaLengthsAreCutAtTheEndOfTheHeader) {
  GEImgHdr src(3, 1);
  imgfix::fill(src, 3, 1);
  const std::string good = src.retHdr(UNSET);
  // In the LX layout the unique ident is the last area and the text plane
  // follows the unpack control.
  struct Case {
    const char* what;
    int field;
    std::int32_t value;
    std::string GEImgHdr::*area;
    std::string want;
  };
  const std::string tailFromUnpack = good.substr(3228 + 124);
  const Case cases[] = {
      {"zero length", L_TEXT, 0, &GEImgHdr::textPlaneArea, ""},
      {"length past the end", L_UNIQUE, 1000, &GEImgHdr::uniqueIdArea, pattern(80, 6)},
      {"negative length runs to the end", L_UNPACK, -1, &GEImgHdr::unpackArea, tailFromUnpack},
      {"negative length of the last area", L_UNIQUE, INT_MIN, &GEImgHdr::uniqueIdArea, pattern(80, 6)},
  };
  for (const Case& c : cases) {
    std::string b = good;
    patchCtrl(b, 3, c.field, c.value, 1);
    GEImgHdr h(b);
    EXPECT_EQ(h.*c.area, c.want) << c.what;
    EXPECT_EQ(h.suiteData.bytes(), src.suiteData.bytes()) << c.what;
  }
}

TEST(GEImgHdrRead, AnAreaMayStartAtTheEndOfTheHeaderButNotPastIt) {
  GEImgHdr src(13, 0);
  imgfix::fill(src, 13, 0);
  src.graphicsArea.clear();
  std::string b = src.retHdr(UNSET);
  const std::int32_t end = static_cast<std::int32_t>(b.size()) - formats::img(13).ctrlOff;
  patchCtrl(b, 13, D_GRAPHICS, end, 0);
  GEImgHdr atEnd(UNSET, UNSET);
  EXPECT_EQ(atEnd.assign(b), 0);
  EXPECT_TRUE(atEnd.graphicsArea.empty());
  EXPECT_EQ(atEnd.textPlaneArea, src.textPlaneArea);
  patchCtrl(b, 13, D_GRAPHICS, end + 1, 0);
  GEImgHdr past(UNSET, UNSET);
  testing::internal::CaptureStderr();
  EXPECT_EQ(past.assign(b), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "GEImgHdr::create: Area offset " + std::to_string(b.size() + 1) + " lies outside the header of " +
                std::to_string(b.size()) + " bytes\n");
  EXPECT_TRUE(allEmpty(past));
}

TEST(GEImgHdrRead, CreateRefusesBytesOfAnotherLengthWithoutTouchingTheHeader) {
  GEImgHdr src(9, 0);
  imgfix::fill(src, 9, 0);
  const std::string b = src.retHdr(UNSET);
  GEImgHdr h(b);
  const std::string exam = h.examData.bytes();
  testing::internal::CaptureStderr();
  EXPECT_EQ(h.create(b + "x"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "GEImgHdr::create: Passed string size is incorrect! (expected " + std::to_string(b.size()) + ", got " +
                std::to_string(b.size() + 1) + ")\n");
  EXPECT_EQ(h.examData.bytes(), exam);
  EXPECT_EQ(h.userDataArea, src.userDataArea);
  // A new header has no header size, so create accepts no bytes at all.
  GEImgHdr fresh(9, 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(fresh.create(b), -1);
  EXPECT_PRED2(contains, testing::internal::GetCapturedStderr(), ("(expected -1, got "));
}

TEST(GEImgHdrRead, AreaOperationsOfAReadHeader) {
  GEImgHdr src(3, 0);
  imgfix::fill(src, 3, 0);
  GEImgHdr h(src.retHdr(UNSET));
  // Sections from the tables, the other areas from the control header plus
  // the control header's file offset.
  EXPECT_EQ((std::vector<int>{h.ctrlOff(), h.ctrlLen(), h.suiteOff(), h.suiteLen(), h.examOff(), h.examLen(),
                              h.seriesOff(), h.seriesLen(), h.imageOff(), h.imageLen()}),
            (std::vector<int>{3228, 124, 0, 116, 116, 1040, 1156, 1028, 2184, 1044}));
  EXPECT_EQ(h.unpackOff(), 3228 + 124);
  EXPECT_EQ(h.unpackLen(), 12);
  EXPECT_EQ(h.textPlaneOff(), 3228 + 124 + 12);
  EXPECT_EQ(h.uniqueIdLen(), 80);
  EXPECT_EQ(h.uniqueIdOff() + h.uniqueIdLen(), static_cast<int>(h.hdrBytes().size()));

  GEImgHdr none(UNSET, UNSET);
  EXPECT_EQ((std::vector<int>{none.ctrlOff(), none.ctrlLen(), none.userOff(), none.userLen(), none.suiteOff(),
                              none.suiteLen(), none.imageOff(), none.imageLen()}),
            std::vector<int>(8, UNSET));
}

// ---- fatal paths --------------------------------------------------------------------

using GEImgHdrDeathTest = testing::Test;

TEST_F(GEImgHdrDeathTest, ConstructionFromSomethingUnreadableEndsTheProcess) {
  EXPECT_EXIT(GEImgHdr h(std::string(100, 'x')), testing::ExitedWithCode(1),
              "GEImgHdr::assign: string initializer is not recognized as an image file!\n"
              "GEImgHdr::GEImgHdr: Can't init, leaving...");
  GEImgHdr src(3, 1);
  std::string b = src.retHdr(UNSET);
  patchCtrl(b, 3, D_HIST, 1 << 20, 1);
  EXPECT_EXIT(GEImgHdr h(b), testing::ExitedWithCode(1), "Area offset .*\nGEImgHdr::GEImgHdr: Can't init, leaving...");
}

TEST_F(GEImgHdrDeathTest, A5XSectionTheHeaderDoesNotHoldWholeEndsTheConstruction) {
  // Cut short, the section's own loader used to end the process; now the
  // header refuses it and the constructor ends it with its own message.
  struct Case {
    std::int32_t dImage;
    const char* message;
  };
  const Case cases[] = {
      {kFilled5XSize, "The MR image section of 1022 bytes at 5576 does not lie inside the header of 5576 bytes"},
      {kFilled5XSize - 100, "The MR image section of 1022 bytes at 5476 does not lie inside the header of 5576 bytes"},
  };
  for (const Case& c : cases) {
    GEImgHdr src(1, 0);
    imgfix::fill(src, 1, 0);
    std::string b = src.retHdr(UNSET);
    patchCtrl(b, 1, D_IMAGE, c.dImage, 0);
    EXPECT_EXIT(GEImgHdr h(b), testing::ExitedWithCode(1),
                std::string("^GEImgHdr::create: ") + c.message + "\nGEImgHdr::GEImgHdr: Can't init, leaving...\n$");
  }
}

TEST_F(GEImgHdrDeathTest, A5XSectionLengthOtherThanItsSizeEndsTheProcess) {
  GEImgHdr src(1, 0);
  std::string b = src.retHdr(UNSET);
  patchCtrl(b, 1, L_SUITE, 116, 0);
  // The suite then runs to the end of the header, far more than 114 bytes.
  EXPECT_EXIT(GEImgHdr h(b), testing::ExitedWithCode(1),
              "GEImgCtrl::l_suite: SuiteData size from header \\(116\\) does not match expected 5x size of 114\n"
              "(.*\n)*GESuiteData::assign: Can't init, leaving...");
}

}  // namespace
