#include <gtest/gtest.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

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
  if (v == 0) b.replace(39938, 2, "xy");  // the two bytes past raw 0's last block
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
        // The header as read (a file's first bytes up to the header size) or
        // as given; raw 0's two loose bytes are kept here alone.
        EXPECT_TRUE(h.hdrBuf == b);
        EXPECT_EQ(h.hdrBuf.size(), v == 0 ? 39940u : b.size());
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
        // Changes to the sections do not reach the buffer; init empties it.
        h.rdbHdr.init(UNSET, UNSET);
        EXPECT_EQ(h.retHdr().size(), (v == 0 ? 39938 : b.size()) - formats::raw(v).blocks[formats::SEC1A]);
        EXPECT_TRUE(h.hdrBuf == b);
        EXPECT_EQ(h.init(v, order), 0);
        EXPECT_TRUE(h.hdrBuf.empty());
        EXPECT_EQ(h.size(), 0);
      }
    }
  }
}

TEST(GERawHdr, BytesWithTrailingDataKeepItOnlyInTheBuffer) {
  const std::string b = markedHeader(16, 1) + "trailing";
  GERawHdr h(b);
  EXPECT_EQ(h.size(), static_cast<int>(b.size()));
  EXPECT_TRUE(h.hdrBuf == b) << "the bytes given, whole";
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
    int imgVersion;
  };
  const Case cases[] = {
      {imgFile.str(), "GERawHdr::assign: string " + imgFile.str() + " is not recognized as a raw file!\n", UNSET,
       UNSET},
      {"/no/such/file", "GERawHdr::assign: string /no/such/file is not recognized as a raw file!\n", UNSET, UNSET},
      {shortFile.str(), "GERawHdr::assign: Can't read from " + shortFile.str() + "\n", 8, 9},
  };
  for (const Case& c : cases) {
    GERawHdr h(rawHeader(10, 1));  // a header loaded before: none of it stays
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.assign(c.arg), UNSET);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(h.rawVersion, c.rawVersion);
    EXPECT_EQ(h.imgVersion, c.imgVersion);
    EXPECT_TRUE(h.hdrBuf.empty());
    EXPECT_EQ(h.size(), 0);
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

// From here on every pread of more than 64 KB in this process fails with
// EIO, as on a failing disk or a file cut short after its length was told:
// a raw header's one read of its bytes, not identification's small reads.
bool failLargeReads() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pread64, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, 65536, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
constexpr bool kX86_64 =
#if defined(__x86_64__)
    true;
#else
    false;
#endif

// A read that fails once the file is known to hold the header: "Can't read
// from", -1, and the detected versions stay set with everything else unset.
TEST_F(GERawHdrDeathTest, AReadThatFailsAfterTheLengthCheckKeepsTheVersions) {
  if (!kX86_64) GTEST_SKIP() << "the read filter is written for x86-64";
  const TempFile f(rawHeader(28, 1), "failing");
  const auto load = [&f] {
    GERawHdr h(rawHeader(10, 1));
    if (!failLargeReads()) std::_Exit(2);
    const bool kept = h.assign(f.str()) == UNSET && h.rawVersion == 28 && h.imgVersion == 29 &&
                      h.byteOrder == UNSET && h.hdrBuf.empty() && h.rdbHdr.getVersion() == UNSET &&
                      h.retHdr().empty();
    std::_Exit(kept ? 0 : 1);
  };
  EXPECT_EXIT(load(), ::testing::ExitedWithCode(0), "^GERawHdr::assign: Can't read from .*failing.*\n$");
}

TEST_F(GERawHdrDeathTest, ConstructionFromBytesThatAreNoHeaderEndsTheProcess) {
  EXPECT_EXIT(GERawHdr{rawHeader(10, 1).substr(0, 40000)}, ::testing::ExitedWithCode(1),
              "GERawHdr::GERawHdr: Can't init, leaving...\n$");
  EXPECT_EXIT(GERawHdr{std::string("nothing")}, ::testing::ExitedWithCode(1),
              "GERawHdr::GERawHdr: Can't init, leaving...\n$");
}

}  // namespace
