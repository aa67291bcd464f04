#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GERdbHdr.h"
#include "SectionBytes.h"
#include "TableInvariants.h"

namespace {

const int kRaw[] = {0, 2, 4, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};
const std::set<int> kNarrow = {0, 2, 4, 5, 8, 10, 12, 14};
const int kOrders[] = {BIG_ENDIAN_ORDER, LITTLE_ENDIAN_ORDER};

int secLen(int v) { return *subSecSize(SEC_RDB, v); }

// A bound rdb header of version v whose bytes all hold `fill`.
GERdbHdr header(int v, int order, unsigned char fill = 0xA5) {
  return GERdbHdr(std::string(secLen(v), static_cast<char>(fill)), v, order);
}

using testbytes::encode;

// `before` with `bytes` put at `off`.
std::string patched(std::string before, int off, const std::string& bytes) {
  before.replace(off, bytes.size(), bytes);
  return before;
}

// The table rows as written, for the census.
struct DefRow {
  const char* name;
  const char* kind;
};
const DefRow kDefRows[] = {
#define F(n, KIND, T, SZ, ...) {#n, #KIND},
#include "GERdbHdr.def"
#undef F
};

// ---- the table ----------------------------------------------------------------

TEST(RdbHdrTable, FieldsLieInsideAndOverlapOnlyAsAliases) {
  TableCheck t{SEC_RDB, GERdbHdr::catalogue(), GERdbHdr::catalogueNames(), {}};
  t.allowedOverlaps = {{40, 41, kNarrow}, {42, 43, kNarrow}, {44, 45, kNarrow}};
  const std::map<int, std::vector<std::pair<int, int>>> expectedGaps = {
      {20, {{2662, 4095}}}, {24, {{3170, 3171}}}, {26, {{3170, 3171}}}, {28, {{3452, 4095}}}};
  EXPECT_EQ(checkTable(t), expectedGaps);
  EXPECT_EQ(SubSecSz()[SEC_RDB].size(), 15u);
}

TEST(RdbHdrTable, CensusByValueKind) {
  std::map<std::string, int> byValue;
  int secondSetters = 0;
  for (const DefRow& r : kDefRows) {
    const std::string k = r.kind;
    if (k == "SCALAR" || k == "VSET" || k == "WIDE64") ++byValue["scalar"];
    else if (k == "TEXT" || k == "TAIL") ++byValue["text"];
    else if (k == "ARRAY") ++byValue["array"];
    else if (k == "RECORD") ++byValue["record"];
    else ADD_FAILURE() << r.name << " has kind " << k;
    if (k == "WIDE64") ++secondSetters;
  }
  EXPECT_EQ(std::size(kDefRows), 461u);
  EXPECT_EQ(byValue, (std::map<std::string, int>{{"scalar", 448}, {"text", 6}, {"array", 6}, {"record", 1}}));
  EXPECT_EQ(std::size(kDefRows) + secondSetters, 464u);  // setters
}

TEST(RdbHdrTable, NamesFollowFieldNumbers) {
  const std::vector<std::string> names = GERdbHdr::catalogueNames();
  ASSERT_EQ(names.size(), 461u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 461u);
  // Fields without a meaning are named after their number.
  int numbered = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].rfind("rdbField", 0) != 0) continue;
    ++numbered;
    EXPECT_EQ(names[i], "rdbField" + std::to_string(i));
  }
  EXPECT_GT(numbered, 350);
  const std::pair<int, const char*> named[] = {
      {0, "rdbRevision"},   {10, "reconCtrl"},    {40, "passBytes"},          {70, "rcvRange"},
      {139, "rcvNoiseStd"}, {144, "phase_scale"}, {145, "rhovl"},             {232, "zipFactor"},
      {251, "echoTime"},    {281, "multiPasses"}, {330, "temporalPositions"}, {403, "extraScale"},
      {460, "trailingBytes"}};
  for (const auto& [i, n] : named) EXPECT_EQ(names[i], n);
}

TEST(RdbHdrTable, CatalogueHoldsEachDescriptorOnceAndNoListIsAttached) {
  const FieldList list = GERdbHdr::catalogue();
  ASSERT_EQ(list.size(), 461u);
  std::set<FieldLocFn> seen;
  for (const FieldListEntry& e : list) {
    EXPECT_TRUE(seen.insert(e.loc).second);
    EXPECT_EQ(e.kind, FieldListEntry::RawBytes);
  }
  EXPECT_EQ(list[0].loc, &GERdbHdr::rdbRevisionLoc);
  EXPECT_EQ(list[460].loc, &GERdbHdr::trailingBytesLoc);
  EXPECT_EQ(header(14, 1).fieldList(), nullptr);
}

// Fields follow one another in header order in every layout;
// only the wide forms of 40, 42, 44 (and their narrow aliases) and field 275
// of code 4 stand elsewhere.
TEST(RdbHdrTable, FieldNumbersFollowHeaderOrder) {
  const FieldList list = GERdbHdr::catalogue();
  for (int v : kRaw) {
    int end = 0;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
      if (i == 40 || i == 42 || i == 44 || (v == 4 && i == 275)) continue;
      const FieldLoc loc = list[i].loc(v);
      if (!loc.present()) continue;
      EXPECT_GE(loc.offset, end) << "field " << i << " in code " << v;
      end = loc.offset + static_cast<int>(loc.span());
    }
  }
}

