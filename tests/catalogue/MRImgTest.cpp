// The MR image section: its field table in every layout, the field-order
// list, the descriptors for codes of other sections, typed access of every
// field kind in both byte orders, the width-changing integer fields and
// conversion between layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "GEMRImgData.h"
#include "SectionBytes.h"
#include "TableInvariants.h"

namespace {

using testbytes::encode;
using testbytes::expectOnlyChanged;
using testbytes::pattern;

const int kImgVers[] = {1, 3, 6, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};
const int kRawVers[] = {0, 2, 4, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};

int sectionSize(int v) { return *subSecSize(SEC_MRIMG, v); }

// A section of version v holding patterned bytes.
std::unique_ptr<GEMRImgData> section(int v, int order) {
  return std::make_unique<GEMRImgData>(pattern(sectionSize(v)), v, order);
}

std::set<int> imgFrom(int first) {
  std::set<int> s;
  for (int v : kImgVers)
    if (v >= first) s.insert(v);
  return s;
}

std::set<int> unite(std::set<int> a, const std::set<int>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Width of imageNumber and prescribedFromImage by version.
int varIntWidth(int v) { return (v < 12 || v == 17) ? 2 : 4; }

// ---- the table ---------------------------------------------------------------

TEST(MRImgTable, EveryFieldInsideItsSectionWithoutOverlap) {
  const auto gaps = checkTable({SEC_MRIMG, GEMRImgData::catalogue(), GEMRImgData::catalogueNames(), {}});
  const auto hasGap = [&](int v, int first, int last) {
    const auto it = gaps.find(v);
    if (it == gaps.end()) return false;
    for (const auto& g : it->second)
      if (g.first == first && g.second == last) return true;
    return false;
  };
  EXPECT_TRUE(hasGap(11, 0, 63));
  EXPECT_TRUE(hasGap(13, 0, 63));
  for (int v : imgFrom(17)) EXPECT_TRUE(hasGap(v, 48, 303)) << v;
  // The field that runs to the section end leaves no gap at the end.
  for (const auto& [v, list] : gaps) EXPECT_LT(list.back().second, sectionSize(v) - 1) << v;
}

TEST(MRImgTable, SpotLocationsPerLayoutGroup) {
  checkSpots({
      {"sliceThickness", &GEMRImgData::sliceThicknessLoc, 1, {26, 4}},
      {"imageNumber", &GEMRImgData::imageNumberLoc, 1, {12, 2}},
      {"pulseSequenceName", &GEMRImgData::pulseSequenceNameLoc, 1, {308, 33}},
      {"acqReconChecksum", &GEMRImgData::acqReconChecksumLoc, 1, {540, 4}},
      {"imagePos297", &GEMRImgData::imagePos297Loc, 1, {1022, 0}},
      {"contrastRoute", &GEMRImgData::contrastRouteLoc, 3, {108, 2}},
      {"windowValue", &GEMRImgData::windowValueLoc, 3, {672, 2}},
      {"imageUid", &GEMRImgData::imageUidLoc, 3, {768, 32}},
      {"imagePos297", &GEMRImgData::imagePos297Loc, 3, {1044, 0}},
      {"imagePos253", &GEMRImgData::imagePos253Loc, 6, {1044, 4}},
      {"passDelay", &GEMRImgData::passDelayLoc, 7, {1048, 4}},
      {"imagePos297", &GEMRImgData::imagePos297Loc, 7, {1052, 484}},
      {"dfov", &GEMRImgData::dfovLoc, 9, {0, 4}},
      {"sarValues", &GEMRImgData::sarValuesLoc, 9, {328, 16}},
      {"imagePos273", &GEMRImgData::imagePos273Loc, 9, {1275, 64}},
      {"imagePos297", &GEMRImgData::imagePos297Loc, 9, {1371, 165}},
      {"imageNumber", &GEMRImgData::imageNumberLoc, 11, {1038, 2}},
      {"monitorSar", &GEMRImgData::monitorSarLoc, 11, {1090, 2}},
      {"temporalPosition", &GEMRImgData::temporalPositionLoc, 11, {1198, 2}},
      {"imagePos297", &GEMRImgData::imagePos297Loc, 11, {1838, 210}},
      {"imageNumber", &GEMRImgData::imageNumberLoc, 13, {892, 4}},
      {"prescribedFromImage", &GEMRImgData::prescribedFromImageLoc, 13, {896, 4}},
      {"imagePos62", &GEMRImgData::imagePos62Loc, 13, {1086, 2}},
      {"contrastRoute", &GEMRImgData::contrastRouteLoc, 13, {1038, 2}},
      {"imagePos00", &GEMRImgData::imagePos00Loc, 15, {0, 48}},
      {"imageNumber", &GEMRImgData::imageNumberLoc, 15, {940, 4}},
      {"imagePos290", &GEMRImgData::imagePos290Loc, 15, {1254, 2}},
      {"imagePos292", &GEMRImgData::imagePos292Loc, 15, {1256, 2}},
      {"imagePos297", &GEMRImgData::imagePos297Loc, 15, {1886, 162}},
      {"imageNumber", &GEMRImgData::imageNumberLoc, 17, {1386, 2}},
      {"prescribedFromImage", &GEMRImgData::prescribedFromImageLoc, 17, {1392, 2}},
      {"imagePos297", &GEMRImgData::imagePos297Loc, 17, {2198, 250}},
      {"imageNumber", &GEMRImgData::imageNumberLoc, 19, {1236, 4}},
      {"imagePos282", &GEMRImgData::imagePos282Loc, 19, {1550, 2}},
      {"contrastRoute", &GEMRImgData::contrastRouteLoc, 19, {1386, 2}},
      {"imagePos285", &GEMRImgData::imagePos285Loc, 21, {1244, 4}},
      {"imagePos286", &GEMRImgData::imagePos286Loc, 21, {1248, 4}},
      {"imagePos290", &GEMRImgData::imagePos290Loc, 23, {1552, 2}},
      {"imagePos291", &GEMRImgData::imagePos291Loc, 25, {1554, 2}},
      {"imagePos293", &GEMRImgData::imagePos293Loc, 27, {756, 4}},
      {"imagePos298", &GEMRImgData::imagePos298Loc, 29, {772, 4}},
      {"imagePos302", &GEMRImgData::imagePos302Loc, 29, {1264, 4}},
      {"imagePos309", &GEMRImgData::imagePos309Loc, 29, {1560, 2}},
      {"imagePos297", &GEMRImgData::imagePos297Loc, 29, {2198, 250}},
  });
}

TEST(MRImgTable, FieldsPresentOnlyInSomeLayouts) {
  struct Presence {
    const char* name;
    FieldLocFn f;
    std::set<int> versions;
  };
  const Presence rows[] = {
      {"imagePos00", &GEMRImgData::imagePos00Loc, imgFrom(15)},
      {"monitorSar", &GEMRImgData::monitorSarLoc, {1, 3, 6, 7, 9, 11}},
      {"imagePos62", &GEMRImgData::imagePos62Loc, {13, 15}},
      {"centerFrequencyMethod", &GEMRImgData::centerFrequencyMethodLoc, {1, 3, 6, 7}},
      {"acqReconChecksum", &GEMRImgData::acqReconChecksumLoc, {1, 3, 6, 7, 9, 11, 13, 15}},
      {"imagePos253", &GEMRImgData::imagePos253Loc, imgFrom(6)},
      {"passDelay", &GEMRImgData::passDelayLoc, imgFrom(6)},
      {"imagePos255", &GEMRImgData::imagePos255Loc, imgFrom(9)},
      {"sarValues", &GEMRImgData::sarValuesLoc, imgFrom(9)},
      {"imagePos272", &GEMRImgData::imagePos272Loc, imgFrom(9)},
      {"imagePos273", &GEMRImgData::imagePos273Loc, {9}},
      {"imagePos274", &GEMRImgData::imagePos274Loc, imgFrom(11)},
      {"imagePos280", &GEMRImgData::imagePos280Loc, imgFrom(11)},
      {"imagePos283", &GEMRImgData::imagePos283Loc, imgFrom(11)},
      {"pulseSequenceName2", &GEMRImgData::pulseSequenceName2Loc, imgFrom(11)},
      {"inStackPosition", &GEMRImgData::inStackPositionLoc, imgFrom(13)},
      {"imagePos282", &GEMRImgData::imagePos282Loc, imgFrom(19)},
      {"imagePos285", &GEMRImgData::imagePos285Loc, imgFrom(21)},
      {"imagePos289", &GEMRImgData::imagePos289Loc, imgFrom(21)},
      {"imagePos290", &GEMRImgData::imagePos290Loc, unite({15}, imgFrom(23))},
      {"imagePos292", &GEMRImgData::imagePos292Loc, unite({15}, imgFrom(25))},
      {"imagePos291", &GEMRImgData::imagePos291Loc, imgFrom(25)},
      {"imagePos293", &GEMRImgData::imagePos293Loc, imgFrom(25)},
      {"imagePos296", &GEMRImgData::imagePos296Loc, imgFrom(25)},
      {"imagePos298", &GEMRImgData::imagePos298Loc, {29}},
      {"imagePos309", &GEMRImgData::imagePos309Loc, {29}},
  };
  for (const Presence& p : rows)
    for (int v : kImgVers) EXPECT_EQ(p.f(v).present(), p.versions.count(v) == 1) << p.name << " v" << v;

  // Positions 152 to 252 and the field running to the end exist everywhere.
  const FieldList& list = GEMRImgData::fieldList();
  for (int pos = 152; pos <= 297; pos = pos == 252 ? 297 : pos + 1)
    for (int v : kImgVers) EXPECT_TRUE(list[pos].loc(v).present()) << pos << " v" << v;
}

// ---- field-order list ------------------------------------------------------

TEST(MRImgFieldList, EveryDescriptorOnceInTableOrder) {
  const FieldList& list = GEMRImgData::fieldList();
  const FieldList table = GEMRImgData::catalogue();
  const std::vector<std::string> names = GEMRImgData::catalogueNames();
  ASSERT_EQ(list.size(), 310u);
  ASSERT_EQ(table.size(), 310u);
  ASSERT_EQ(names.size(), 310u);
  std::set<FieldLocFn> fns;
  std::set<std::string> uniqueNames(names.begin(), names.end());
  for (std::size_t k = 0; k < list.size(); ++k) {
    EXPECT_EQ(list[k].loc, table[k].loc) << k;
    EXPECT_EQ(list[k].kind, table[k].kind) << k;
    fns.insert(list[k].loc);
  }
  EXPECT_EQ(fns.size(), 310u);
  EXPECT_EQ(uniqueNames.size(), 310u);

  struct At {
    std::size_t pos;
    const char* name;
    FieldLocFn f;
  };
  const At at[] = {
      {0, "imagePos00", &GEMRImgData::imagePos00Loc},
      {6, "imageNumber", &GEMRImgData::imageNumberLoc},
      {24, "prescribedFromImage", &GEMRImgData::prescribedFromImageLoc},
      {62, "imagePos62", &GEMRImgData::imagePos62Loc},
      {134, "acqReconChecksum", &GEMRImgData::acqReconChecksumLoc},
      {151, "prescanType", &GEMRImgData::prescanTypeLoc},
      {152, "prescanStatus", &GEMRImgData::prescanStatusLoc},
      {254, "passDelay", &GEMRImgData::passDelayLoc},
      {286, "imagePos286", &GEMRImgData::imagePos286Loc},
      {297, "imagePos297", &GEMRImgData::imagePos297Loc},
      {298, "imagePos298", &GEMRImgData::imagePos298Loc},
      {309, "imagePos309", &GEMRImgData::imagePos309Loc},
  };
  for (const At& a : at) {
    EXPECT_EQ(names[a.pos], a.name);
    EXPECT_EQ(list[a.pos].loc, a.f) << a.name;
  }

  // Only the two width-changing integers convert by value.
  for (std::size_t k = 0; k < list.size(); ++k)
    EXPECT_EQ(list[k].kind == FieldListEntry::IntByValue, k == 6 || k == 24) << names[k];
}

TEST(MRImgFieldList, OldestLayoutsAscendAlongTheList) {
  for (int v : {1, 3}) {
    int prev = -1;
    for (const FieldListEntry& e : GEMRImgData::fieldList()) {
      const FieldLoc loc = e.loc(v);
      if (!loc.present()) continue;
      EXPECT_GT(loc.offset, prev) << "v" << v;
      prev = loc.offset;
    }
  }
}

TEST(MRImgFieldList, AssignAttachesTheList) {
  GEMRImgData s(pattern(1022), 1, 1);
  EXPECT_EQ(s.GESubSec::fieldList(), &GEMRImgData::fieldList());
  GEMRImgData unbound(29, 1);
  EXPECT_EQ(unbound.GESubSec::fieldList(), nullptr);
}

// ---- descriptors for codes outside the image versions --------------------------

TEST(MRImgDescriptors, UnsetAndRawCodes) {
  const FieldList& list = GEMRImgData::fieldList();
  const std::vector<std::string> names = GEMRImgData::catalogueNames();
  for (std::size_t pos = 0; pos < list.size(); ++pos) {
    EXPECT_EQ(list[pos].loc(UNSET), UNSET_LOC) << names[pos];
    if (pos == 297) continue;  // no section size for a raw code
    // Positions added late appear only above a threshold code.
    int above = -1;
    if (pos == 290) above = 22;
    if (pos >= 291 && pos <= 296) above = 24;
    if (pos >= 298) above = 28;
    for (int raw : kRawVers) {
      const FieldLoc loc = list[pos].loc(raw);
      if (raw > above)
        EXPECT_EQ(loc, list[pos].loc(29)) << names[pos] << " raw " << raw;
      else
        EXPECT_FALSE(loc.present()) << names[pos] << " raw " << raw;
    }
  }
  EXPECT_EQ(GEMRImgData::imagePos00Loc(10), FieldLoc(0, 48));
  EXPECT_EQ(GEMRImgData::imagePos290Loc(24), FieldLoc(1552, 2));
  EXPECT_FALSE(GEMRImgData::imagePos298Loc(28).present());
}

TEST(MRImgDescriptors, AbsentCellsKeepTheirSize) {
  EXPECT_EQ(GEMRImgData::acqReconChecksumLoc(17), FieldLoc(UNSET, UNSET));
  EXPECT_EQ(GEMRImgData::monitorSarLoc(13), FieldLoc(UNSET, 2));
  EXPECT_EQ(GEMRImgData::imagePos273Loc(11), FieldLoc(UNSET, 64));
  EXPECT_EQ(GEMRImgData::imagePos00Loc(1), FieldLoc(UNSET, 48));
}

// ---- typed access in both byte orders ------------------------------------------

class MRImgOrder : public ::testing::TestWithParam<int> {
 protected:
  int order() const { return GetParam(); }
};

#define MR_ROUND_TRIP(T, field, v, off, val)                                            \
  do {                                                                                  \
    SCOPED_TRACE(#field);                                                               \
    auto s = section(v, order());                                                       \
    testbytes::roundTrip<T>(                                                            \
        *s, order(), off, val, [](const GEMRImgData& g) { return g.field(); },           \
        [](GEMRImgData& g, const T& x) { return g.field(x); });                          \
  } while (0)

TEST_P(MRImgOrder, ScalarsOfEveryType) {
  MR_ROUND_TRIP(std::int16_t, seriesNumber, 9, 676, std::int16_t(-2));
  MR_ROUND_TRIP(std::uint16_t, windowValue, 3, 672, std::uint16_t(65000));
  MR_ROUND_TRIP(std::int32_t, repetitionTime, 1, 194, std::int32_t(-123456));  // unaligned
  MR_ROUND_TRIP(std::uint32_t, userUsageTag, 29, 892, std::uint32_t(0xDEADBEEFu));
  MR_ROUND_TRIP(float, sliceThickness, 17, 316, 2.5f);
  MR_ROUND_TRIP(float, imagePos293, 25, 756, -0.125f);
  MR_ROUND_TRIP(std::int16_t, imagePos309, 29, 1560, std::int16_t(321));
  MR_ROUND_TRIP(UInt32Alt, acqReconChecksum, 15, 696, UInt32Alt{0x01020304u});
}

TEST_P(MRImgOrder, ChecksumTakesBothUnsignedTypes) {
  auto s = section(3, order());
  const std::string before = s->bytes();
  EXPECT_EQ(s->acqReconChecksum(std::uint32_t(0xA1B2C3D4u)), 0);
  EXPECT_EQ(s->bytes().substr(560, 4), encode(std::uint32_t(0xA1B2C3D4u), order()));
  expectOnlyChanged(before, s->bytes(), 560, 4);
  EXPECT_EQ(s->acqReconChecksum(), UInt32Alt{0xA1B2C3D4u});
  EXPECT_EQ(s->acqReconChecksum(UInt32Alt{5}), 0);
  EXPECT_EQ(s->acqReconChecksum(), UInt32Alt{5});
}

TEST_P(MRImgOrder, ArraysPerElement) {
  {
    auto s = section(15, order());
    const std::vector<double> d{1.5, -2.0, 3.25, 1e300, -0.0, 42.0};
    const std::string before = s->bytes();
    EXPECT_EQ(s->imagePos00(d), 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s->bytes().substr(8 * k, 8), encode(d[k], order())) << k;
    expectOnlyChanged(before, s->bytes(), 0, 48);
    EXPECT_EQ(s->imagePos00(), d);
  }
  {
    auto s = section(9, order());
    const std::vector<float> f{0.5f, 1.0f, -3.0f, 1e-3f};
    const std::string before = s->bytes();
    EXPECT_EQ(s->sarValues(f), 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s->bytes().substr(328 + 4 * k, 4), encode(f[k], order())) << k;
    expectOnlyChanged(before, s->bytes(), 328, 16);
    EXPECT_EQ(s->sarValues(), f);
    const std::vector<float> two{7.0f, 8.0f};
    EXPECT_EQ(s->imagePos265(two), 0);
    EXPECT_EQ(s->imagePos265(), two);
    EXPECT_EQ(s->bytes().substr(368, 4), encode(7.0f, order()));
  }
}

TEST_P(MRImgOrder, TextsAreNeverReversed) {
  auto s = section(29, order());
  const std::string before = s->bytes();
  EXPECT_EQ(s->receiveCoilName("abcd"), 0);
  EXPECT_EQ(s->bytes().substr(1749, 4), "abcd");
  expectOnlyChanged(before, s->bytes(), 1749, 4);
  EXPECT_EQ(s->receiveCoilName(), "abcd" + before.substr(1753, 13));
}

TEST_P(MRImgOrder, WidthChangingFieldsReadTheLayoutsWidth) {
  for (int v : kImgVers) {
    auto s = section(v, order());
    std::string bytes = s->bytes();
    const int w = varIntWidth(v);
    const int offN = GEMRImgData::imageNumberLoc(v).offset;
    const int offP = GEMRImgData::prescribedFromImageLoc(v).offset;
    EXPECT_EQ(GEMRImgData::imageNumberLoc(v).size, w) << v;
    EXPECT_EQ(GEMRImgData::prescribedFromImageLoc(v).size, w) << v;
    if (w == 2) {
      testbytes::put(bytes, offN, std::int16_t(-2), order());
      testbytes::put(bytes, offP, std::int16_t(0x1234), order());
    } else {
      testbytes::put(bytes, offN, std::int32_t(-70000), order());
      testbytes::put(bytes, offP, std::int32_t(0x12345678), order());
    }
    GEMRImgData t(bytes, v, order());
    EXPECT_EQ(t.imageNumber(), w == 2 ? -2 : -70000) << v;
    EXPECT_EQ(t.prescribedFromImage(), w == 2 ? 0x1234 : 0x12345678) << v;
    static_assert(std::is_same_v<decltype(t.imageNumber()), std::int32_t>);
  }
  // A stored 0xFFFF in a 2-byte layout reads -1, like an absent field.
  auto s = section(17, order());
  std::string bytes = s->bytes();
  bytes[1386] = bytes[1387] = '\xFF';
  EXPECT_EQ(GEMRImgData(bytes, 17, order()).imageNumber(), -1);
}

TEST_P(MRImgOrder, WidthChangingSettersWriteExactlyTheFieldsWidth) {
  using Setter = int (*)(GEMRImgData&, std::int32_t, bool);
  struct Field {
    const char* name;
    FieldLocFn f;
    Setter set;
    std::int32_t (*get)(const GEMRImgData&);
  };
  const Field fields[] = {
      {"imageNumber", &GEMRImgData::imageNumberLoc,
       [](GEMRImgData& s, std::int32_t x, bool narrow) {
         return narrow ? s.imageNumber(static_cast<std::int16_t>(x)) : s.imageNumber(x);
       },
       [](const GEMRImgData& s) { return s.imageNumber(); }},
      {"prescribedFromImage", &GEMRImgData::prescribedFromImageLoc,
       [](GEMRImgData& s, std::int32_t x, bool narrow) {
         return narrow ? s.prescribedFromImage(static_cast<std::int16_t>(x)) : s.prescribedFromImage(x);
       },
       [](const GEMRImgData& s) { return s.prescribedFromImage(); }},
  };
  struct Value {
    std::int32_t x;
    bool narrow;  // through the 16-bit setter
  };
  const Value values[] = {{-1, true}, {7, true}, {-32768, true}, {-1, false}, {7, false}, {40000, false}, {-70000, false}};
  for (const Field& fd : fields) {
    for (int v : {1, 9, 13, 17, 19, 29}) {
      for (const Value& val : values) {
        SCOPED_TRACE(testing::Message() << fd.name << " v" << v << " value " << val.x << (val.narrow ? " (16)" : " (32)"));
        auto s = section(v, order());
        const std::string before = s->bytes();
        const int off = fd.f(v).offset;
        const int w = varIntWidth(v);
        EXPECT_EQ(fd.set(*s, val.x, val.narrow), 0);
        const std::int32_t expect = w == 2 ? static_cast<std::int16_t>(val.x) : val.x;
        if (w == 2)
          EXPECT_EQ(s->bytes().substr(off, 2), encode(static_cast<std::int16_t>(val.x), order()));
        else
          EXPECT_EQ(s->bytes().substr(off, 4), encode(expect, order()));
        expectOnlyChanged(before, s->bytes(), off, w);
        EXPECT_EQ(fd.get(*s), expect);
      }
    }
  }
}

TEST_P(MRImgOrder, ConversionCarriesWidthChangingFieldsByValue) {
  struct Conv {
    int from, to;
  };
  const Conv convs[] = {{13, 1}, {1, 13}, {3, 15}, {15, 3}, {17, 19}, {19, 17}, {11, 13}, {29, 9}};
  for (const Conv& c : convs) {
    for (std::int32_t x : {-1, 7, 40000, -70000}) {
      SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " value " << x);
      auto s = section(c.from, order());
      ASSERT_EQ(s->imageNumber(x), 0);
      ASSERT_EQ(s->prescribedFromImage(-x), 0);
      const std::int32_t srcN = s->imageNumber();
      const std::int32_t srcP = s->prescribedFromImage();
      const std::string out = s->retHdr(c.to);
      ASSERT_EQ(static_cast<int>(out.size()), sectionSize(c.to));
      GEMRImgData t(out, c.to, order());
      const bool narrow = varIntWidth(c.to) == 2;
      EXPECT_EQ(t.imageNumber(), narrow ? static_cast<std::int16_t>(srcN) : srcN);
      EXPECT_EQ(t.prescribedFromImage(), narrow ? static_cast<std::int16_t>(srcP) : srcP);
      // The neighbours are raw copies, untouched by the value conversion.
      EXPECT_EQ(t.seriesNumber(), s->seriesNumber());
      EXPECT_EQ(t.screenFormat(), s->screenFormat());
      EXPECT_EQ(t.contrastRoute(), s->contrastRoute());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, MRImgOrder, ::testing::Values(0, 1), testbytes::byteOrderName);

// ---- conversion of the other fields ---------------------------------------------

TEST(MRImgConversion, RawBytesMoveBetweenLayouts) {
  auto s15 = section(15, 0);
  const std::string b15 = s15->bytes();
  // imagePos290: dropped by 17, carried from 1254 to 1552 by 23.
  const std::string to17 = s15->retHdr(17);
  EXPECT_EQ(GEMRImgData(to17, 17, 0).imagePos290(), 65535);
  const std::string to23 = s15->retHdr(23);
  EXPECT_EQ(to23.substr(1552, 2), b15.substr(1254, 2));
  EXPECT_EQ(GEMRImgData(to23, 23, 0).imagePos290(), s15->imagePos290());

  // The rest of the section: 165 bytes of version 9 land at the start of
  // the 250 bytes of version 29; the others stay zero. Version 1 has none.
  auto s9 = section(9, 1);
  const std::string to29 = s9->retHdr(29);
  EXPECT_EQ(to29.substr(2198, 165), s9->bytes().substr(1371, 165));
  EXPECT_EQ(to29.substr(2198 + 165), std::string(85, '\0'));
  const std::string to1 = s9->retHdr(1);
  ASSERT_EQ(to1.size(), 1022u);
  EXPECT_EQ(GEMRImgData(to1, 1, 1).imagePos297(), "");

  // Texts move unchanged.
  EXPECT_EQ(GEMRImgData(to1, 1, 1).receiveCoilName(), s9->receiveCoilName());
  EXPECT_EQ(GEMRImgData(to29, 29, 1).imagePos273(), NOT_DEFINED);
}

// ---- absent values and refusals -------------------------------------------------

TEST(MRImgAbsent, SectionWithoutBytes) {
  for (int v : kImgVers) {
    SCOPED_TRACE(v);
    GEMRImgData s(v, 1);
    ASSERT_EQ(s.size(), 0);
    EXPECT_EQ(s.seriesNumber(), -1);
    EXPECT_EQ(s.windowValue(), 65535);
    EXPECT_EQ(s.repetitionTime(), -1);
    EXPECT_EQ(s.userUsageTag(), 4294967295u);
    EXPECT_EQ(s.sliceThickness(), -1.0f);
    EXPECT_EQ(s.imageNumber(), -1);
    EXPECT_EQ(s.receiveCoilName(), NOT_DEFINED);
    EXPECT_EQ(s.imagePos297(), NOT_DEFINED);
    EXPECT_EQ(s.imagePos00(), std::vector<double>{-1.0});
    EXPECT_EQ(s.sarValues(), std::vector<float>{-1.0f});
    EXPECT_EQ(s.seriesNumber(std::int16_t(1)), -1);
    EXPECT_EQ(s.repetitionTime(1), -1);
    EXPECT_EQ(s.imageNumber(std::int16_t(1)), -1);
    EXPECT_EQ(s.imageNumber(std::int32_t(1)), -1);
    EXPECT_EQ(s.prescribedFromImage(std::int16_t(1)), -1);
    EXPECT_EQ(s.receiveCoilName("x"), -1);
    EXPECT_EQ(s.imagePos297("x"), -1);
    EXPECT_EQ(s.size(), 0);
  }
  GEMRImgData unset(UNSET, UNSET);
  EXPECT_EQ(unset.imageNumber(), -1);
  EXPECT_EQ(unset.acqReconChecksum(), UInt32Alt{4294967295u});
}

TEST(MRImgAbsent, FieldsMissingFromTheLayout) {
  struct Case {
    const char* what;
    int v;
    bool (*getterAbsent)(const GEMRImgData&);
    int (*set)(GEMRImgData&);
  };
  const Case cases[] = {
      {"monitorSar", 13, [](const GEMRImgData& s) { return s.monitorSar() == -1; },
       [](GEMRImgData& s) { return s.monitorSar(std::int16_t(1)); }},
      {"imagePos62", 11, [](const GEMRImgData& s) { return s.imagePos62() == -1; },
       [](GEMRImgData& s) { return s.imagePos62(std::int16_t(1)); }},
      {"centerFrequencyMethod", 9, [](const GEMRImgData& s) { return s.centerFrequencyMethod() == -1; },
       [](GEMRImgData& s) { return s.centerFrequencyMethod(std::int16_t(1)); }},
      {"acqReconChecksum", 17, [](const GEMRImgData& s) { return s.acqReconChecksum() == UInt32Alt{4294967295u}; },
       [](GEMRImgData& s) { return s.acqReconChecksum(std::uint32_t(1)); }},
      {"imagePos00", 1, [](const GEMRImgData& s) { return s.imagePos00() == std::vector<double>{-1.0}; },
       [](GEMRImgData& s) { return s.imagePos00(std::vector<double>(6, 1.0)); }},
      {"sarValues", 1, [](const GEMRImgData& s) { return s.sarValues() == std::vector<float>{-1.0f}; },
       [](GEMRImgData& s) { return s.sarValues(std::vector<float>(4, 1.0f)); }},
      {"imagePos273", 11, [](const GEMRImgData& s) { return s.imagePos273() == NOT_DEFINED; },
       [](GEMRImgData& s) { return s.imagePos273("abc"); }},
      {"imagePos290", 19, [](const GEMRImgData& s) { return s.imagePos290() == 65535; },
       [](GEMRImgData& s) { return s.imagePos290(std::uint16_t(1)); }},
      {"passDelay", 3, [](const GEMRImgData& s) { return s.passDelay() == -1; },
       [](GEMRImgData& s) { return s.passDelay(1); }},
      {"imagePos293", 23, [](const GEMRImgData& s) { return s.imagePos293() == -1.0f; },
       [](GEMRImgData& s) { return s.imagePos293(1.0f); }},
      {"imagePos309", 27, [](const GEMRImgData& s) { return s.imagePos309() == -1; },
       [](GEMRImgData& s) { return s.imagePos309(std::int16_t(1)); }},
  };
  for (const Case& c : cases) {
    auto s = section(c.v, 0);
    const std::string before = s->bytes();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(c.getterAbsent(*s)) << c.what;
    EXPECT_EQ(c.set(*s), -1) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    EXPECT_EQ(s->bytes(), before) << c.what;
  }
}

// ---- texts, arrays, the field running to the end ----------------------------------

TEST(MRImgTexts, FullWidthAndPartialWrites) {
  auto s = section(3, 1);
  std::string bytes = s->bytes();
  bytes.replace(320, 33, "FSE" + std::string(30, '\0'));
  GEMRImgData t(bytes, 3, 1);
  EXPECT_EQ(t.pulseSequenceName(), bytes.substr(320, 33));
  EXPECT_EQ(t.rasLetter().size(), 1u);
  EXPECT_EQ(t.foreignImageRevision().size(), 4u);

  struct W {
    std::string text;
    int changed;
  };
  for (const W& w : {W{"abc", 3}, W{std::string(20, 'z'), 17}}) {
    GEMRImgData u(bytes, 3, 1);
    EXPECT_EQ(u.receiveCoilName(w.text), 0);
    EXPECT_EQ(u.bytes().substr(376, w.changed), w.text.substr(0, w.changed));
    expectOnlyChanged(bytes, u.bytes(), 376, w.changed);
  }
  GEMRImgData u(bytes, 3, 1);
  EXPECT_EQ(u.imageUid("1234567890"), 0);
  expectOnlyChanged(bytes, u.bytes(), 768, 10);
  EXPECT_EQ(u.imageUid(), "1234567890" + bytes.substr(778, 22));
}

TEST(MRImgArrays, WrongElementCountWarnsAndWritesNothing) {
  const std::string warning = "GESubSec::writebuf: warning, sizes do not match!\n";
  struct Case {
    int v;
    int (*set)(GEMRImgData&);
    const char* err;
  };
  const Case cases[] = {
      {15, [](GEMRImgData& s) { return s.imagePos00(std::vector<double>(5, 1.0)); }, warning.c_str()},
      {15, [](GEMRImgData& s) { return s.imagePos00(std::vector<double>(7, 1.0)); }, warning.c_str()},
      {9, [](GEMRImgData& s) { return s.sarValues(std::vector<float>(3, 1.0f)); }, warning.c_str()},
      {9, [](GEMRImgData& s) { return s.sarValues(std::vector<float>(5, 1.0f)); }, warning.c_str()},
      {21, [](GEMRImgData& s) { return s.imagePos262(std::vector<float>(1, 1.0f)); }, warning.c_str()},
      {1, [](GEMRImgData& s) { return s.sarValues(std::vector<float>(3, 1.0f)); }, ""},  // absent: no warning
  };
  for (const Case& c : cases) {
    auto s = section(c.v, 1);
    const std::string before = s->bytes();
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.set(*s), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(s->bytes(), before);
  }
}

TEST(MRImgTail, RunsToTheSectionEnd) {
  for (int v : {1, 3}) {
    auto s = section(v, 1);
    const std::string before = s->bytes();
    EXPECT_EQ(s->imagePos297(), "");
    EXPECT_EQ(s->imagePos297("xyz"), 0);
    EXPECT_EQ(s->bytes(), before);
  }
  struct Len {
    int v, off, len;
  };
  for (const Len& l : {Len{7, 1052, 484}, Len{9, 1371, 165}, Len{13, 1838, 210}, Len{15, 1886, 162}, Len{29, 2198, 250}}) {
    auto s = section(l.v, 0);
    const std::string before = s->bytes();
    EXPECT_EQ(s->imagePos297(), before.substr(l.off)) << l.v;
    EXPECT_EQ(static_cast<int>(s->imagePos297().size()), l.len) << l.v;
    const int n = std::min(300, l.len);
    EXPECT_EQ(s->imagePos297(std::string(300, 'q')), 0);
    EXPECT_EQ(s->bytes().substr(l.off, n), std::string(n, 'q'));
    EXPECT_EQ(s->size(), sectionSize(l.v));
    expectOnlyChanged(before, s->bytes(), l.off, n);
  }
}

}  // namespace
