#include <gtest/gtest.h>

#include <algorithm>

#include "Fixtures.h"
#include "FormatNumbers.h"
#include "GERawHdr.h"

namespace {

using fixtures::rawHeader;
using fixtures::TempFile;

TEST(GERawHdr, InitBindsEveryBlockZeroFilled) {
  GERawHdr h(10, 1);
  EXPECT_EQ(h.rawVersion, 10);
  EXPECT_EQ(h.imgVersion, 11);
  EXPECT_EQ(h.orderFlags.swap, 0);
  EXPECT_EQ(h.examData.getVersion(), 11);
  EXPECT_EQ(h.examData.size(), 1040);
  EXPECT_EQ(h.prescanHdr.getVersion(), 10);
  EXPECT_EQ(h.prescanHdr.size(), 1500);
  EXPECT_EQ(h.gradData.getVersion(), 10);
  EXPECT_EQ(h.gradData.size(), 0);
  EXPECT_EQ(h.retHdr(), std::string(145908, '\0'));
  EXPECT_EQ(h.size(), 0);

  const std::pair<int, int> embedded[] = {{2, 3}, {4, 3}, {5, 6}, {28, 29}};
  for (auto [raw, img] : embedded) {
    EXPECT_EQ(h.init(raw, 0), 0);
    EXPECT_EQ(h.imgVersion, img);
    EXPECT_EQ(h.mrImgData.getVersion(), img);
    EXPECT_EQ(h.orderFlags.swap, 1);
    EXPECT_EQ(static_cast<int>(h.retHdr().size()), raw == 0 ? 39938 : formats::raw(raw).size);
  }
}

TEST(GERawHdr, InitWithANonRawCodeLeavesTheHeaderUnset) {
  GERawHdr h(28, 1);
  EXPECT_EQ(h.init(3, 0), UNSET);
  EXPECT_EQ(h.rawVersion, UNSET);
  EXPECT_EQ(h.byteOrder, 0);
  EXPECT_EQ(h.orderFlags.swap, 1);
  EXPECT_EQ(h.retHdr(), "");
  EXPECT_EQ(h.examOff(), UNSET);
  EXPECT_EQ(h.gradLen(), UNSET);
  EXPECT_EQ(h.init(UNSET, UNSET), UNSET);
  EXPECT_EQ(h.orderFlags.swap, 0);
  testing::internal::CaptureStderr();
  GERawHdr quiet(7, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(quiet.rawVersion, UNSET);
}

TEST(GERawHdr, BlockOffsetsAndLengths) {
  GERawHdr h(0, 1);
  EXPECT_EQ(h.examOff(), 36872);
  EXPECT_EQ(h.prescanOff(), 36872);
  EXPECT_EQ(h.prescanLen(), 0);
  EXPECT_EQ(h.examLen(), 1024);
  EXPECT_EQ(h.seriesLen(), 1020);
  EXPECT_EQ(h.mrImgLen(), 1022);
  EXPECT_EQ(h.gradOff(), 39938);
  h.init(20, 1);
  EXPECT_EQ(h.prescanLen(), 2048);
  EXPECT_EQ(h.examOff(), 143368);
  EXPECT_EQ(h.block3SecondOff(), 137220);
  EXPECT_EQ(h.block1Len(), 16384);
}

// Marks every block with its own byte so that misplaced cuts show.
std::string markedHeader(int v, int order) {
  std::string b = rawHeader(v, order);
  using namespace formats;
  const int* blk = raw(v).blocks;
  const Block opaque[] = {SEC1A, SEC1B, SEC3A, SEC3B, SEC4};
  for (int k = 0; k < 5; ++k) b[blk[opaque[k]] + 1] = static_cast<char>('a' + k);
  b[blk[ACQTAB] + 5] = 'T';
  b[blk[EXAM] + 100] = 'E';
  b[blk[MRIMG] + 100] = 'M';
  if (blk[EXAM] > blk[PRESCAN]) b[blk[PRESCAN] + 10] = 'P';
  if (raw(v).gradLen > 0) b[blk[GRAD] + 10] = 'G';
  return b;
}

TEST(GERawHdr, LoadsFromFileAndBytesIntoItsBlocks) {
  for (int v : {0, 2, 8, 14, 20, 28}) {
    for (int order : {0, 1}) {
      const std::string b = markedHeader(v, order);
      TempFile f(b + "acquired data");
      for (const std::string& arg : {f.str(), b}) {
        GERawHdr h(arg);
        EXPECT_EQ(h.rawVersion, v);
        EXPECT_EQ(h.byteOrder, order);
        EXPECT_EQ(h.size(), static_cast<int>(b.size()));
        EXPECT_EQ(h.block1First[1], 'a');
        EXPECT_EQ(h.block1Second[1], 'b');
        EXPECT_EQ(h.block3First[1], 'c');
        EXPECT_EQ(h.block3Second[1], 'd');
        EXPECT_EQ(h.block4[1], 'e');
        EXPECT_EQ(h.acqTab.bytes()[5], 'T');
        EXPECT_EQ(h.examData.bytes()[100], 'E');
        EXPECT_EQ(h.mrImgData.bytes()[100], 'M');
        EXPECT_EQ(h.examData.getVersion(), formats::raw(v).img);
        EXPECT_EQ(h.examData.getByteOrder().swap, order == 0 ? 1 : 0);
        // Written back whole: the header (without raw 0's two loose bytes).
        EXPECT_EQ(h.retHdr(), b.substr(0, v == 0 ? 39938 : b.size()));
      }
    }
  }
}

TEST(GERawHdr, BytesWithTrailingDataKeepItOnlyInTheBuffer) {
  const std::string b = markedHeader(16, 1) + "trailing";
  GERawHdr h(b);
  EXPECT_EQ(h.size(), static_cast<int>(b.size()));
  EXPECT_EQ(h.retHdr(), b.substr(0, 149788));
}

TEST(GERawHdr, AssignFailures) {
  const std::string img = fixtures::imgHeader(3, 0, 272, 3500);
  TempFile imgFile(img, "img");
  TempFile shortFile(rawHeader(8, 0).substr(0, 50000), "short");
  struct Case {
    std::string arg;
    std::string message;
    int rawVersion;
  };
  const Case cases[] = {
      {imgFile.str(), "GERawHdr::assign: string " + imgFile.str() + " is not recognized as a raw file!\n", UNSET},
      {"/no/such/file", "GERawHdr::assign: string /no/such/file is not recognized as a raw file!\n", UNSET},
      {shortFile.str(), "GERawHdr::assign: Can't read from " + shortFile.str() + "\n", 8},
  };
  for (const Case& c : cases) {
    GERawHdr h(10, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.assign(c.arg), UNSET);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(h.rawVersion, c.rawVersion);
    EXPECT_EQ(h.byteOrder, UNSET);
    EXPECT_EQ(h.rdbHdr.getVersion(), UNSET);
    EXPECT_EQ(h.retHdr(), "");
  }
}

TEST(GERawHdr, BytesThatEndBeforeABlockAreRefused) {
  // Long enough to identify, too short to reach the acquisition table.
  const std::string b = rawHeader(10, 1).substr(0, 8000);
  GERawHdr h(10, 1);
  EXPECT_EQ(h.assign(b), UNSET);
  EXPECT_EQ(h.rawVersion, UNSET);
  EXPECT_EQ(h.rdbHdr.getVersion(), UNSET);
  EXPECT_EQ(h.retHdr(), "");
}

TEST(GERawHdr, BytesCutAtEveryBlockBoundary) {
  for (int v : {0, 8, 20, 28}) {
    const std::string full = rawHeader(v, 0);
    const int* offs = formats::raw(v).blocks;
    const int lastStart = *std::max_element(offs, offs + 12);
    for (int blk = 1; blk < 12; ++blk) {
      const int n = offs[blk];
      if (n < 8000) continue;  // too short to be identified at all
      GERawHdr h(UNSET, UNSET);
      // Blocks that start past the end are refused; blocks that start at the
      // end are empty.
      EXPECT_EQ(h.assign(full.substr(0, n)), n >= lastStart ? 0 : UNSET) << "v" << v << " cut at block " << blk;
    }
  }
}

TEST(GERawHdr, BytesThatEndInsideABlockAreRefused) {
  // A truncated header is refused as a whole, whichever block it ends in; the
  // process goes on.
  for (int v : {0, 10, 20, 28}) {
    const std::string full = rawHeader(v, 1);
    const int* offs = formats::raw(v).blocks;
    for (int blk = 0; blk < 12; ++blk) {
      const int off = offs[blk];
      const int next = blk + 1 < 12 ? offs[blk + 1] : off + formats::raw(v).gradLen;
      if (next - off < 2) continue;  // nothing to cut inside
      const int n = off + (next - off) / 2;
      if (n < 8000) continue;  // too short to be identified at all
      GERawHdr h(v, 1);
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(h.assign(full.substr(0, n)), UNSET) << "v" << v << " cut inside block " << blk;
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find("GERawHdr::assign: Passed string of " + std::to_string(n) + " bytes does not hold the block at "),
                std::string::npos)
          << err;
      EXPECT_EQ(h.rawVersion, UNSET);
      EXPECT_TRUE(h.retHdr().empty());
    }
  }
}

using GERawHdrDeathTest = ::testing::Test;

TEST_F(GERawHdrDeathTest, ConstructionFromBytesThatAreNoHeaderEndsTheProcess) {
  EXPECT_EXIT(GERawHdr{rawHeader(10, 1).substr(0, 40000)}, ::testing::ExitedWithCode(1),
              "GERawHdr::GERawHdr: Can't init, leaving...\n$");
  EXPECT_EXIT(GERawHdr{std::string("nothing")}, ::testing::ExitedWithCode(1),
              "GERawHdr::GERawHdr: Can't init, leaving...\n$");
}

}  // namespace