TEST(RdbHdrTable, SpotLocations) {
  checkSpots({
      {"rhimsize", &GERdbHdr::rhimsizeLoc, 0, {110, 2}},
      {"rhimsize", &GERdbHdr::rhimsizeLoc, 28, {110, 2}},
      {"rdbField135", &GERdbHdr::rdbField135Loc, 8, {464, 256}},
      {"rcvRange", &GERdbHdr::rcvRangeLoc, 2, {200, 16}},
      {"rcvNoiseStd", &GERdbHdr::rcvNoiseStdLoc, 10, {792, 64}},
      {"phase_scale", &GERdbHdr::phase_scaleLoc, 0, {868, 4}},
      {"rhovl", &GERdbHdr::rhovlLoc, 0, {UNSET, 2}},
      {"rhovl", &GERdbHdr::rhovlLoc, 2, {872, 2}},
      {"rdbField155", &GERdbHdr::rdbField155Loc, 2, {892, 2}},
      {"passBytes", &GERdbHdr::passBytesLoc, 0, {116, 4}},
      {"passBytes", &GERdbHdr::passBytesLoc, 14, {116, 4}},
      {"passBytes", &GERdbHdr::passBytesLoc, 16, {1660, 8}},
      {"rdbField42", &GERdbHdr::rdbField42Loc, 12, {120, 4}},
      {"rdbField42", &GERdbHdr::rdbField42Loc, 28, {1668, 8}},
      {"rdbField44", &GERdbHdr::rdbField44Loc, 20, {1676, 8}},
      {"rdbField41", &GERdbHdr::rdbField41Loc, 28, {116, 4}},
      {"zipFactor", &GERdbHdr::zipFactorLoc, 0, {UNSET, 2}},
      {"zipFactor", &GERdbHdr::zipFactorLoc, 2, {1146, 2}},
      {"rdbField250", &GERdbHdr::rdbField250Loc, 2, {UNSET, 4}},
      {"rdbField250", &GERdbHdr::rdbField250Loc, 4, {1208, 4}},
      {"echoTime", &GERdbHdr::echoTimeLoc, 2, {1208, 4}},
      {"echoTime", &GERdbHdr::echoTimeLoc, 4, {1212, 4}},
      {"rdbField275", &GERdbHdr::rdbField275Loc, 4, {1306, 2}},
      {"rdbField275", &GERdbHdr::rdbField275Loc, 5, {1298, 2}},
      {"rdbField276", &GERdbHdr::rdbField276Loc, 4, {1296, 2}},
      {"gradCoilType", &GERdbHdr::gradCoilTypeLoc, 4, {1304, 2}},
      {"multiPasses", &GERdbHdr::multiPassesLoc, 4, {UNSET, 2}},
      {"rdbField307", &GERdbHdr::rdbField307Loc, 4, {UNSET, 4}},
      {"rdbField307", &GERdbHdr::rdbField307Loc, 5, {1392, 4}},
      {"rdbField323", &GERdbHdr::rdbField323Loc, 5, {1446, 2}},
      {"rdbField395", &GERdbHdr::rdbField395Loc, 12, {1660, 2}},
      {"rdbField395", &GERdbHdr::rdbField395Loc, 16, {1684, 2}},
      {"rdbField399", &GERdbHdr::rdbField399Loc, 14, {UNSET, 944}},
      {"rdbField399", &GERdbHdr::rdbField399Loc, 16, {1696, 944}},
      {"rdbField402", &GERdbHdr::rdbField402Loc, 14, {1672, 4}},
      {"rdbField402", &GERdbHdr::rdbField402Loc, 16, {2648, 4}},
      {"rdbField405", &GERdbHdr::rdbField405Loc, 12, {1680, 2}},
      {"rdbField405", &GERdbHdr::rdbField405Loc, 16, {UNSET, 2}},
      {"rdbField405", &GERdbHdr::rdbField405Loc, 18, {2660, 2}},
      {"rdbField406", &GERdbHdr::rdbField406Loc, 14, {1682, 2}},
      {"rdbField406", &GERdbHdr::rdbField406Loc, 20, {UNSET, 2}},
      {"rdbField406", &GERdbHdr::rdbField406Loc, 22, {2662, 2}},
      {"rdbField420", &GERdbHdr::rdbField420Loc, 14, {1892, 2}},
      {"rdbField420", &GERdbHdr::rdbField420Loc, 22, {UNSET, 2}},
      {"rdbField420", &GERdbHdr::rdbField420Loc, 24, {3152, 2}},
      {"rdbField432", &GERdbHdr::rdbField432Loc, 26, {3184, 160}},
      {"rdbField433", &GERdbHdr::rdbField433Loc, 26, {UNSET, 4}},
      {"rdbField433", &GERdbHdr::rdbField433Loc, 28, {3344, 4}},
      {"rdbField459", &GERdbHdr::rdbField459Loc, 28, {3448, 4}},
      {"trailingBytes", &GERdbHdr::trailingBytesLoc, 0, {872, 1176}},
      {"trailingBytes", &GERdbHdr::trailingBytesLoc, 4, {1344, 704}},
      {"trailingBytes", &GERdbHdr::trailingBytesLoc, 14, {1894, 154}},
      {"trailingBytes", &GERdbHdr::trailingBytesLoc, 18, {2662, 1434}},
      {"trailingBytes", &GERdbHdr::trailingBytesLoc, 20, UNSET_LOC},
      {"trailingBytes", &GERdbHdr::trailingBytesLoc, 26, {3344, 752}},
      {"trailingBytes", &GERdbHdr::trailingBytesLoc, 28, UNSET_LOC},
      // Not a version of the section.
      {"rhimsize", &GERdbHdr::rhimsizeLoc, 1, UNSET_LOC},
      {"rhimsize", &GERdbHdr::rhimsizeLoc, 15, UNSET_LOC},
      {"rhimsize", &GERdbHdr::rhimsizeLoc, 30, UNSET_LOC},
      {"trailingBytes", &GERdbHdr::trailingBytesLoc, 3, UNSET_LOC},
  });
}

