// Whole GE image files with their pixels: reading by name and as bytes, the
// size checks, giving the file back in other versions, writing it out, and
// its DICOM rendering as outside readers see it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DicomTestSupport.h"
#include "GEImgDcm.h"
#include "GEImgHdrDcmFixtures.h"
#include "GEImgHdrDcmTestSupport.h"
#include "GERawHdr.h"
#include "GEftype.h"
#include "HdrTables.h"
#include "HdrTypes.h"

namespace {

using dicomtest::TempDir;

constexpr int kSide = 256;
constexpr std::size_t kPixBytes = kSide * kSide * 2;  // 16-bit samples
const std::vector<int> kVersions = {1, 3, 29};

// 16-bit pixel data whose two bytes differ in every sample, so that an
// exchange of a pair shows.
std::string pixels(int seed) {
  std::string s(kPixBytes, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((seed + 37 * i + i / 251) & 0xFF);
  return s;
}

// The sample values of pixel bytes read in byte order `order`.
std::vector<std::uint16_t> samplesIn(const std::string& bytes, int order) {
  std::vector<std::uint16_t> out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<std::uint8_t>(bytes[i]);
    const auto b = static_cast<std::uint8_t>(bytes[i + 1]);
    out.push_back(static_cast<std::uint16_t>(order == BIG_ENDIAN_ORDER ? (a << 8) | b : (b << 8) | a));
  }
  return out;
}

// The header of an MR image of version v, 256 x 256 x 16 bits.
std::string mrHeader(int v, int order) {
  GEImgHdrDcm h(UNSET, UNSET);
  dcmfix::fillMr(h, v, order);
  h.imgCtrl.width(kSide);
  h.imgCtrl.height(kSide);
  h.imgCtrl.pixelDepth(16);
  return h.retHdr(v);
}

struct ImageFile {
  int v;
  int order;
  std::string header;
  std::string pix;
  std::string bytes() const { return header + pix; }
  std::string name() const { return "v" + std::to_string(v) + "-" + (order ? "little" : "big"); }
};

ImageFile imageFile(int v, int order, int seed = 3) { return {v, order, mrHeader(v, order), pixels(seed)}; }

testing::AssertionResult holds(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << part << "\" is not in:\n" << text;
}

std::string errOf(const std::function<void()>& action) {
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}

TEST(GEImgDcm, ImageFilesByNameAndAsBytesComeBackWhole) {
  const TempDir dir;
  std::vector<std::string> dicomPaths;
  std::vector<std::vector<std::uint16_t>> expected;
  for (int v : kVersions)
    for (int order : {BIG_ENDIAN_ORDER, LITTLE_ENDIAN_ORDER})
      for (bool byName : {true, false}) {
        const ImageFile f = imageFile(v, order);
        const std::string label = f.name() + (byName ? " by name" : " as bytes");
        SCOPED_TRACE(label);
        const std::string path = dir.file(f.name() + ".img");
        dicomtest::writeFile(path, f.bytes());
        GEImgDcm img(byName ? path : f.bytes());

        EXPECT_EQ(img.pixDataSize(), static_cast<int>(kPixBytes));
        EXPECT_EQ(img.byteOrder(), order);
        EXPECT_EQ(img.hdrSize(), static_cast<int>(f.header.size()));
        EXPECT_TRUE(img.retPixData() == f.pix);
        EXPECT_TRUE(img.retHdr(UNSET) == f.header);
        EXPECT_TRUE(img.retImg(UNSET) == f.bytes());

        // Another version: a header of that version, the same pixels after it.
        for (int w : kVersions) {
          if (w == v) continue;
          const std::string other = img.retImg(w);
          const std::vector<int> ft = GEftype(other, 0);
          EXPECT_EQ(ft[FT_KIND], FILE_KIND_IMG) << w;
          EXPECT_EQ(ft[FT_VERSION], w);
          ASSERT_EQ(other.size(), static_cast<std::size_t>(ft[FT_HDRSIZE]) + kPixBytes) << w;
          EXPECT_TRUE(other.substr(other.size() - kPixBytes) == f.pix) << w;
          GEImgDcm back(UNSET, UNSET);
          EXPECT_EQ(back.assign(other), 0) << w;
          EXPECT_EQ(back.imgCtrl.width(), kSide);
          EXPECT_EQ(back.imgCtrl.height(), kSide);
          EXPECT_TRUE(back.retPixData() == f.pix) << w;
        }

        const std::string out = dir.file(label + ".out");
        EXPECT_EQ(img.writeOut(out), 0);
        EXPECT_TRUE(dicomtest::readFile(out) == f.bytes());

        const std::string dcm = img.retDicom();
        ASSERT_FALSE(dcm.empty());
        dicomPaths.push_back(dir.file(label + ".dcm"));
        dicomtest::writeFile(dicomPaths.back(), dcm);
        expected.push_back(samplesIn(f.pix, order));
      }

  const std::vector<dicomtest::PixelView> dumped = dicomtest::readWithDcmdump(dicomPaths);
  const std::vector<dicomtest::PixelView> pydicom = dicomtest::readWithPydicom(dicomPaths);
  for (std::size_t i = 0; i < dicomPaths.size(); ++i) {
    SCOPED_TRACE(dicomPaths[i]);
    ASSERT_TRUE(dumped[i].ok) << dumped[i].log.substr(0, 2000);
    EXPECT_TRUE(dumped[i].samples == expected[i]);
    ASSERT_TRUE(pydicom[i].ok) << pydicom[i].log.substr(0, 2000);
    EXPECT_TRUE(pydicom[i].samples == expected[i]);
  }
}

// A file that ends after its header (5X and LX): no pixels, and a whole
// DICOM file whose pixel data are empty.
TEST(GEImgDcm, FileEndingAfterItsHeaderHasNoPixels) {
  const TempDir dir;
  std::vector<std::string> dicomPaths;
  for (int v : kVersions)
    for (int order : {BIG_ENDIAN_ORDER, LITTLE_ENDIAN_ORDER}) {
      const ImageFile f = imageFile(v, order);
      SCOPED_TRACE(f.name());
      GEImgDcm img(UNSET, UNSET);
      EXPECT_EQ(img.assign(f.header), 0);
      EXPECT_EQ(img.pixDataSize(), 0);
      EXPECT_TRUE(img.retImg(UNSET) == f.header);
      std::string dcm = "not touched";
      EXPECT_EQ(errOf([&] { dcm = img.retDicom(); }), "");
      ASSERT_FALSE(dcm.empty());
      dicomPaths.push_back(dir.file(f.name() + ".dcm"));
      dicomtest::writeFile(dicomPaths.back(), dcm);
    }

  const std::vector<dicomtest::CommandResult> dumps = dicomtest::dumpEach(dicomPaths);
  for (std::size_t i = 0; i < dicomPaths.size(); ++i) {
    SCOPED_TRACE(dicomPaths[i]);
    const dicomtest::PixelView view = dicomtest::pixelViewOfDump(dumps[i]);
    ASSERT_TRUE(view.ok) << dumps[i].output.substr(0, 2000);
    EXPECT_EQ(view.vr, "OW");
    EXPECT_TRUE(view.samples.empty());
    EXPECT_TRUE(holds(dumps[i].output, "(7fe0,0000) UL 12 ")) << "the group length counts the empty element";
  }
}

// The failure rows a test can reach: each prints its line and gives UNSET.
TEST(GEImgDcm, FailureRowsPrintTheirLineAndGiveUnset) {
  const ImageFile f = imageFile(29, LITTLE_ENDIAN_ORDER);
  // A P-file of the first raw version: rdb revision 5.2.
  GERawHdr pfile(0, LITTLE_ENDIAN_ORDER);
  pfile.rdbHdr.rdbRevision(5.2f);
  const std::string pfileBytes = pfile.retHdr();
  ASSERT_EQ(GEftype(pfileBytes, 0)[FT_KIND], 0) << "the P-file fixture is a raw header";

  struct Row {
    const char* what;
    int holdVersion;       // UNSET: object built empty; 0: holds f's header; else a new header of that version
    std::string argument;
    std::string line;
    int pixAfter;          // pixel bytes held afterwards
  };
  const std::vector<Row> rows = {
      {"one byte too many", UNSET, f.bytes() + '\x5A',
       "GEImgDcm::assign: Image size of 131073 does not match expected size of 131072\n", 131073},
      {"a P-file as bare data", 0, pfileBytes,
       "GEImgDcm::assign: Image size of " + std::to_string(pfileBytes.size()) +
           " does not match expected size of 131072\n",
       static_cast<int>(pfileBytes.size())},
      {"bare data, no header", UNSET, f.pix, "GEImgDcm::assign: Passed data are unrecognized!\n", 0},
      {"bare data, new header without a size", 3, f.pix, "GEImgDcm::assign: Passed data are unrecognized!\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GEImgDcm img(UNSET, UNSET);
    if (row.holdVersion == 0) {
      ASSERT_EQ(img.assign(f.bytes()), 0);
    }
    if (row.holdVersion > 0) img.assign(row.holdVersion, LITTLE_ENDIAN_ORDER);
    int status = 0;
    const std::string err = errOf([&] { status = img.assign(row.argument); });
    EXPECT_EQ(status, UNSET);
    EXPECT_TRUE(holds(err, row.line));
    EXPECT_EQ(img.pixDataSize(), row.pixAfter);
    if (row.holdVersion == 0 || row.pixAfter == 131073) {
      EXPECT_TRUE(img.retHdr(UNSET) == f.header);
    }
  }
}

// A geometry whose size does not fit 32 bits: 65536 x 65536 x 16 bits is
// 8589934592 bytes, which no small bare data match.
TEST(GEImgDcm, ExpectedSizeBeyond32Bits) {
  GEImgDcm img(imageFile(3, LITTLE_ENDIAN_ORDER).bytes());
  img.imgCtrl.width(65536);
  img.imgCtrl.height(65536);
  int status = 0;
  const std::string err = errOf([&] { status = img.assign(std::string(2, '\x01')); });
  EXPECT_EQ(status, UNSET);
  EXPECT_EQ(err, "GEImgDcm::assign: Image size of 2 does not match expected size of 8589934592\n");
}

// Bare pixels of the right size replace the pixels only; the byte order of
// the pixels stays the header's, as the rendering shows.
TEST(GEImgDcm, BarePixelsOfTheRightSizeKeepHeaderAndByteOrder) {
  for (int order : {BIG_ENDIAN_ORDER, LITTLE_ENDIAN_ORDER}) {
    SCOPED_TRACE(order);
    const ImageFile f = imageFile(3, order);
    const std::string fresh = pixels(101);
    GEImgDcm img(f.bytes());
    std::string err;
    int status = UNSET;
    err = errOf([&] { status = img.assign(fresh); });
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(img.byteOrder(), order);
    EXPECT_TRUE(img.retHdr(UNSET) == f.header);
    EXPECT_TRUE(img.retImg(UNSET) == f.header + fresh);
    EXPECT_EQ(dicomtest::samplesViaToolkit(img.retDicom()), samplesIn(fresh, order));
  }
}

TEST(GEImgDcmDeathTest, FailingConstructionEndsTheProcess) {
  const ImageFile f = imageFile(1, BIG_ENDIAN_ORDER);
  const std::string tooLong = f.bytes() + "xy";
  EXPECT_EXIT({ GEImgDcm img(tooLong); }, testing::ExitedWithCode(1),
              dicomtest::regexQuote("GEImgDcm::assign: Image size of 131074 does not match expected size of 131072\n"
                                    "GEImgDcm::GEImgDcm: Can't init, leaving..."));
  const std::string bare = f.pix;
  EXPECT_EXIT({ GEImgDcm img(bare); }, testing::ExitedWithCode(1),
              dicomtest::regexQuote("GEImgDcm::assign: Passed data are unrecognized!\n"
                                    "GEImgDcm::GEImgDcm: Can't init, leaving..."));
}

TEST(GEImgDcm, WriteOutReportsFilesItCannotWrite) {
  const TempDir dir;
  const GEImgDcm img(imageFile(29, BIG_ENDIAN_ORDER).bytes());
  struct Row {
    std::string name;
    std::string line;
  };
  const std::string missing = dir.file("no-such-dir/out.img");
  const std::vector<Row> rows = {
      {missing, "GEImgDcm::writeOut: Can't open " + missing + "\n"},
      {"/dev/full", "GEImgDcm::writeOut: Can't write to /dev/full\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int status = 0;
    const std::string err = errOf([&] { status = img.writeOut(row.name); });
    EXPECT_EQ(status, UNSET);
    EXPECT_EQ(err, row.line);
  }
}

TEST(GEImgDcm, RefusedRenderingGivesNoDicomFile) {
  GEImgDcm img(imageFile(3, LITTLE_ENDIAN_ORDER).bytes());
  img.examData.modality("CT");
  std::string dcm = "unset";
  const std::string err = errOf([&] { dcm = img.retDicom(); });
  EXPECT_EQ(dcm, "");
  EXPECT_TRUE(holds(err, "GEImgHdrDcm::retDicomHdr: sop_uid and se_typ are not recognized!\n"));
  EXPECT_TRUE(holds(err, "dcmLoadStr: Warning! Can't load header: "));
}

// Bytes holding a NUL are never a name: a file named like their first bytes
// in the working directory is left alone.
TEST(GEImgDcm, BytesHoldingANulAreNeverOpened) {
  for (int order : {BIG_ENDIAN_ORDER, LITTLE_ENDIAN_ORDER}) {
    SCOPED_TRACE(order);
    const ImageFile f = imageFile(1, order);
    const std::string bytes = f.bytes();
    const std::string lead = bytes.substr(0, bytes.find('\0'));
    ASSERT_FALSE(lead.empty());
    const TempDir dir;
    dicomtest::writeFile(dir.file(lead), imageFile(1, order, 77).bytes());
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    GEImgDcm img(UNSET, UNSET);
    const int status = img.assign(bytes);
    std::filesystem::current_path(before);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(img.retPixData() == f.pix);
  }
}

// An object made new from a version holds no pixels and no pixel byte order.
TEST(GEImgDcm, NewFromVersionHoldsNoPixels) {
  GEImgDcm img(29, BIG_ENDIAN_ORDER);
  EXPECT_EQ(img.pixDataSize(), 0);
  EXPECT_EQ(img.hdrSize(), UNSET);
  ASSERT_EQ(img.assign(imageFile(29, BIG_ENDIAN_ORDER).bytes()), 0);
  EXPECT_EQ(img.assign(29, LITTLE_ENDIAN_ORDER), 0);
  EXPECT_EQ(img.pixDataSize(), 0);
  EXPECT_EQ(img.byteOrder(), LITTLE_ENDIAN_ORDER);
}

}  // namespace
