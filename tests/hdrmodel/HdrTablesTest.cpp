#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "HdrTables.h"

namespace {

// The format's own tables of version codes, section ids and section lengths,
// transcribed row for row from the reference text of the header layouts (not
// from the model's tables, so that a slip in either shows as a mismatch).

enum class Layout { Raw, Image };

struct SectionRow {
  int id;
  const char* tag;      // short name for test names
  const char* section;  // the section as the text names it
  Layout layout;        // the layouts that have it
};

struct LengthRow {
  int id;
  int len[15];
};

constexpr int kRawVersions[15] = {0, 2, 4, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};
constexpr int kImageVersions[15] = {1, 3, 6, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};

// Embedded image version of each raw version: {raw version, image version}.
constexpr std::pair<int, int> kEmbeddedImageVersion[15] = {
    {0, 1},   {2, 3},   {4, 3},   {5, 6},   {8, 9},   {10, 11}, {12, 13}, {14, 15},
    {16, 17}, {18, 19}, {20, 21}, {22, 23}, {24, 25}, {26, 27}, {28, 29}};

// Section ids: {id, tag, section, layout kind that has it}.
constexpr SectionRow kSections[14] = {
    {0, "rdb", "rdb header", Layout::Raw},
    {1, "block1", "block without a class", Layout::Raw},
    {2, "acqtab", "acquisition table", Layout::Raw},
    {3, "block3", "block without a class", Layout::Raw},
    {4, "block4", "block without a class", Layout::Raw},
    {5, "imgctrl", "image control", Layout::Image},
    {6, "uniqueid", "unique image ident, a block without a class", Layout::Image},
    {7, "hist", "histogram", Layout::Image},
    {8, "suite", "suite", Layout::Image},
    {9, "prescan", "prescan", Layout::Raw},
    {10, "exam", "exam", Layout::Image},
    {11, "series", "series", Layout::Image},
    {12, "mrimg", "MR image", Layout::Image},
    {13, "grad", "gradient data", Layout::Raw},
};

// Raw-layout sections (columns: kRawVersions).
constexpr LengthRow kRawLengths[7] = {
    {0, {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 4096, 4096, 4096, 4096, 4096, 4096, 4096}},  // rdb header
    {1, {4096, 4096, 4096, 4096, 4096, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384}},  // block
    {2, {20480, 20480, 40960, 40960, 45056, 98304, 98304, 98304, 98304, 98304, 98304, 98304, 98304, 98304, 98304}},  // acquisition table
    {3, {2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052}},  // block
    {4, {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048}},  // block
    {9, {0, 0, 0, 0, 0, 1500, 1500, 1500, 1500, 1500, 2048, 1500, 2048, 1500, 1500}},  // prescan
    {13, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7488}},  // gradient data
};

// Image-layout sections (columns: kImageVersions).
constexpr LengthRow kImageLengths[7] = {
    {5, {156, 124, 124, 124, 124, 124, 124, 124, 124, 124, 124, 124, 124, 124, 124}},  // image control
    {6, {80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80}},  // unique image ident
    {7, {2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068}},  // histogram
    {8, {114, 116, 116, 116, 116, 116, 116, 116, 116, 116, 116, 116, 116, 116, 116}},  // suite
    {10, {1024, 1040, 1040, 1040, 1040, 1040, 1040, 1040, 1960, 1960, 1960, 1960, 1960, 1960, 1960}},  // exam
    {11, {1020, 1028, 1536, 1536, 2048, 2048, 2048, 2048, 2560, 2560, 2560, 2560, 2560, 2560, 2560}},  // series
    {12, {1022, 1044, 1536, 1536, 1536, 2048, 2048, 2048, 2448, 2448, 2448, 2448, 2448, 2448, 2448}},  // MR image
};

// The two size tables hold 210 lengths between them.
constexpr std::size_t kTabulatedLengths =
    std::size(kRawLengths) * std::size(kRawVersions) + std::size(kImageLengths) * std::size(kImageVersions);
static_assert(kTabulatedLengths == 210);

const SectionRow& sectionRow(int id) {
  for (const SectionRow& r : kSections)
    if (r.id == id) return r;
  ADD_FAILURE() << "no section " << id << " in the id table";
  return kSections[0];
}