// The revision number identifies the layout, so its descriptor answers for
// every version code, image codes included.
TEST(RdbHdrTable, RevisionLocationForEveryCode) {
  for (int v = 0; v < 30; ++v) EXPECT_EQ(GERdbHdr::rdbRevisionLoc(v), FieldLoc(0, 4)) << v;
  EXPECT_EQ(GERdbHdr::rdbRevisionLoc(UNSET), UNSET_LOC);
  EXPECT_EQ(GERdbHdr::rdbRevisionLoc(30), UNSET_LOC);
}

// ---- plain accessors -------------------------------------------------------------

TEST(RdbHdrAccess, ScalarsInBothByteOrders) {
  for (int order : kOrders) {
    GERdbHdr h = header(14, order);
    std::string expect = h.bytes();
    ASSERT_EQ(h.rhimsize(std::int16_t{-300}), 0);
    expect = patched(expect, 110, encode(std::int16_t{-300}, order));
    ASSERT_EQ(h.rhnslices(std::uint16_t{65000}), 0);
    expect = patched(expect, 68, encode(std::uint16_t{65000}, order));
    ASSERT_EQ(h.rdbField1(std::int32_t{-123456}), 0);
    expect = patched(expect, 4, encode(std::int32_t{-123456}, order));
    ASSERT_EQ(h.rdbField41(std::uint32_t{0xF0000001u}), 0);
    expect = patched(expect, 116, encode(std::uint32_t{0xF0000001u}, order));
    ASSERT_EQ(h.fermiRadius(12.5f), 0);
    expect = patched(expect, 128, encode(12.5f, order));
    ASSERT_EQ(h.rdbRevision(16.0f), 0);
    expect = patched(expect, 0, encode(16.0f, order));
    EXPECT_EQ(h.bytes(), expect) << order;
    EXPECT_EQ(h.rhimsize(), -300);
    EXPECT_EQ(h.rhnslices(), 65000);
    EXPECT_EQ(h.rdbField1(), -123456);
    EXPECT_EQ(h.rdbField41(), 0xF0000001u);
    EXPECT_EQ(h.fermiRadius(), 12.5f);
    EXPECT_EQ(h.rdbRevision(), 16.0f);
  }
}

TEST(RdbHdrAccess, ShiftedFieldsReadTheirOwnBytes) {
  GERdbHdr h2 = header(2, BIG_ENDIAN_ORDER, 0);
  std::string b = patched(h2.bytes(), 1208, encode(std::int32_t{9000}, BIG_ENDIAN_ORDER));
  h2.assign(b, 2, BIG_ENDIAN_ORDER);
  EXPECT_EQ(h2.echoTime(), 9000);
  EXPECT_EQ(h2.rdbField250(), -1.0f);

  GERdbHdr h4 = header(4, LITTLE_ENDIAN_ORDER, 0);
  b = patched(h4.bytes(), 1306, encode(std::int16_t{275}, LITTLE_ENDIAN_ORDER));
  b = patched(b, 1296, encode(std::int16_t{276}, LITTLE_ENDIAN_ORDER));
  h4.assign(b, 4, LITTLE_ENDIAN_ORDER);
  EXPECT_EQ(h4.rdbField275(), 275);
  EXPECT_EQ(h4.rdbField276(), 276);
  EXPECT_EQ(h4.multiPasses(), -1);
}

TEST(RdbHdrAccess, AbsentFieldsReadAbsentAndRefuseWrites) {
  GERdbHdr h = header(0, BIG_ENDIAN_ORDER);
  const std::string before = h.bytes();
  EXPECT_EQ(h.rhovl(), -1);
  EXPECT_EQ(h.rhovl(std::int16_t{3}), -1);
  EXPECT_EQ(h.zipFactor(), -1);
  EXPECT_EQ(h.zipFactor(std::int16_t{1}), -1);
  EXPECT_EQ(h.echoTime(), -1);
  EXPECT_EQ(h.extraScale(), -1.0f);
  EXPECT_EQ(h.extraScale(2.0f), -1);
  EXPECT_EQ(h.rdbField409(), std::vector<std::int16_t>{-1});
  EXPECT_EQ(h.rdbField409(std::vector<std::int16_t>(100, 1)), -1);
  EXPECT_EQ(h.bytes(), before);
}

TEST(RdbHdrAccess, UnboundSectionReportsEveryKindAbsent) {
  GERdbHdr h(UNSET, UNSET);
  EXPECT_EQ(h.getVersion(), UNSET);
  EXPECT_EQ(h.rhimsize(), -1);
  EXPECT_EQ(h.rhnslices(), 65535);
  EXPECT_EQ(h.rdbField41(), 4294967295u);
  EXPECT_EQ(h.passBytes(), 4294967295LL);
  EXPECT_EQ(h.rdbField44(), 4294967295LL);
  EXPECT_EQ(h.rdbField3(), NOT_DEFINED);
  EXPECT_EQ(h.trailingBytes(), NOT_DEFINED);
  EXPECT_EQ(h.rcvRange(), std::vector<std::int16_t>{-1});
  EXPECT_TRUE(h.rdbField399().empty());
  EXPECT_EQ(h.rdbField433(), -1.0f);
  EXPECT_EQ(h.rhimsize(std::int16_t{1}), -1);
  EXPECT_EQ(h.passBytes(std::uint32_t{1}), -1);
  EXPECT_EQ(h.passBytes(std::int64_t{1}), -1);
  EXPECT_EQ(h.trailingBytes(std::string("x")), -1);
  EXPECT_EQ(h.size(), 0);
}

