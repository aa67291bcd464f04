#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "Fixtures.h"
#include "FormatNumbers.h"
#include "GEftype.h"
#include "HdrSource.h"

namespace {

using fixtures::imgHeader;
using fixtures::rawHeader;
using fixtures::TempFile;
using Res = std::vector<int>;
const Res kNone{-1, -1, -1, -1};

// One version code in one byte order, named "v12_big".
using VersionOrder = std::tuple<int, int>;

std::string versionOrderName(const testing::TestParamInfo<VersionOrder>& info) {
  return "v" + std::to_string(std::get<0>(info.param)) + "_" + formats::orderName(std::get<1>(info.param));
}

std::vector<VersionOrder> rawVersionsInBothOrders() {
  std::vector<VersionOrder> out;
  for (const formats::Raw& f : formats::kRaw)
    for (int order : {0, 1}) out.emplace_back(f.v, order);
  return out;
}

std::vector<VersionOrder> imageVersionsInBothOrders() {
  std::vector<VersionOrder> out;
  for (int v : formats::imageVersions())
    for (int order : {0, 1}) out.emplace_back(v, order);
  return out;
}

class GEftypeRawVersions : public testing::TestWithParam<VersionOrder> {};

TEST_P(GEftypeRawVersions, IdentifiedAsBytesAndByName) {
  const auto [v, order] = GetParam();
  const std::string b = rawHeader(v, order);
  const Res want{0, v, formats::raw(v).size, order};
  EXPECT_EQ(GEftype(b, 0), want);
  TempFile f(b + std::string(100, '\x11'));  // acquired data after the header
  EXPECT_EQ(GEftype(f.str(), 0), want);
}

INSTANTIATE_TEST_SUITE_P(EveryRawVersion, GEftypeRawVersions, testing::ValuesIn(rawVersionsInBothOrders()),
                         versionOrderName);

TEST(GEftype, RevisionTextsTellSharedRevisionNumbersApart) {
  const std::uint32_t rev20006 = 0x41A00C4A, rev21001 = 0x41A8020C;
  struct Case {
    std::uint32_t rev;
    int textVer;  // where the text is written (series block of this version)
    const char* text;
    Res want;
  };
  const Case cases[] = {
      {rev20006, 22, "23", {0, 22, 149788, 0}}, {rev20006, 18, "21", {0, 18, 149788, 0}},
      {rev20006, 18, "20", {0, 18, 149788, 0}}, {rev20006, 18, "22", kNone},
      {rev21001, 24, "23", {0, 24, 150336, 0}}, {rev21001, 20, "22", {0, 20, 150336, 0}},
  };
  for (const Case& c : cases) {
    const std::string b = rawHeader(c.textVer, 0, c.text, c.rev);
    EXPECT_EQ(GEftype(b, 0), c.want) << c.text;
    TempFile f(b);
    EXPECT_EQ(GEftype(f.str(), 0), c.want) << c.text;
  }
}

TEST(GEftype, SecondRevisionNumberOfVersion10) {
  EXPECT_EQ(GEftype(rawHeader(10, 0, "", 0x41666666), 0), (Res{0, 10, 145908, 0}));
  EXPECT_EQ(GEftype(rawHeader(10, 0, "", 0x4164CCCD), 0), (Res{0, 10, 145908, 0}));
  EXPECT_EQ(GEftype(rawHeader(10, 1, "", 0x4164CCCD), 0), (Res{0, 10, 145908, 1}));
}

TEST(GEftype, ShortByteStringsAreIdentifiedByTheirRevisionNumberAlone) {
  std::string b(10000, '\0');  // past every image offset, short of the texts
  fixtures::putWord(b, 0, 0x41A00C4A, 0);
  EXPECT_EQ(GEftype(b, 0), (Res{0, 18, 149788, 0}));
  fixtures::putWord(b, 0, 0x41A8020C, 1);
  EXPECT_EQ(GEftype(b, 0), (Res{0, 20, 150336, 1}));
}

TEST(GEftype, ImageHeaders) {
  struct Case {
    int v, order;
    std::int32_t L;
    Res want;
  };
  const Case cases[] = {
      {1, 0, 7168, {1, 1, 7168, 0}},        {1, 1, 5484, {1, 1, 5484, 1}},      {3, 0, 272, {1, 3, 3500, 0}},
      {7, 1, 8000, {1, 7, 8000, 1}},        {17, 0, 2000, {1, 17, 9084, 0}},    {29, 1, 124, {1, 29, 7208, 1}},
      {9, 0, 0x7FFFFFF0, {1, 9, -1, 0}},  // size beyond an int: unreadable
  };
  for (const Case& c : cases) {
    const std::size_t size = formats::img(c.v).ctrlOff + 8000;  // past the offsets tried before
    const std::string b = imgHeader(c.v, c.order, c.L, size);
    EXPECT_EQ(GEftype(b, 0), c.want) << c.v;
    TempFile f(b);
    EXPECT_EQ(GEftype(f.str(), 0), c.want) << c.v;
  }
}

class GEftypeImageVersions : public testing::TestWithParam<VersionOrder> {};

TEST_P(GEftypeImageVersions, IdentifiedWithTheSizeFromTheLengthField) {
  const auto [v, order] = GetParam();
  const int ctrl = formats::img(v).ctrlOff;
  const std::string b = imgHeader(v, order, 8000, ctrl + 8000);
  EXPECT_EQ(GEftype(b, 0), (Res{1, v, ctrl + 8000, order}));
}

INSTANTIATE_TEST_SUITE_P(EveryImageVersion, GEftypeImageVersions, testing::ValuesIn(imageVersionsInBothOrders()),
                         versionOrderName);

TEST(GEftype, HeaderOnlyImageFilesAreIdentifiedByName) {
  // Shorter than the revision-text offsets of the raw versions tried first.
  for (auto [v, size] : {std::pair{1, 5484}, std::pair{3, 5500}}) {
    TempFile f(imgHeader(v, 0, size - formats::img(v).ctrlOff, size));
    EXPECT_EQ(GEftype(f.str(), 0), (Res{1, v, size, 0}));
  }
}

TEST(GEftype, NothingRecognised) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(GEftype("", 0), kNone);
  EXPECT_EQ(GEftype("no/such/file", 0), kNone);
  EXPECT_EQ(GEftype(std::string(40000, '\0'), 0), kNone);
  TempFile tiny("abc");
  // A name followed by a NUL byte is bytes, not the file of that name.
  TempFile raw(rawHeader(2, 0));
  EXPECT_EQ(GEftype(raw.str() + std::string(1, '\0') + "x", 0), kNone);
  EXPECT_EQ(GEftype(tiny.str(), 0), kNone);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A caller that holds a source gets the answer and the traces the argument
// itself gives, and then the header's bytes from the same source.
TEST(GEftype, ASourceAtHandAnswersAsItsArgumentDoes) {
  const std::string raw = rawHeader(20, 1);
  const std::string img = imgHeader(3, 0, 2272, 5500);
  TempFile rawFile(raw + "acquired data"), imgFile(img), tiny("abc");
  struct Case {
    const char* what;
    std::string arg;
    Res want;
    const std::string* header;  // what the source then holds first
  };
  const Case cases[] = {
      {"raw bytes", raw, {0, 20, 150336, 1}, &raw},  {"raw file", rawFile.str(), {0, 20, 150336, 1}, &raw},
      {"image bytes", img, {1, 3, 5500, 0}, &img},   {"image file", imgFile.str(), {1, 3, 5500, 0}, &img},
      {"short file", tiny.str(), kNone, nullptr},    {"empty", "", kNone, nullptr},
  };
  auto traced = [](auto&& detect) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Res r = detect();
    return std::tuple{r, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HdrSource src(c.arg);
    const auto bySource = traced([&] { return GEftype(src, 1); });
    const auto byArgument = traced([&] { return GEftype(c.arg, 1); });
    EXPECT_EQ(std::get<0>(bySource), c.want);
    EXPECT_EQ(bySource, byArgument);
    if (c.header) {
      std::string bytes;
      ASSERT_TRUE(src.take(c.header->size(), bytes));
      EXPECT_EQ(bytes, *c.header);
    }
  }
}

TEST(GEftype, VerboseTraces) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(GEftype(rawHeader(0, 1), 1)[1], 0);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out,
            "GEftype: Buffer size is: 39940\n"
            "GEftype: Trying type 0, swapping 0, rev = 2.72303e+23, revR = 5.2\n"
            "GEftype: Trying type 0, swapping 1, rev = 5.2, revR = 5.2\n"
            "GEftype: Final ftype: 0, version: 0, hdr size: 39940, swapping: 1\n");
  EXPECT_EQ(err, std::string("GEftype: String type 0 has grev = ") + std::string(2, '\0') + "\n");
}