TEST(HdrTables, VersionAndSectionSets) {
  EXPECT_EQ(ValidVers().size(), 30u);
  EXPECT_EQ(*ValidVers().begin(), 0);
  EXPECT_EQ(*ValidVers().rbegin(), 29);
  EXPECT_EQ(ValidSubSecs().size(), 14u);
  EXPECT_EQ(SubSecSz().size(), 14u);
  ASSERT_EQ(ByteOrders().size(), 2u);
  EXPECT_EQ(*ByteOrders().begin(), 0);
  EXPECT_EQ(*ByteOrders().rbegin(), 1);

  // Every version code is raw or image, never both; every id is in the id table.
  std::set<int> versions(std::begin(kRawVersions), std::end(kRawVersions));
  versions.insert(std::begin(kImageVersions), std::end(kImageVersions));
  EXPECT_EQ(ValidVers(), versions);
  std::set<int> ids;
  for (const SectionRow& r : kSections) ids.insert(r.id);
  EXPECT_EQ(ValidSubSecs(), ids);
  EXPECT_EQ(ByteOrders(), (std::set<int>{BIG_ENDIAN_ORDER, LITTLE_ENDIAN_ORDER}));
}

TEST(HdrTables, SectionIdsAreTheTabulatedOnes) {
  const std::pair<int, const char*> named[] = {
      {SEC_RDB, "rdb header"}, {SEC_ACQTAB, "acquisition table"}, {SEC_IMGCTRL, "image control"},
      {SEC_HIST, "histogram"}, {SEC_SUITE, "suite"},         {SEC_PRESCAN, "prescan"},
      {SEC_EXAM, "exam"},      {SEC_SERIES, "series"},       {SEC_MRIMG, "MR image"},
      {SEC_GRAD, "gradient data"},
  };
  for (const auto& [id, section] : named) EXPECT_STREQ(sectionRow(id).section, section) << id;
  EXPECT_STREQ(sectionRow(SEC_UNIQUEID).section, "unique image ident, a block without a class");
  for (int block : {SEC_BLOCK1, SEC_BLOCK3, SEC_BLOCK4})
    EXPECT_STREQ(sectionRow(block).section, "block without a class") << block;
  EXPECT_EQ(SEC_BLOCK1, 1);
  EXPECT_EQ(SEC_BLOCK3, 3);
  EXPECT_EQ(SEC_BLOCK4, 4);
}

TEST(HdrTables, FileKindsAndEmbeddedVersions) {
  EXPECT_EQ(VerFile().size(), 30u);
  for (int k = 0; k < 15; ++k) {
    EXPECT_EQ(lookup(VerFile(), kRawVersions[k]), FILE_KIND_RAW) << kRawVersions[k];
    EXPECT_EQ(lookup(VerFile(), kImageVersions[k]), FILE_KIND_IMG) << kImageVersions[k];
    EXPECT_FALSE(imgVerOfRawVer(kImageVersions[k])) << kImageVersions[k];
  }
  for (const auto& [raw, img] : kEmbeddedImageVersion) EXPECT_EQ(imgVerOfRawVer(raw), img) << raw;
  EXPECT_EQ(RawToImgVer().size(), 15u);
  EXPECT_EQ(FILE_KIND_RAW, 0);
  EXPECT_EQ(FILE_KIND_IMG, 1);
}

TEST(HdrTables, LookupsOfAbsentKeysInsertNothing) {
  for (int v : {UNSET, 30, 1000}) {
    EXPECT_FALSE(lookup(VerFile(), v));
    EXPECT_FALSE(imgVerOfRawVer(v));
    for (int id = 0; id < 14; ++id) EXPECT_FALSE(subSecSize(id, v));
  }
  EXPECT_FALSE(subSecSize(14, 1));
  EXPECT_FALSE(subSecSize(UNSET, 1));
  EXPECT_EQ(VerFile().size(), 30u);
  std::size_t entries = 0;
  for (const auto& row : SubSecSz()) entries += row.size();
  EXPECT_EQ(entries, 210u);
}

struct SizeCase {
  int id, ver;
  std::optional<int> len;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << "section " << c.id << ", version " << c.ver << ": ";
  if (c.len)
    *os << *c.len << " bytes";
  else
    *os << "absent";
}

class SubSecSzRows : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SubSecSzRows, Length) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(subSecSize(c.id, c.ver), c.len);
}