TEST(RdbHdrAccess, TextsKeepEveryByteAndAreNeverReversed) {
  GERdbHdr h = header(8, BIG_ENDIAN_ORDER, 0);
  std::string text(256, '\0');
  text.replace(0, 7, std::string("ab\0cd\0e", 7));
  text[255] = 'z';
  ASSERT_EQ(h.rdbField135(text), 0);
  EXPECT_EQ(h.rdbField135(), text);
  EXPECT_EQ(h.bytes().substr(464, 256), text);

  ASSERT_EQ(h.rdbField3(std::string("Alice")), 0);
  ASSERT_EQ(h.rdbField3(std::string("Bob")), 0);
  EXPECT_EQ(h.rdbField3(), std::string("Bobce\0", 6));
  EXPECT_EQ(h.rdbField4().size(), 10u);
  EXPECT_EQ(h.rdbField5().size(), 8u);
  EXPECT_EQ(h.rdbField6().size(), 10u);
}

TEST(RdbHdrAccess, ArraysInBothByteOrders) {
  for (int order : kOrders) {
    GERdbHdr h = header(10, order);
    const std::vector<std::int16_t> range = {1, 8, -3, 4, 5, 6, 7, 32000};
    ASSERT_EQ(h.rcvRange(range), 0);
    EXPECT_EQ(h.rcvRange(), range);
    EXPECT_EQ(h.bytes().substr(200, 2), encode(std::int16_t{1}, order));
    EXPECT_EQ(h.bytes().substr(214, 2), encode(std::int16_t{32000}, order));

    std::vector<float> noise(16);
    for (int k = 0; k < 16; ++k) noise[k] = 0.5f + k;
    ASSERT_EQ(h.rcvNoiseStd(noise), 0);
    EXPECT_EQ(h.rcvNoiseStd(), noise);
    EXPECT_EQ(h.bytes().substr(792 + 4 * 15, 4), encode(15.5f, order));
    EXPECT_EQ(h.rdbField138().size(), 16u);

    const std::string before = h.bytes();
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.rcvRange(std::vector<std::int16_t>(7, 0)), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "GESubSec::writebuf: warning, sizes do not match!\n");
    EXPECT_EQ(h.bytes(), before);
  }
}

TEST(RdbHdrAccess, LateArraysExistWhereTheLayoutHasThem) {
  const std::set<int> with409 = {14, 22, 24, 26, 28}, with419 = {24, 26, 28}, with432 = {26, 28};
  for (int v : kRaw) {
    GERdbHdr h = header(v, LITTLE_ENDIAN_ORDER);
    EXPECT_EQ(h.rdbField409().size(), with409.count(v) ? 100u : 1u) << v;
    EXPECT_EQ(h.rdbField419().size(), with419.count(v) ? 64u : 1u) << v;
    EXPECT_EQ(h.rdbField432().size(), with432.count(v) ? 40u : 1u) << v;
    EXPECT_EQ(h.rdbField432(std::vector<float>(40, 1.0f)), with432.count(v) ? 0 : -1) << v;
  }
}

TEST(RdbHdrAccess, TrailingBytesRunToTheSectionEnd) {
  const std::map<int, int> tailSize = {{0, 1176}, {2, 756},  {4, 704},  {5, 600},   {8, 448},
                                       {10, 432}, {12, 366}, {14, 154}, {16, 1440}, {18, 1434},
                                       {22, 1224}, {24, 924}, {26, 752}};
  for (int v : kRaw) {
    GERdbHdr h = header(v, BIG_ENDIAN_ORDER);
    const std::string before = h.bytes();
    if (!tailSize.count(v)) {
      EXPECT_EQ(h.trailingBytes(), NOT_DEFINED) << v;
      EXPECT_EQ(h.trailingBytes(std::string("x")), -1) << v;
      EXPECT_EQ(h.bytes(), before) << v;
      continue;
    }
    const int n = tailSize.at(v), off = secLen(v) - n;
    EXPECT_EQ(h.trailingBytes(), before.substr(off)) << v;
    // Longer than the field: only up to the section's end; the size stays.
    ASSERT_EQ(h.trailingBytes(std::string(n + 50, 'x')), 0) << v;
    EXPECT_EQ(h.bytes(), before.substr(0, off) + std::string(n, 'x')) << v;
    ASSERT_EQ(h.trailingBytes(std::string("ab")), 0) << v;
    EXPECT_EQ(h.bytes(), before.substr(0, off) + "ab" + std::string(n - 2, 'x')) << v;
  }
}

// ---- record array -------------------------------------------------------------------

std::vector<RdbHdrRecord> sampleRecords() {
  std::vector<RdbHdrRecord> recs(4);
  for (int r = 0; r < 4; ++r) {
    RdbHdrRecord& x = recs[r];
    std::memset(&x, 0, sizeof x);
    std::snprintf(x.text128, sizeof x.text128, "record %d", r);
    std::snprintf(x.text32, sizeof x.text32, "coil%d", r);
    for (int k = 0; k < 3; ++k) x.ints[k] = -100000 * (r + 1) + k;
    for (int k = 0; k < 32; ++k) x.shorts[k] = static_cast<std::int16_t>(r * 1000 - k);
  }
  return recs;
}

