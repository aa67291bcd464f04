#include <gtest/gtest.h>

#include "HdrTables.h"

namespace {

TEST(HdrTables, VersionAndSectionSets) {
  EXPECT_EQ(ValidVers().size(), 30u);
  EXPECT_EQ(*ValidVers().begin(), 0);
  EXPECT_EQ(*ValidVers().rbegin(), 29);
  EXPECT_EQ(ValidSubSecs().size(), 14u);
  EXPECT_EQ(SubSecSz().size(), 14u);
  ASSERT_EQ(ByteOrders().size(), 2u);
  EXPECT_EQ(*ByteOrders().begin(), 0);
  EXPECT_EQ(*ByteOrders().rbegin(), 1);
}

TEST(HdrTables, FileKindsAndEmbeddedVersions) {
  const int raw[] = {0, 2, 4, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};
  const int img[] = {1, 3, 6, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};
  const int embedded[] = {1, 3, 3, 6, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};
  EXPECT_EQ(VerFile().size(), 30u);
  for (int k = 0; k < 15; ++k) {
    EXPECT_EQ(lookup(VerFile(), raw[k]), FILE_KIND_RAW) << raw[k];
    EXPECT_EQ(lookup(VerFile(), img[k]), FILE_KIND_IMG) << img[k];
    EXPECT_EQ(imgVerOfRawVer(raw[k]), embedded[k]) << raw[k];
    EXPECT_FALSE(imgVerOfRawVer(img[k])) << img[k];
  }
  EXPECT_EQ(RawToImgVer().size(), 15u);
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

class SubSecSzRows : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SubSecSzRows, Length) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(subSecSize(c.id, c.ver), c.len);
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
        SizeCase{SEC_MRIMG, 9, 1536}, SizeCase{SEC_MRIMG, 11, 2048}, SizeCase{SEC_MRIMG, 17, 2448}));

// Every row in full: each section's length in each version of its kind, and
// no entry for any other code.
TEST(HdrTables, EveryEntryOfSubSecSz) {
  const int raw[] = {0, 2, 4, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};
  const int img[] = {1, 3, 6, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};
  struct Row {
    int id;
    int len[15];
  };
  const Row rawRows[] = {
      {0, {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 4096, 4096, 4096, 4096, 4096, 4096, 4096}},
      {1, {4096, 4096, 4096, 4096, 4096, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384}},
      {2, {20480, 20480, 40960, 40960, 45056, 98304, 98304, 98304, 98304, 98304, 98304, 98304, 98304, 98304, 98304}},
      {3, {2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052}},
      {4, {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048}},
      {9, {0, 0, 0, 0, 0, 1500, 1500, 1500, 1500, 1500, 2048, 1500, 2048, 1500, 1500}},
      {13, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7488}},
  };
  const Row imgRows[] = {
      {5, {156, 124, 124, 124, 124, 124, 124, 124, 124, 124, 124, 124, 124, 124, 124}},
      {6, {80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80}},
      {7, {2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068, 2068}},
      {8, {114, 116, 116, 116, 116, 116, 116, 116, 116, 116, 116, 116, 116, 116, 116}},
      {10, {1024, 1040, 1040, 1040, 1040, 1040, 1040, 1040, 1960, 1960, 1960, 1960, 1960, 1960, 1960}},
      {11, {1020, 1028, 1536, 1536, 2048, 2048, 2048, 2048, 2560, 2560, 2560, 2560, 2560, 2560, 2560}},
      {12, {1022, 1044, 1536, 1536, 1536, 2048, 2048, 2048, 2448, 2448, 2448, 2448, 2448, 2448, 2448}},
  };
  int checked = 0;
  auto check = [&](const Row& r, const int (&vers)[15], const int (&others)[15]) {
    for (int k = 0; k < 15; ++k) {
      EXPECT_EQ(subSecSize(r.id, vers[k]), r.len[k]) << "section " << r.id << " version " << vers[k];
      EXPECT_FALSE(subSecSize(r.id, others[k])) << "section " << r.id << " version " << others[k];
      ++checked;
    }
  };
  for (const Row& r : rawRows) check(r, raw, img);
  for (const Row& r : imgRows) check(r, img, raw);
  EXPECT_EQ(checked, 210);
  std::size_t entries = 0;
  for (const auto& row : SubSecSz()) entries += row.size();
  EXPECT_EQ(entries, 210u);
}

TEST(HdrTables, RowKeySetsMatchTheSectionKind) {
  for (int id = 0; id < 14; ++id) {
    const bool rawSection = id <= 4 || id == SEC_PRESCAN || id == SEC_GRAD;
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