TEST(GEftype, VerboseTracesOfAnImageMatchAndOfAnEmptyInput) {
  struct Case {
    std::string input;
    std::string out, err;
  };
  const Case cases[] = {
      {imgHeader(1, 0, 5484, 5484),
       "GEftype: Buffer size is: 5484\n"
       "GEftype: Trying type 0, swapping 0, rev = 840820, revR = 5.2\n"
       "GEftype: Trying type 0, swapping 1, rev = 12755.3, revR = 5.2\n"
       "GEftype: Trying type 1, swapping 0, rev = 1229801286, want 1229801286\n"
       "GEftype: Header size offset should be at: 4\n"
       "GEftype: Setting header size to 5484 + 0\n"
       "GEftype: Final ftype: 1, version: 1, hdr size: 5484, swapping: 0\n",
       // Past the end of these bytes the revision text stays empty.
       "GEftype: String type 0 has grev = \nGEftype: String type 1 has grev = \n"},
      {"",
       "GEftype: Buffer size is: 0\nGEftype: Final ftype: -1, version: -1, hdr size: -1, swapping: -1\n",
       "GEftype: Can't seek to 0 on string... (string size is 0, buf size is 0)\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    GEftype(c.input, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
  }
}

TEST(GEftype, VerboseTracesCompareEveryAcceptedText) {
  auto traces = [](const std::string& arg) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Res r = GEftype(arg, 1);
    return std::tuple{r, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
  };
  auto has = [](const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; };
  // 20.006 with text "23": refused as version 18 after both of its texts,
  // taken as version 22.
  const std::string b = rawHeader(22, 0, "23", 0x41A00C4A);
  const auto [r, out, err] = traces(b);
  EXPECT_EQ(r, (Res{0, 22, 149788, 0}));
  EXPECT_PRED2(has, out, "rev = 20.006, grev = 23, grevR = 20\nrev = 20.006, grev = 23, grevR = 21\n");
  EXPECT_PRED2(has, out, "GEftype: Trying type 22, swapping 0, rev = 20.006, revR = 20.006\n"
                         "rev = 20.006, grev = 23, grevR = 23\n");
  EXPECT_PRED2(has, err, "GEftype: String type 22 has grev = 23\n");
  // By name: one line per version tried, image versions included.
  TempFile f(b);
  const auto [rf, outf, errf] = traces(f.str());
  EXPECT_EQ(rf, r);
  EXPECT_PRED2(has, errf, "GEftype: File type 21 seeking at 7084, grev = \n");
  EXPECT_PRED2(has, errf, "GEftype: File type 22 seeking at 0, grev = 23\n");
}

TEST(GEftype, AFileWithoutItsRevisionTextIsNoNewerRawHeader) {
  // As bytes the missing text is empty and accepted; read from a file it is
  // two zero bytes, which no version from 16 on accepts.
  std::string b(10000, '\0');
  fixtures::putWord(b, 0, 0x41A00C4A, 0);
  TempFile f(b);
  EXPECT_EQ(GEftype(b, 0), (Res{0, 18, 149788, 0}));
  EXPECT_EQ(GEftype(f.str(), 0), kNone);
  // Versions without accepted texts do not look at it.
  fixtures::putWord(b, 0, 0x41700419, 1);  // 15.001
  TempFile g(b);
  EXPECT_EQ(GEftype(g.str(), 0), (Res{0, 12, 145908, 1}));
}

TEST(GEftypeHelpers, ImageVersionOfRawVersion) {
  const std::pair<int, int> cases[] = {{4, 3}, {5, 6}, {28, 29}, {3, -1}, {7, -1}, {30, -1}, {-1, -1}};
  for (auto [raw, img] : cases) EXPECT_EQ(imgVerOfRaw(raw), img) << raw;
}

TEST(GEftypeHelpers, FileKindOfAVersion) {
  EXPECT_EQ(GEImgOrRawFile(7), 1);
  EXPECT_EQ(GEImgOrRawFile(28), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(GEImgOrRawFile(30), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "GEImgOrRawFile: Version of 30 does not exist in VerFile\n");
}

TEST(GEftypeHelpers, CleanHeaderText) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string("AB^C\x01\xE9", 6) + std::string(1, '\0') + "X", "AB C__"},
      {std::string(1, '\0') + "abc", ""},
      {"^^", "  "},
      {"\x7F\x80\xFF ~", "___ ~"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(cleanHdrStr(in), out);
}

}  // namespace