TEST(RdbHdrRecords, RoundTripInBothByteOrders) {
  const std::vector<RdbHdrRecord> recs = sampleRecords();
  for (int v : {16, 28}) {
    for (int order : kOrders) {
      GERdbHdr h = header(v, order);
      const std::string before = h.bytes();
      ASSERT_EQ(h.rdbField399(recs), 0);
      const std::vector<RdbHdrRecord> back = h.rdbField399();
      ASSERT_EQ(back.size(), 4u);
      for (int r = 0; r < 4; ++r) EXPECT_EQ(std::memcmp(&back[r], &recs[r], sizeof(RdbHdrRecord)), 0) << r;
      // Record 1: texts as given, numbers each in the data's byte order.
      const int at = 1696 + 236;
      EXPECT_EQ(h.bytes().substr(at, 9), std::string("record 1\0", 9));
      EXPECT_EQ(h.bytes().substr(at + 160, 4), encode(recs[1].ints[0], order));
      EXPECT_EQ(h.bytes().substr(at + 172 + 2 * 31, 2), encode(recs[1].shorts[31], order));
      // Nothing outside the field changed.
      EXPECT_EQ(h.bytes().substr(0, 1696), before.substr(0, 1696));
      EXPECT_EQ(h.bytes().substr(1696 + 944), before.substr(1696 + 944));
    }
  }
}

TEST(RdbHdrRecords, WrongCountOrLayoutIsRefusedSilently) {
  std::vector<RdbHdrRecord> recs = sampleRecords();
  GERdbHdr h = header(18, LITTLE_ENDIAN_ORDER);
  const std::string before = h.bytes();
  testing::internal::CaptureStderr();
  EXPECT_EQ(h.rdbField399(std::vector<RdbHdrRecord>(recs.begin(), recs.begin() + 3)), -1);
  recs.push_back(recs[0]);
  EXPECT_EQ(h.rdbField399(recs), -1);
  EXPECT_EQ(h.rdbField399(std::vector<RdbHdrRecord>{}), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(h.bytes(), before);

  GERdbHdr narrow = header(14, LITTLE_ENDIAN_ORDER);
  EXPECT_TRUE(narrow.rdbField399().empty());
  EXPECT_EQ(narrow.rdbField399(sampleRecords()), -1);
}

// ---- one-element vector setters of 433 to 459 --------------------------------------

TEST(RdbHdrVectorSetters, WriteExactlyOneElementInTheNewestLayout) {
  for (int order : kOrders) {
    GERdbHdr h = header(28, order);
    std::string expect = h.bytes();
    ASSERT_EQ(h.rdbField433(std::vector<float>{1.5f}), 0);
    expect = patched(expect, 3344, encode(1.5f, order));
    ASSERT_EQ(h.rdbField436(std::vector<std::uint32_t>{0xFFFFFFFEu}), 0);
    expect = patched(expect, h.rdbField436Loc(28).offset, encode(std::uint32_t{0xFFFFFFFEu}, order));
    ASSERT_EQ(h.rdbField459(std::vector<std::int32_t>{-7}), 0);
    expect = patched(expect, 3448, encode(std::int32_t{-7}, order));
    EXPECT_EQ(h.bytes(), expect);
    EXPECT_EQ(h.rdbField433(), 1.5f);
    EXPECT_EQ(h.rdbField436(), 0xFFFFFFFEu);
    EXPECT_EQ(h.rdbField459(), -7);
  }
}

TEST(RdbHdrVectorSetters, WrongLengthWarnsAndOtherLayoutsRefuseQuietly) {
  GERdbHdr h = header(28, BIG_ENDIAN_ORDER);
  const std::string before = h.bytes();
  for (const std::vector<float>& vals : {std::vector<float>{1.0f, 2.0f}, std::vector<float>{}}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.rdbField433(vals), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "GESubSec::writebuf: warning, sizes do not match!\n");
  }
  EXPECT_EQ(h.bytes(), before);

  GERdbHdr older = header(26, BIG_ENDIAN_ORDER);
  const std::string olderBefore = older.bytes();
  testing::internal::CaptureStderr();
  EXPECT_EQ(older.rdbField433(std::vector<float>{1.0f}), -1);
  EXPECT_EQ(older.rdbField433(std::vector<float>{1.0f, 2.0f}), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(older.rdbField433(), -1.0f);
  EXPECT_EQ(older.bytes(), olderBefore);
}

// ---- fields 40, 42, 44: width by layout --------------------------------------------

struct WideField {
  const char* name;
  int narrowOff, wideOff;
  std::int64_t (GERdbHdr::*get)() const;
  int (GERdbHdr::*set32)(const std::uint32_t&);
  int (GERdbHdr::*set64)(const std::int64_t&);
  std::uint32_t (GERdbHdr::*alias)() const;
  int (GERdbHdr::*setAlias)(const std::uint32_t&);
};
const WideField kWide[] = {
    {"passBytes", 116, 1660, &GERdbHdr::passBytes, &GERdbHdr::passBytes, &GERdbHdr::passBytes,
     &GERdbHdr::rdbField41, &GERdbHdr::rdbField41},
    {"rdbField42", 120, 1668, &GERdbHdr::rdbField42, &GERdbHdr::rdbField42, &GERdbHdr::rdbField42,
     &GERdbHdr::rdbField43, &GERdbHdr::rdbField43},
    {"rdbField44", 124, 1676, &GERdbHdr::rdbField44, &GERdbHdr::rdbField44, &GERdbHdr::rdbField44,
     &GERdbHdr::rdbField45, &GERdbHdr::rdbField45},
};

TEST(RdbHdrWideFields, GetterReadsTheLayoutsWidth) {
  for (const WideField& f : kWide) {
    for (int order : kOrders) {
      GERdbHdr narrow = header(14, order);
      std::string b = patched(narrow.bytes(), f.narrowOff, encode(std::uint32_t{0x80000001u}, order));
      narrow.assign(b, 14, order);
      EXPECT_EQ((narrow.*f.get)(), 2147483649LL) << f.name;  // unsigned, not sign-extended

      GERdbHdr wide = header(16, order);
      b = patched(wide.bytes(), f.wideOff, encode(std::int64_t{-2}, order));
      wide.assign(b, 16, order);
      EXPECT_EQ((wide.*f.get)(), -2) << f.name;
      b = patched(b, f.wideOff, encode(std::int64_t{0x180000000LL}, order));
      wide.assign(b, 16, order);
      EXPECT_EQ((wide.*f.get)(), 0x180000000LL) << f.name;
    }
  }
}

// Both setters fit the value to the layout's width: the 32-bit one widens it
// with zeros on the 8-byte layouts, the 64-bit one writes four bytes on the
// 4-byte layouts when the value fits and refuses it otherwise. Neighbouring
// fields are never touched.
TEST(RdbHdrWideFields, SettersFitTheLayoutAndSpareTheNeighbours) {
  struct Case {
    int v;
    bool use64;
    std::int64_t val;
    int ret;
  };
  const Case cases[] = {
      {14, false, 0xDEADBEEFLL, 0}, {14, true, 4294967295LL, 0}, {14, true, 7, 0},
      {14, true, 0, 0},             {14, true, 4294967296LL, -1}, {14, true, -1, -1},
      {14, true, INT64_MIN, -1},    {16, false, 0xDEADBEEFLL, 0}, {16, false, 5, 0},
      {16, true, -5, 0},            {16, true, 0x123456789ALL, 0}, {28, false, 4294967295LL, 0},
  };
  for (const WideField& f : kWide) {
    for (int order : kOrders) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(f.name) + " code " + std::to_string(c.v) + " order " + std::to_string(order) +
                     " value " + std::to_string(c.val) + (c.use64 ? " (int64)" : " (uint32)"));
        GERdbHdr h = header(c.v, order);
        const std::string before = h.bytes();
        const int ret = c.use64 ? (h.*f.set64)(c.val) : (h.*f.set32)(static_cast<std::uint32_t>(c.val));
        ASSERT_EQ(ret, c.ret);
        if (c.ret != 0) {
          EXPECT_EQ(h.bytes(), before);
          continue;
        }
        const bool wide = c.v >= 16;
        const std::string written = wide ? encode(std::int64_t{c.val}, order)
                                         : encode(static_cast<std::uint32_t>(c.val), order);
        EXPECT_EQ(h.bytes(), patched(before, wide ? f.wideOff : f.narrowOff, written));
        EXPECT_EQ((h.*f.get)(), c.val);
      }
    }
  }
}

