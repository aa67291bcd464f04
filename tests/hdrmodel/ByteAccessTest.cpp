#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "ByteAccess.h"
#include "HdrSource.h"
#include "HdrTypes.h"
#include "TestBytes.h"

namespace {

using testbytes::bytesOf;

// ---- swap rule ---------------------------------------------------------------

struct SwapCase {
  const char* name;
  int order, host;
  bool swap;
};

void PrintTo(const SwapCase& c, std::ostream* os) {
  *os << "data order " << c.order << ", host order " << c.host << (c.swap ? ": exchanged" : ": kept");
}

class SwapRule : public ::testing::TestWithParam<SwapCase> {};

TEST_P(SwapRule, ExchangesExactlyBetweenTheTwoOrders) {
  const SwapCase& c = GetParam();
  EXPECT_EQ(byteio::swapNeeded(c.order, c.host), c.swap);
  EXPECT_EQ(ByteOrderFlags::swapFor(c.order, c.host), c.swap ? 1 : 0);
  ByteOrderFlags flags;
  flags.hostOrder = c.host;
  flags.setFromDataOrder(c.order);
  EXPECT_EQ(flags.swap, c.swap ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SwapRule,
    ::testing::Values(  // {name, data order, host order, exchanged}
        SwapCase{"big_on_big_host", 0, 0, false},
        SwapCase{"big_on_little_host", 0, 1, true},
        SwapCase{"little_on_big_host", 1, 0, true},
        SwapCase{"little_on_little_host", 1, 1, false},
        SwapCase{"unset_on_big_host", UNSET, 0, false},
        SwapCase{"unset_on_little_host", UNSET, 1, false},
        SwapCase{"code2_on_big_host", 2, 0, false},
        SwapCase{"code2_on_little_host", 2, 1, false},
        SwapCase{"big_on_mixed_host", 0, -1, false},
        SwapCase{"little_on_mixed_host", 1, -1, false},
        SwapCase{"unset_on_mixed_host", UNSET, -1, false},
        SwapCase{"big_on_code2_host", 0, 2, false},
        SwapCase{"intmax_on_little_host", std::numeric_limits<int>::max(), 1, false}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

TEST(ByteAccess, OrderCodesAndTheHost) {
  EXPECT_EQ(BIG_ENDIAN_ORDER, 0);
  EXPECT_EQ(LITTLE_ENDIAN_ORDER, 1);
  // Whatever the host, bytes 12 34 mean 0x1234 in code 0 and 0x3412 in code 1;
  // any other code leaves the host's reading.
  const std::string b = bytesOf({0x12, 0x34});
  std::uint16_t host = 0;
  std::memcpy(&host, b.data(), 2);
  EXPECT_EQ(byteio::toOrder(host, BIG_ENDIAN_ORDER), 0x1234);
  EXPECT_EQ(byteio::toOrder(host, LITTLE_ENDIAN_ORDER), 0x3412);
  EXPECT_EQ(byteio::toOrder(host, UNSET), host);
  EXPECT_EQ(byteio::toOrder(host, 2), host);
  EXPECT_FALSE(byteio::swapNeeded(HOST_BYTE_ORDER));
}

TEST(ByteAccess, Reversal) {
  EXPECT_EQ(byteio::reversed<std::uint32_t>(0x12345678u), 0x78563412u);
  EXPECT_EQ(byteio::reversed<std::uint8_t>(0xAB), 0xAB);
  std::string b = bytesOf({1, 2, 3, 4, 5, 6});
  byteio::reverseEach(b.data(), 3, 2);
  EXPECT_EQ(b, bytesOf({2, 1, 4, 3, 6, 5}));
  byteio::reverseEach(b.data(), 2, 3);
  EXPECT_EQ(b, bytesOf({4, 1, 2, 5, 6, 3}));
  byteio::reverse(b.data(), 0);
  EXPECT_EQ(b, bytesOf({4, 1, 2, 5, 6, 3}));
}

// ---- bounds ------------------------------------------------------------------

TEST(ByteAccess, InsideBounds) {
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  struct Case {
    std::size_t len;
    long long off, n;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, 0, true},          {0, 0, 1, false},        {0, 1, 0, false},
      {8, 0, 0, true},          {8, 8, 0, true},         {8, 9, 0, false},  // off == len, n == 0
      {8, 0, 8, true},          {8, 4, 4, true},         {8, 7, 1, true},   // off + n == len
      {8, 5, 4, false},         {8, 0, 9, false},        {8, 8, 1, false},  // off + n == len + 1
      {8, -1, 0, false},        {8, -1, 1, false},       {8, 0, -1, false}, {8, 4, -4, false},
      {8, kMax, 0, false},      {8, kMax, 1, false},     {8, 1, kMax, false},
      {8, kMax, kMax, false},   {8, kMin, 8, false},     {8, 0, kMin, false},
      {8, kMin, kMax, false},   {8, kMax, kMin, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(byteio::inside(c.len, c.off, c.n), c.inside) << "len " << c.len << " off " << c.off << " n " << c.n;
  static_assert(byteio::inside(4, 4, 0) && !byteio::inside(4, 4, 1));
}

TEST(ByteAccess, LoadAndStoreRefuseOutsideAndTouchNothing) {
  const std::string src = bytesOf({0x12, 0x34, 0x56, 0x78});
  for (long long off : {1LL, 4LL, -1LL, std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()}) {
    std::uint32_t out = 0xDEADBEEFu;
    EXPECT_FALSE(byteio::load(src, off, out, false)) << off;
    EXPECT_FALSE(byteio::load(src, off, out, true)) << off;
    EXPECT_EQ(out, 0xDEADBEEFu) << off;

    std::string dst = "abcd";
    EXPECT_FALSE(byteio::store(dst, off, std::uint32_t{0x01020304u}, false)) << off;
    EXPECT_FALSE(byteio::store(dst, off, std::uint32_t{0x01020304u}, true)) << off;
    EXPECT_EQ(dst, "abcd") << off;

    char raw[4] = {'w', 'x', 'y', 'z'};
    EXPECT_FALSE(byteio::loadRaw(src, off, raw, 4)) << off;
    EXPECT_EQ(std::string(raw, 4), "wxyz") << off;
    EXPECT_FALSE(byteio::storeRaw(dst, off, raw, 4)) << off;
    EXPECT_EQ(dst, "abcd") << off;

    std::string piece;
    EXPECT_FALSE(byteio::slice(src, off, 4, piece)) << off;
  }
  // A 2-byte value whose last byte would be one past the end.
  std::uint16_t half = 7;
  EXPECT_FALSE(byteio::load(src, 3, half, false));
  EXPECT_EQ(half, 7);
  std::string dst = "abcd";
  EXPECT_FALSE(byteio::store(dst, 3, std::uint16_t{0}, false));
  EXPECT_EQ(dst, "abcd");
}

TEST(ByteAccess, LoadAndStoreInside) {
  const std::string src = bytesOf({0x12, 0x34, 0x56, 0x78});
  std::uint32_t plain = 0, swapped = 0;
  ASSERT_TRUE(byteio::load(src, 0, plain, false));
  ASSERT_TRUE(byteio::load(src, 0, swapped, true));
  EXPECT_EQ(std::memcmp(&plain, src.data(), 4), 0);
  EXPECT_EQ(swapped, byteio::reversed(plain));

  std::uint16_t last = 0, lastReversed = 0;
  ASSERT_TRUE(byteio::load(src, 2, last, true));
  std::memcpy(&lastReversed, bytesOf({0x78, 0x56}).data(), 2);
  EXPECT_EQ(last, lastReversed);

  std::string dst(4, '\0');
  ASSERT_TRUE(byteio::store(dst, 0, plain, true));
  EXPECT_EQ(dst, bytesOf({0x78, 0x56, 0x34, 0x12}));
  ASSERT_TRUE(byteio::store(dst, 0, plain, false));
  EXPECT_EQ(dst, src);
  ASSERT_TRUE(byteio::store(dst, 3, std::uint8_t{0xAA}, true));
  EXPECT_EQ(dst, bytesOf({0x12, 0x34, 0x56, 0xAA}));

  // Nothing at the very end is a valid empty access.
  char raw[1] = {'q'};
  EXPECT_TRUE(byteio::loadRaw(src, 4, raw, 0));
  EXPECT_EQ(raw[0], 'q');
  EXPECT_TRUE(byteio::storeRaw(dst, 4, raw, 0));
  EXPECT_EQ(dst, bytesOf({0x12, 0x34, 0x56, 0xAA}));

  std::string piece;
  ASSERT_TRUE(byteio::slice(src, 1, 3, piece));
  EXPECT_EQ(piece, bytesOf({0x34, 0x56, 0x78}));
  ASSERT_TRUE(byteio::slice(src, 4, 0, piece));
  EXPECT_EQ(piece, "");
}

// ---- HdrSource ---------------------------------------------------------------

// A file of the test's own, removed when the test ends.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes, const std::string& tag = "a") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" + tag;
    for (char& ch : name)
      if (ch == '/') ch = '_';
    path_ = ::testing::TempDir() + "hdrsource_" + std::to_string(::getpid()) + "_" + name;
    write(bytes);
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  // Overwrites the file's bytes in place, keeping it the same file.
  void overwrite(const std::string& bytes) const {
    std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good());
  }

 private:
  void write(const std::string& bytes) const {
    std::ofstream f(path_, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << path_;
  }
  std::string path_;
};

// Ten bytes with a NUL among them, so that as an argument they are bytes.
const std::string kContent = bytesOf({'0', '1', '2', '3', 0, '5', '6', '7', '8', '9'});

TEST(HdrSource, ArgumentWithNulIsBytesEvenWhenItsPrefixNamesAFile) {
  TempFile file("file bytes");
  const std::string arg = file.path() + std::string("\0tail", 5);
  HdrSource src(arg);
  EXPECT_FALSE(src.isFile());
  EXPECT_EQ(src.length(), static_cast<long long>(arg.size()));
  std::string out;
  ASSERT_TRUE(src.takeAll(out));
  EXPECT_EQ(out, arg);
}

TEST(HdrSource, NameThatOpensIsAFile) {
  TempFile file(kContent);
  const std::string arg = file.path();
  HdrSource src(arg);
  EXPECT_TRUE(src.isFile());
  EXPECT_EQ(src.argument(), arg);
  EXPECT_EQ(src.length(), 10);
  std::string out;
  ASSERT_TRUE(src.takeAll(out));
  EXPECT_EQ(out, kContent);
}

TEST(HdrSource, NameThatDoesNotOpenIsBytes) {
  const std::string missing = ::testing::TempDir() + "hdrsource_no_such_dir/no_such_file";
  HdrSource src(missing);
  EXPECT_FALSE(src.isFile());
  EXPECT_EQ(src.length(), static_cast<long long>(missing.size()));
  EXPECT_EQ(src.head(7), std::string_view(missing).substr(0, 7));
  std::string out;
  ASSERT_TRUE(src.takeAll(out));
  EXPECT_EQ(out, missing);

  const std::string empty;
  HdrSource none(empty);
  EXPECT_FALSE(none.isFile());
  EXPECT_EQ(none.length(), 0);
  EXPECT_TRUE(none.take(0, out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(none.take(1, out));
}

// The same ten bytes given as the argument itself or as a file.
class HdrSourceReads : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) file_ = std::make_unique<TempFile>(kContent);
    arg_ = GetParam() ? file_->path() : kContent;
    src_ = std::make_unique<HdrSource>(arg_);
    ASSERT_EQ(src_->isFile(), GetParam());
  }
  HdrSource& src() { return *src_; }

 private:
  std::unique_ptr<TempFile> file_;
  std::string arg_;  // the source refers to it: it outlives the source
  std::unique_ptr<HdrSource> src_;
};

TEST_P(HdrSourceReads, TakeIsExactOrNothing) {
  std::string out = "junk";
  EXPECT_FALSE(src().take(11, out));
  EXPECT_EQ(out, "");
  out = "junk";
  ASSERT_TRUE(src().take(4, out));
  EXPECT_EQ(out, "0123");
  ASSERT_TRUE(src().take(10, out));
  EXPECT_EQ(out, kContent);
  ASSERT_TRUE(src().take(0, out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(src().take(std::numeric_limits<std::size_t>::max(), out));
  EXPECT_EQ(out, "");
}

TEST_P(HdrSourceReads, HeadStopsAtTheEnd) {
  EXPECT_EQ(src().head(4), "0123");
  EXPECT_EQ(src().head(100), kContent);
  EXPECT_EQ(src().head(10), kContent);
  EXPECT_EQ(src().head(0), "");
  EXPECT_EQ(src().length(), 10);
}

TEST_P(HdrSourceReads, ReadCopiesWhatThereIsAndKeepsTheRest) {
  char out[4] = {'w', 'x', 'y', 'z'};
  EXPECT_EQ(src().read(10, out, 4), 0u);
  EXPECT_EQ(std::string(out, 4), "wxyz");
  EXPECT_EQ(src().read(12, out, 4), 0u);
  EXPECT_EQ(src().read(-1, out, 4), 0u);
  EXPECT_EQ(src().read(std::numeric_limits<long long>::max(), out, 4), 0u);
  EXPECT_EQ(std::string(out, 4), "wxyz");
  EXPECT_EQ(src().read(8, out, 4), 2u);
  EXPECT_EQ(std::string(out, 4), "89yz");
  EXPECT_EQ(src().read(3, out, 2), 2u);
  EXPECT_EQ(std::string(out, 4), bytesOf({'3', 0, 'y', 'z'}));
  EXPECT_EQ(src().read(0, out, 0), 0u);
  EXPECT_EQ(src().read(0, out, 4), 4u);
  EXPECT_EQ(std::string(out, 4), "0123");
}

TEST_P(HdrSourceReads, PiecemealReadsAddUpToTheWhole) {
  EXPECT_EQ(src().length(), 10);
  EXPECT_EQ(src().head(4), "0123");
  char out[2] = {};
  EXPECT_EQ(src().read(6, out, 2), 2u);
  EXPECT_EQ(std::string(out, 2), "67");
  EXPECT_EQ(src().head(2), "01");
  std::string all;
  ASSERT_TRUE(src().take(10, all));
  EXPECT_EQ(all, kContent);
  ASSERT_TRUE(src().takeAll(all));
  EXPECT_EQ(all, kContent);
}

INSTANTIATE_TEST_SUITE_P(Inputs, HdrSourceReads, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "file" : "bytes");
                         });

TEST(HdrSource, FileIsOpenedOnceAndReadOnlyAsFarAsAsked) {
  TempFile file("AAAAAAAA");
  const std::string arg = file.path();
  HdrSource src(arg);
  ASSERT_TRUE(src.isFile());
  EXPECT_EQ(src.length(), 8);
  EXPECT_EQ(src.head(4), "AAAA");
  // Bytes already read are kept; the rest are read when first asked for.
  file.overwrite("BBBBBBBB");
  std::string out;
  ASSERT_TRUE(src.take(8, out));
  EXPECT_EQ(out, "AAAABBBB");
  // The open file serves the reader after its name is gone.
  TempFile gone("0123456789", "b");
  const std::string goneArg = gone.path();
  HdrSource early(goneArg);
  ASSERT_TRUE(early.isFile());
  ASSERT_EQ(std::remove(goneArg.c_str()), 0);
  EXPECT_EQ(early.length(), 10);
  ASSERT_TRUE(early.takeAll(out));
  EXPECT_EQ(out, "0123456789");
}

}  // namespace

// A directory opens as a stream on Linux but has no bytes to give, whatever
// length it claims: nothing is read and nothing of that length is made.
TEST(HdrSource, DirectoryGivesNoBytes) {
  const std::string dir = "/tmp";
  HdrSource src(dir);
  std::string out = "kept?";
  EXPECT_TRUE(src.head(1 << 20).empty());
  EXPECT_FALSE(src.take(16, out));
  EXPECT_TRUE(out.empty());
  if (src.isFile()) {
    EXPECT_FALSE(src.takeAll(out));
  }
}