// e.g. "prescan_v20", "rdb_v1_absent".
std::string sizeCaseName(const ::testing::TestParamInfo<SizeCase>& info) {
  const SizeCase& c = info.param;
  return std::string(sectionRow(c.id).tag) + "_v" + std::to_string(c.ver) + (c.len ? "" : "_absent");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SubSecSzRows,
    ::testing::Values(
        SizeCase{SEC_RDB, 0, 2048}, SizeCase{SEC_RDB, 14, 2048}, SizeCase{SEC_RDB, 16, 4096},
        SizeCase{SEC_RDB, 1, std::nullopt}, SizeCase{SEC_BLOCK1, 8, 4096}, SizeCase{SEC_BLOCK1, 10, 16384},
        SizeCase{SEC_ACQTAB, 2, 20480}, SizeCase{SEC_ACQTAB, 4, 40960}, SizeCase{SEC_ACQTAB, 8, 45056},
        SizeCase{SEC_ACQTAB, 28, 98304}, SizeCase{SEC_BLOCK3, 20, 2052}, SizeCase{SEC_BLOCK4, 28, 2048},
        SizeCase{SEC_PRESCAN, 0, 0}, SizeCase{SEC_PRESCAN, 8, 0}, SizeCase{SEC_PRESCAN, 10, 1500},
        SizeCase{SEC_PRESCAN, 20, 2048}, SizeCase{SEC_PRESCAN, 22, 1500}, SizeCase{SEC_PRESCAN, 24, 2048},
        SizeCase{SEC_PRESCAN, 26, 1500}, SizeCase{SEC_PRESCAN, 28, 1500}, SizeCase{SEC_GRAD, 0, 0},
        SizeCase{SEC_GRAD, 26, 0}, SizeCase{SEC_GRAD, 28, 7488}, SizeCase{SEC_GRAD, 29, std::nullopt},
        SizeCase{SEC_IMGCTRL, 0, std::nullopt}, SizeCase{SEC_IMGCTRL, 1, 156}, SizeCase{SEC_IMGCTRL, 3, 124},
        SizeCase{SEC_IMGCTRL, 29, 124}, SizeCase{SEC_UNIQUEID, 7, 80}, SizeCase{SEC_HIST, 1, 2068},
        SizeCase{SEC_HIST, 21, 2068}, SizeCase{SEC_SUITE, 1, 114}, SizeCase{SEC_SUITE, 7, 116},
        SizeCase{SEC_SUITE, 27, 116}, SizeCase{SEC_EXAM, 1, 1024}, SizeCase{SEC_EXAM, 15, 1040},
        SizeCase{SEC_EXAM, 17, 1960}, SizeCase{SEC_EXAM, 2, std::nullopt}, SizeCase{SEC_SERIES, 1, 1020},
        SizeCase{SEC_SERIES, 3, 1028}, SizeCase{SEC_SERIES, 7, 1536}, SizeCase{SEC_SERIES, 9, 2048},
        SizeCase{SEC_SERIES, 29, 2560}, SizeCase{SEC_MRIMG, 1, 1022}, SizeCase{SEC_MRIMG, 3, 1044},
        SizeCase{SEC_MRIMG, 9, 1536}, SizeCase{SEC_MRIMG, 11, 2048}, SizeCase{SEC_MRIMG, 17, 2448}),
    sizeCaseName);

// Every row in full: each section's length in each version of its kind, and
// no entry for any other code.
TEST(HdrTables, EveryEntryOfSubSecSz) {
  auto check = [](const LengthRow& r, const int (&vers)[15], const int (&others)[15]) {
    for (int k = 0; k < 15; ++k) {
      EXPECT_EQ(subSecSize(r.id, vers[k]), r.len[k]) << "section " << r.id << " version " << vers[k];
      EXPECT_FALSE(subSecSize(r.id, others[k])) << "section " << r.id << " version " << others[k];
    }
  };
  for (const LengthRow& r : kRawLengths) check(r, kRawVersions, kImageVersions);
  for (const LengthRow& r : kImageLengths) check(r, kImageVersions, kRawVersions);
  // Each section has exactly one row, in the table of its layout kind.
  std::set<int> rows;
  for (const LengthRow& r : kRawLengths) {
    EXPECT_TRUE(rows.insert(r.id).second) << r.id;
    EXPECT_EQ(sectionRow(r.id).layout, Layout::Raw) << r.id;
  }
  for (const LengthRow& r : kImageLengths) {
    EXPECT_TRUE(rows.insert(r.id).second) << r.id;
    EXPECT_EQ(sectionRow(r.id).layout, Layout::Image) << r.id;
  }
  EXPECT_EQ(rows.size(), 14u);
  std::size_t entries = 0;
  for (const auto& row : SubSecSz()) entries += row.size();
  EXPECT_EQ(entries, 210u);
}

TEST(HdrTables, RowKeySetsMatchTheSectionKind) {
  for (int id = 0; id < 14; ++id) {
    const bool rawSection = sectionRow(id).layout == Layout::Raw;
    ASSERT_EQ(SubSecSz()[id].size(), 15u) << id;
    for (const auto& [v, len] : SubSecSz()[id]) {
      EXPECT_EQ(lookup(VerFile(), v), rawSection ? FILE_KIND_RAW : FILE_KIND_IMG) << id << " " << v;
      EXPECT_GE(len, 0);
    }
  }
}

TEST(HdrTables, RawVersion4TakesImageVersion3Lengths) {
  const int img = *imgVerOfRawVer(4);
  EXPECT_EQ(subSecSize(SEC_EXAM, img), 1040);
  EXPECT_EQ(subSecSize(SEC_SERIES, img), 1028);
  EXPECT_EQ(subSecSize(SEC_MRIMG, img), 1044);
}

}  // namespace