TEST(RdbHdrWideFields, NarrowLayoutsShareBytesWithTheirAliases) {
  for (const WideField& f : kWide) {
    GERdbHdr narrow = header(14, BIG_ENDIAN_ORDER);
    ASSERT_EQ((narrow.*f.setAlias)(4000000000u), 0);
    EXPECT_EQ((narrow.*f.get)(), 4000000000LL) << f.name;
    ASSERT_EQ((narrow.*f.set32)(17u), 0);
    EXPECT_EQ((narrow.*f.alias)(), 17u) << f.name;

    GERdbHdr wide = header(16, BIG_ENDIAN_ORDER, 0);
    ASSERT_EQ((wide.*f.setAlias)(4000000000u), 0);
    EXPECT_EQ((wide.*f.get)(), 0) << f.name;
    ASSERT_EQ((wide.*f.set32)(17u), 0);
    EXPECT_EQ((wide.*f.alias)(), 4000000000u) << f.name;
  }
}

// ---- a sample of every kind in every layout and byte order ----------------------------

// Offsets of a field in the raw versions, in kRaw order; -1 where the layout
// lacks the field.
using Offsets = std::array<int, 15>;

template <class T, class Get, class Set>
void sweepScalar(GERdbHdr& h, int order, int off, const T& val, Get get, Set set) {
  if (off < 0) {
    const std::string before = h.bytes();
    EXPECT_EQ(get(h), absentValue<T>());
    testing::internal::CaptureStderr();
    EXPECT_EQ(set(h, val), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(h.bytes(), before);
    return;
  }
  testbytes::roundTrip<T>(h, order, off, val, get, set);
}

template <class T, class Get, class Set>
void sweepArray(GERdbHdr& h, int order, int off, const std::vector<T>& vals, Get get, Set set) {
  const std::string before = h.bytes();
  if (off < 0) {
    EXPECT_EQ(get(h), std::vector<T>{absentValue<T>()});
    testing::internal::CaptureStderr();
    EXPECT_EQ(set(h, vals), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(h.bytes(), before);
    return;
  }
  ASSERT_EQ(set(h, vals), 0);
  std::string want;
  for (const T& x : vals) want += encode(x, order);
  EXPECT_EQ(h.bytes().substr(off, want.size()), want);
  testbytes::expectOnlyChanged(before, h.bytes(), off, static_cast<int>(want.size()));
  EXPECT_EQ(get(h), vals);
}

template <class T>
std::vector<T> ramp(int n, T first, T step) {
  std::vector<T> v(n);
  for (int k = 0; k < n; ++k) v[k] = static_cast<T>(first + step * static_cast<T>(k));
  return v;
}

struct KindSample {
  const char* name;
  Offsets off;
  void (*check)(GERdbHdr& h, int order, int off);
};

const KindSample kSamples[] = {
    {"rdbField2 int16",
     {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::int16_t>(
           h, o, off, -12345, [](const GERdbHdr& s) { return s.rdbField2(); },
           [](GERdbHdr& s, std::int16_t x) { return s.rdbField2(x); });
     }},
    {"rhnslices uint16",
     {68, 68, 68, 68, 68, 68, 68, 68, 68, 68, 68, 68, 68, 68, 68},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::uint16_t>(
           h, o, off, 65000, [](const GERdbHdr& s) { return s.rhnslices(); },
           [](GERdbHdr& s, std::uint16_t x) { return s.rhnslices(x); });
     }},
    {"imagingFrequency uint32",
     {424, 424, 424, 424, 424, 424, 424, 424, 424, 424, 424, 424, 424, 424, 424},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::uint32_t>(
           h, o, off, 0xF1234567u, [](const GERdbHdr& s) { return s.imagingFrequency(); },
           [](GERdbHdr& s, std::uint32_t x) { return s.imagingFrequency(x); });
     }},
    {"rhovl int16",
     {-1, 872, 872, 872, 872, 872, 872, 872, 872, 872, 872, 872, 872, 872, 872},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::int16_t>(
           h, o, off, -2, [](const GERdbHdr& s) { return s.rhovl(); },
           [](GERdbHdr& s, std::int16_t x) { return s.rhovl(x); });
     }},
    {"rdbField187 uint32",
     {-1, 988, 988, 988, 988, 988, 988, 988, 988, 988, 988, 988, 988, 988, 988},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::uint32_t>(
           h, o, off, 0x80000000u, [](const GERdbHdr& s) { return s.rdbField187(); },
           [](GERdbHdr& s, std::uint32_t x) { return s.rdbField187(x); });
     }},
    {"echoTime int32",
     {-1, 1208, 1212, 1212, 1212, 1212, 1212, 1212, 1212, 1212, 1212, 1212, 1212, 1212, 1212},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::int32_t>(
           h, o, off, -123456789, [](const GERdbHdr& s) { return s.echoTime(); },
           [](GERdbHdr& s, std::int32_t x) { return s.echoTime(x); });
     }},
    {"rdbField275 int16",
     {-1, -1, 1306, 1298, 1298, 1298, 1298, 1298, 1298, 1298, 1298, 1298, 1298, 1298, 1298},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::int16_t>(
           h, o, off, 275, [](const GERdbHdr& s) { return s.rdbField275(); },
           [](GERdbHdr& s, std::int16_t x) { return s.rdbField275(x); });
     }},
    {"rdbField285 uint32",
     {-1, -1, 1320, 1324, 1324, 1324, 1324, 1324, 1324, 1324, 1324, 1324, 1324, 1324, 1324},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::uint32_t>(
           h, o, off, 4000000000u, [](const GERdbHdr& s) { return s.rdbField285(); },
           [](GERdbHdr& s, std::uint32_t x) { return s.rdbField285(x); });
     }},
    {"rdbField307 float",
     {-1, -1, -1, 1392, 1392, 1392, 1392, 1392, 1392, 1392, 1392, 1392, 1392, 1392, 1392},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<float>(
           h, o, off, -3.25f, [](const GERdbHdr& s) { return s.rdbField307(); },
           [](GERdbHdr& s, float x) { return s.rdbField307(x); });
     }},
    {"rdbField377 uint16",
     {-1, -1, -1, -1, -1, 1606, 1606, 1606, 1606, 1606, 1606, 1606, 1606, 1606, 1606},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::uint16_t>(
           h, o, off, 40000, [](const GERdbHdr& s) { return s.rdbField377(); },
           [](GERdbHdr& s, std::uint16_t x) { return s.rdbField377(x); });
     }},
    {"rdbField402 int32",
     {-1, -1, -1, -1, -1, -1, 1672, 1672, 2648, 2648, 2648, 2648, 2648, 2648, 2648},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::int32_t>(
           h, o, off, -402, [](const GERdbHdr& s) { return s.rdbField402(); },
           [](GERdbHdr& s, std::int32_t x) { return s.rdbField402(x); });
     }},
    {"extraScale float",
     {-1, -1, -1, -1, -1, -1, 1676, 1676, 2652, 2652, 2652, 2652, 2652, 2652, 2652},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<float>(
           h, o, off, 1.5f, [](const GERdbHdr& s) { return s.extraScale(); },
           [](GERdbHdr& s, float x) { return s.extraScale(x); });
     }},
    {"rdbField405 int16",
     {-1, -1, -1, -1, -1, -1, 1680, 1680, -1, 2660, 2660, 2660, 2660, 2660, 2660},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::int16_t>(
           h, o, off, -405, [](const GERdbHdr& s) { return s.rdbField405(); },
           [](GERdbHdr& s, std::int16_t x) { return s.rdbField405(x); });
     }},
    {"rdbField420 int16",
     {-1, -1, -1, -1, -1, -1, -1, 1892, -1, -1, -1, -1, 3152, 3152, 3152},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::int16_t>(
           h, o, off, 420, [](const GERdbHdr& s) { return s.rdbField420(); },
           [](GERdbHdr& s, std::int16_t x) { return s.rdbField420(x); });
     }},
    {"rdbField428 int16",
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3170},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::int16_t>(
           h, o, off, -428, [](const GERdbHdr& s) { return s.rdbField428(); },
           [](GERdbHdr& s, std::int16_t x) { return s.rdbField428(x); });
     }},
    {"rdbField436 uint32, one-element vector setter",
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3356},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::uint32_t>(
           h, o, off, 0xFEDCBA98u, [](const GERdbHdr& s) { return s.rdbField436(); },
           [](GERdbHdr& s, std::uint32_t x) { return s.rdbField436(std::vector<std::uint32_t>{x}); });
     }},
    {"rdbField459 int32, one-element vector setter",
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3448},
     [](GERdbHdr& h, int o, int off) {
       sweepScalar<std::int32_t>(
           h, o, off, -459, [](const GERdbHdr& s) { return s.rdbField459(); },
           [](GERdbHdr& s, std::int32_t x) { return s.rdbField459(std::vector<std::int32_t>{x}); });
     }},
    {"rcvRange 8 int16",
     {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200},
     [](GERdbHdr& h, int o, int off) {
       sweepArray<std::int16_t>(
           h, o, off, ramp<std::int16_t>(8, -4, 1), [](const GERdbHdr& s) { return s.rcvRange(); },
           [](GERdbHdr& s, const std::vector<std::int16_t>& x) { return s.rcvRange(x); });
     }},
    {"rdbField409 100 int16",
     {-1, -1, -1, -1, -1, -1, -1, 1688, -1, -1, -1, 2668, 2668, 2668, 2668},
     [](GERdbHdr& h, int o, int off) {
       sweepArray<std::int16_t>(
           h, o, off, ramp<std::int16_t>(100, -50, 3), [](const GERdbHdr& s) { return s.rdbField409(); },
           [](GERdbHdr& s, const std::vector<std::int16_t>& x) { return s.rdbField409(x); });
     }},
    {"rdbField419 64 float",
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2896, 2896, 2896},
     [](GERdbHdr& h, int o, int off) {
       sweepArray<float>(
           h, o, off, ramp<float>(64, -8.0f, 0.25f), [](const GERdbHdr& s) { return s.rdbField419(); },
           [](GERdbHdr& s, const std::vector<float>& x) { return s.rdbField419(x); });
     }},
    {"rdbField432 40 float",
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3184, 3184},
     [](GERdbHdr& h, int o, int off) {
       sweepArray<float>(
           h, o, off, ramp<float>(40, 1.0f, 0.5f), [](const GERdbHdr& s) { return s.rdbField432(); },
           [](GERdbHdr& s, const std::vector<float>& x) { return s.rdbField432(x); });
     }},
    {"rdbField135 text of 256 bytes",
     {464, 464, 464, 464, 464, 464, 464, 464, 464, 464, 464, 464, 464, 464, 464},
     [](GERdbHdr& h, int, int off) {
       const std::string before = h.bytes();
       EXPECT_EQ(h.rdbField135(), before.substr(off, 256));
       const std::string text = std::string("x\0y", 3) + std::string(253, '\0');
       ASSERT_EQ(h.rdbField135(text), 0);
       EXPECT_EQ(h.bytes(), patched(before, off, text));
       EXPECT_EQ(h.rdbField135(), text);
     }},
    {"passBytes 4 or 8 bytes by layout",
     {116, 116, 116, 116, 116, 116, 116, 116, 1660, 1660, 1660, 1660, 1660, 1660, 1660},
     [](GERdbHdr& h, int o, int off) {
       const std::string before = h.bytes();
       ASSERT_EQ(h.passBytes(std::uint32_t{0xC0000001u}), 0);
       const std::string want = off == 1660 ? encode(std::int64_t{0xC0000001LL}, o)
                                            : encode(std::uint32_t{0xC0000001u}, o);
       EXPECT_EQ(h.bytes(), patched(before, off, want));
       EXPECT_EQ(h.passBytes(), 0xC0000001LL);
     }},
};

