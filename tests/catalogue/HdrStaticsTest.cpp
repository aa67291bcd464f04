#include <gtest/gtest.h>

#include <bit>

#include "HdrStatics.h"

namespace {

const int kRaw[] = {0, 2, 4, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};

TEST(LayoutTables, RawBlockOffsetsAndHeaderSizes) {
  struct Row {
    int v;
    int off[12];
    int total;
  };
  const Row rows[] = {
      {0, {0, 2048, 6144, 10240, 30720, 32772, 34824, 36872, 36872, 37896, 38916, 39938}, 39940},
      {2, {0, 2048, 6144, 10240, 30720, 32772, 34824, 36872, 36872, 37912, 38940, 39984}, 39984},
      {4, {0, 2048, 6144, 10240, 51200, 53252, 55304, 57352, 57352, 58392, 59420, 60464}, 60464},
      {5, {0, 2048, 6144, 10240, 51200, 53252, 55304, 57352, 57352, 58392, 59928, 61464}, 61464},
      {8, {0, 2048, 6144, 10240, 55296, 57348, 59400, 61448, 61448, 62488, 64536, 66072}, 66072},
      {10, {0, 2048, 18432, 34816, 133120, 135172, 137224, 139272, 140772, 141812, 143860, 145908}, 145908},
      {12, {0, 2048, 18432, 34816, 133120, 135172, 137224, 139272, 140772, 141812, 143860, 145908}, 145908},
      {14, {0, 2048, 18432, 34816, 133120, 135172, 137224, 139272, 140772, 141812, 143860, 145908}, 145908},
      {16, {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 142820, 144780, 147340, 149788}, 149788},
      {18, {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 142820, 144780, 147340, 149788}, 149788},
      {20, {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 143368, 145328, 147888, 150336}, 150336},
      {22, {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 142820, 144780, 147340, 149788}, 149788},
      {24, {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 143368, 145328, 147888, 150336}, 150336},
      {26, {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 142820, 144780, 147340, 149788}, 149788},
      {28, {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 142820, 144780, 147340, 149788}, 157276},
  };
  const auto& t = hdrLayout();
  for (const Row& r : rows) {
    for (int b = 0; b < 12; ++b) EXPECT_EQ(lookup(t.RawSecOff[b], r.v), r.off[b]) << "v" << r.v << " block " << b;
    EXPECT_EQ(lookup(t.RawHdrSz, r.v), r.total) << r.v;
  }
  for (int b = 0; b < 12; ++b) EXPECT_EQ(t.RawSecOff[b].size(), 15u);
  EXPECT_EQ(t.RawHdrSz.size(), 15u);
}

TEST(LayoutTables, ImagePlacement) {
  struct Row {
    int v, hdrSz;
    int sec[4];  // 0 in the first column means: no entry
    int lenOff;
    std::uint32_t magic;
    int ctrlVer;  // -1: no entry
  };
  const Row rows[] = {
      {1, 0, {-1, -1, -1, -1}, 4, 0x494D4746, 0},       {3, 3228, {0, 116, 1156, 2184}, 3232, 0x494D4746, 2},
      {6, 4228, {0, 116, 1156, 2692}, 4232, 0x494D4746, 2}, {7, 0, {124, 240, 1280, 2816}, 4, 0x08080AC4, -1},
      {9, 4740, {0, 116, 1156, 3204}, 4744, 0x494D4747, 2}, {11, 5252, {0, 116, 1156, 3204}, 5256, 0x494D4748, 2},
      {15, 5252, {0, 116, 1156, 3204}, 5256, 0x494D474A, 2}, {17, 7084, {0, 116, 2076, 4636}, 7088, 0x494D474B, 2},
      {29, 7084, {0, 116, 2076, 4636}, 7088, 0x494D4751, 2},
      {13, 5252, {0, 116, 1156, 3204}, 5256, 0x494D4749, 2}, {19, 7084, {0, 116, 2076, 4636}, 7088, 0x494D474C, 2},
      {21, 7084, {0, 116, 2076, 4636}, 7088, 0x494D474D, 2}, {23, 7084, {0, 116, 2076, 4636}, 7088, 0x494D474E, 2},
      {25, 7084, {0, 116, 2076, 4636}, 7088, 0x494D474F, 2}, {27, 7084, {0, 116, 2076, 4636}, 7088, 0x494D4750, 2},
  };
  const auto& t = hdrLayout();
  for (const Row& r : rows) {
    EXPECT_EQ(lookup(t.ImgHdrSz, r.v), r.hdrSz) << r.v;
    for (int k = 0; k < 4; ++k) {
      if (r.sec[0] < 0)
        EXPECT_FALSE(lookup(t.ImgSecOff[k], r.v)) << r.v;
      else
        EXPECT_EQ(lookup(t.ImgSecOff[k], r.v), r.sec[k]) << r.v << " " << k;
    }
    EXPECT_EQ(lookup(t.VerOff, r.v), r.hdrSz) << r.v;
    EXPECT_EQ(lookup(t.ImgHdrLenOff, r.v), r.lenOff) << r.v;
    ASSERT_TRUE(t.ImgMagic.count(r.v));
    EXPECT_EQ(static_cast<std::uint32_t>(t.ImgMagic.at(r.v)), r.magic) << r.v;
    if (r.ctrlVer < 0)
      EXPECT_FALSE(lookup(t.ImgCtrlHdrVer, r.v));
    else
      EXPECT_EQ(lookup(t.ImgCtrlHdrVer, r.v), r.ctrlVer);
  }
  EXPECT_EQ(t.VerOff.size(), 30u);
  EXPECT_EQ(t.ImgHdrSz.size(), 15u);
  EXPECT_EQ(t.ImgHdrLenOff.size(), 15u);
  EXPECT_EQ(t.ImgMagic.size(), 15u);
  EXPECT_EQ(t.ImgCtrlHdrVer.size(), 14u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(t.ImgSecOff[k].size(), 14u);
}

TEST(LayoutTables, RawIdentification) {
  const auto& t = hdrLayout();
  for (int v : kRaw) EXPECT_EQ(lookup(t.VerOff, v), 0) << v;
  const std::pair<int, FieldLoc> grev[] = {{0, {38068, 2}},  {2, {38092, 2}},   {4, {58572, 2}},
                                           {8, {62764, 2}},  {10, {142296, 2}}, {16, {145740, 2}},
                                           {20, {146288, 2}}, {24, {146288, 2}}, {28, {145740, 2}}};
  for (const auto& [v, loc] : grev) EXPECT_EQ(t.GrevLoc.at(v), loc) << v;
  EXPECT_EQ(t.GrevLoc.size(), 15u);
  EXPECT_EQ(t.RawGrevs.size(), 7u);
  EXPECT_EQ(t.RawGrevs.at(18), (std::vector<std::string>{"20", "21"}));
  // Revision numbers are compared as single precision: 14.3f, not 14.3.
  EXPECT_EQ(t.RawRevs.at(10), (std::vector<float>{14.3f, 14.4f}));
  EXPECT_EQ(t.RawRevs.at(18), t.RawRevs.at(22));
  EXPECT_EQ(t.RawRevs.at(20), t.RawRevs.at(24));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(t.RawRevs.at(12)[0]), 0x41700419u);
  EXPECT_EQ(t.RawRevs.at(0)[0], 5.2f);
}

// Every raw version: accepted revision numbers (as bit patterns, in order),
// revision texts and where the text lies in the file.
TEST(LayoutTables, IdentificationOfEveryRawVersion) {
  struct Row {
    int v;
    std::vector<std::uint32_t> revs;
    std::vector<std::string> grevs;
    FieldLoc grev;
  };
  const Row rows[] = {
      {0, {0x40A66666u}, {}, {38068, 2}},
      {2, {0x40E00000u}, {}, {38092, 2}},
      {4, {0x41000000u}, {}, {58572, 2}},
      {5, {0x41100000u}, {}, {58572, 2}},
      {8, {0x41300000u}, {}, {62764, 2}},
      {10, {0x4164CCCDu, 0x41666666u}, {}, {142296, 2}},
      {12, {0x41700419u}, {}, {142296, 2}},
      {14, {0x41800000u}, {}, {142296, 2}},
      {16, {0x41A00A3Du}, {"20"}, {145740, 2}},
      {18, {0x41A00C4Au}, {"20", "21"}, {145740, 2}},
      {20, {0x41A8020Cu}, {"22"}, {146288, 2}},
      {22, {0x41A00C4Au}, {"23"}, {145740, 2}},
      {24, {0x41A8020Cu}, {"23"}, {146288, 2}},
      {26, {0x41A00E56u}, {"23"}, {145740, 2}},
      {28, {0x41C00000u}, {"24"}, {145740, 2}},
  };
  const auto& t = hdrLayout();
  for (const Row& r : rows) {
    ASSERT_TRUE(t.RawRevs.count(r.v)) << r.v;
    std::vector<std::uint32_t> bits;
    for (float f : t.RawRevs.at(r.v)) bits.push_back(std::bit_cast<std::uint32_t>(f));
    EXPECT_EQ(bits, r.revs) << r.v;
    const auto g = t.RawGrevs.find(r.v);
    EXPECT_EQ(g == t.RawGrevs.end() ? std::vector<std::string>{} : g->second, r.grevs) << r.v;
    ASSERT_TRUE(t.GrevLoc.count(r.v)) << r.v;
    EXPECT_EQ(t.GrevLoc.at(r.v), r.grev) << r.v;
    EXPECT_EQ(t.GrevLoc.at(r.v).nvals, 2) << r.v;
    EXPECT_EQ(grevFieldLoc(r.v), r.grev) << r.v;
    EXPECT_EQ(rawRevOff(r.v), 0) << r.v;
  }
  EXPECT_EQ(t.RawRevs.size(), 15u);
}

TEST(LocationServices, AnswersForPresentAndAbsentVersions) {
  EXPECT_EQ(rawRevOff(28), 0);
  EXPECT_EQ(rawRevOff(29), UNSET);
  EXPECT_EQ(rawRevOff(UNSET), UNSET);
  EXPECT_EQ(grevFieldLoc(16), (FieldLoc{145740, 2}));
  EXPECT_EQ(grevFieldLoc(20), (FieldLoc{146288, 2}));
  EXPECT_EQ(grevFieldLoc(3), UNSET_LOC);
  EXPECT_EQ(imgMagicOff(3), 3228);
  EXPECT_EQ(imgMagicOff(1), 0);
  EXPECT_EQ(imgMagicOff(2), UNSET);
  EXPECT_EQ(imgHdrLenFieldOff(3), 3232);
  EXPECT_EQ(imgHdrLenFieldOff(7), 4);
  EXPECT_EQ(imgHdrLenFieldOff(0), UNSET);
  // Codes outside every table, and the other kind's codes.
  for (int v : {UNSET, 30}) {
    EXPECT_EQ(rawRevOff(v), UNSET) << v;
    EXPECT_EQ(imgMagicOff(v), UNSET) << v;
    EXPECT_EQ(imgHdrLenFieldOff(v), UNSET) << v;
    EXPECT_EQ(grevFieldLoc(v), UNSET_LOC) << v;
  }
  for (int v : {1, 7, 29}) EXPECT_EQ(grevFieldLoc(v), UNSET_LOC) << v;
  for (int v : {0, 16, 28}) {
    EXPECT_EQ(imgMagicOff(v), UNSET) << v;
    EXPECT_EQ(imgHdrLenFieldOff(v), UNSET) << v;
  }
}

}  // namespace