TEST(RdbHdrEveryLayout, SampleOfEveryKindInBothByteOrders) {
  for (int k = 0; k < 15; ++k) {
    for (int order : kOrders) {
      for (const KindSample& s : kSamples) {
        SCOPED_TRACE(testing::Message() << s.name << ", code " << kRaw[k] << ", order " << order);
        GERdbHdr h(testbytes::pattern(secLen(kRaw[k])), kRaw[k], order);
        s.check(h, order, s.off[k]);
      }
    }
  }
}

// The record array is present from code 16 on and absent before.
TEST(RdbHdrEveryLayout, RecordArrayInEveryLayout) {
  const std::vector<RdbHdrRecord> recs = sampleRecords();
  for (int v : kRaw) {
    for (int order : kOrders) {
      SCOPED_TRACE(testing::Message() << "code " << v << ", order " << order);
      GERdbHdr h(testbytes::pattern(secLen(v)), v, order);
      const std::string before = h.bytes();
      if (v < 16) {
        EXPECT_TRUE(h.rdbField399().empty());
        EXPECT_EQ(h.rdbField399(recs), -1);
        EXPECT_EQ(h.bytes(), before);
        continue;
      }
      ASSERT_EQ(h.rdbField399(recs), 0);
      const int last = 1696 + 3 * 236;
      EXPECT_EQ(h.bytes().substr(last, 9), std::string("record 3\0", 9));
      EXPECT_EQ(h.bytes().substr(last + 164, 4), encode(recs[3].ints[1], order));
      EXPECT_EQ(h.bytes().substr(last + 172, 2), encode(recs[3].shorts[0], order));
      testbytes::expectOnlyChanged(before, h.bytes(), 1696, 944);
      const std::vector<RdbHdrRecord> back = h.rdbField399();
      ASSERT_EQ(back.size(), 4u);
      for (int r = 0; r < 4; ++r) EXPECT_EQ(std::memcmp(&back[r], &recs[r], sizeof(RdbHdrRecord)), 0) << r;
    }
  }
}

// ---- construction ------------------------------------------------------------------------

TEST(RdbHdrDeathTest, WrongLengthEndsTheProcess) {
  EXPECT_EXIT(GERdbHdr(std::string(100, '\0'), 14, 1), testing::ExitedWithCode(1),
              "GERdbHdr\\(GESubSec\\)::assign: Passed string has length 100 expected 2048\n"
              "GERdbHdr::assign: Can't init, leaving...\n");
}

}  // namespace
