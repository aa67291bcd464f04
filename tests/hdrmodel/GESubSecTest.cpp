#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "GESubSec.h"
#include "TestBytes.h"

namespace {

// A section class of the suite section (id 8: 114 bytes in version 1, 116 in
// the others) whose field list the tests choose.
class TestSec : public GESubSec {
 public:
  explicit TestSec(const std::string& className = "TestSec") { name = className; }
  int size() const override { return static_cast<int>(buf.size()); }
  void setList(const FieldList* l) { fields = l; }
  void setSwap(int s) { byteOrder.swap = s; }
  void setVersion(int v) { version = v; }
};

constexpr int SUITE = SEC_SUITE;

using testbytes::bytesOf;

// Loads `n` bytes of pattern k -> k at version v (n = section size).
void loadPattern(TestSec& s, int v, int order = 1) {
  const int n = *subSecSize(SUITE, v);
  std::string b(n, '\0');
  for (int k = 0; k < n; ++k) b[k] = static_cast<char>(k);
  ASSERT_EQ(s.assign(SUITE, b, v, order), 0);
}

// ---- init / assign -----------------------------------------------------------

TEST(GESubSecInit, BindsOrLeavesUnbound) {
  struct Case {
    int id, ver, order, result, version, swap;
  };
  const Case cases[] = {
      {0, UNSET, UNSET, 0, UNSET, 0}, {0, 0, 0, 0, 0, 1},     {0, 28, 1, 0, 28, 0},
      {14, 0, 1, UNSET, UNSET, 0},    {UNSET, 0, 1, UNSET, UNSET, 0}, {SEC_EXAM, 2, 1, UNSET, UNSET, 0},
      {SEC_EXAM, 30, 1, 0, UNSET, 0}, {SEC_EXAM, 3, 7, 0, 3, 0},  {SEC_EXAM, 3, UNSET, 0, 3, 0},
  };
  for (const Case& c : cases) {
    TestSec s;
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.init(c.id, c.ver, c.order), c.result) << c.id << "/" << c.ver;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s.getVersion(), c.version);
    EXPECT_EQ(s.getByteOrder().swap, c.swap);
    EXPECT_EQ(s.size(), 0);
  }
}

TEST(GESubSecAssign, FailuresAndTheirMessages) {
  struct Case {
    int id;
    std::size_t len;
    int ver;
    const char* message;
    int versionAfter;
  };
  const Case cases[] = {
      {14, 0, 1, "GEExamData(GESubSec)::assign: subsection key: 14 doesn't exist\n", UNSET},
      {SEC_EXAM, 0, UNSET, "GEExamData(GESubSec)::assign: version key: -1 doesn't exist\n", UNSET},
      {SEC_EXAM, 0, 30, "GEExamData(GESubSec)::assign: version key: 30 doesn't exist\n", UNSET},
      {SEC_EXAM, 1040, 2,
       "GEExamData(GESubSec)::assign: version key: 2 is not valid for subsection key: 10\n", UNSET},
      {SEC_EXAM, 1023, 1, "GEExamData(GESubSec)::assign: Passed string has length 1023 expected 1024\n", 1},
      {SEC_PRESCAN, 4, 0, "GEExamData(GESubSec)::assign: Passed string has length 4 expected 0\n", 0},
  };
  for (const Case& c : cases) {
    TestSec s("GEExamData");
    s.setList(reinterpret_cast<const FieldList*>(&c));  // must be dropped
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.assign(c.id, std::string(c.len, 'x'), c.ver, 0), UNSET);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.fieldList(), nullptr);
    EXPECT_EQ(s.getVersion(), c.versionAfter);
  }
}

TEST(GESubSecAssign, LoadsExactLengthAndKeepsSizeRow) {
  TestSec s;
  ASSERT_EQ(s.assign(SEC_EXAM, std::string(1024, 'a'), 1, 0), 0);
  EXPECT_EQ(s.size(), 1024);
  EXPECT_EQ(s.getVersion(), 1);
  EXPECT_EQ(s.getByteOrder().swap, 1);
  EXPECT_EQ(s.sizeRow(), SubSecSz()[SEC_EXAM]);

  // Empty bytes bind without loading and without a size row.
  ASSERT_EQ(s.assign(SEC_EXAM, "", 17, 1), 0);
  EXPECT_EQ(s.size(), 0);
  EXPECT_EQ(s.getVersion(), 17);
  EXPECT_TRUE(s.sizeRow().empty());
  EXPECT_EQ(s.retHdr(3), "");

  // A 0-byte section accepts only empty bytes.
  EXPECT_EQ(s.assign(SEC_PRESCAN, "", 0, 1), 0);
  EXPECT_EQ(s.getVersion(), 0);
}

// ---- typed readers and writers -----------------------------------------------

FieldLoc at0size2(const int& v) { return v == UNSET ? UNSET_LOC : FieldLoc{0, 2}; }
FieldLoc at0size4(const int& v) { return v == UNSET ? UNSET_LOC : FieldLoc{0, 4}; }
FieldLoc at8size8(const int& v) { return v == UNSET ? UNSET_LOC : FieldLoc{8, 8}; }
FieldLoc at8size6(const int& v) { return v == UNSET ? UNSET_LOC : FieldLoc{8, 6}; }
FieldLoc at8size7(const int& v) { return v == UNSET ? UNSET_LOC : FieldLoc{8, 7}; }
FieldLoc at8size1(const int& v) { return v == UNSET ? UNSET_LOC : FieldLoc{8, 1}; }
FieldLoc at8size4(const int& v) { return v == UNSET ? UNSET_LOC : FieldLoc{8, 4}; }
FieldLoc absentWithSize(const int&) { return FieldLoc{UNSET, 4}; }
FieldLoc sizeUnset(const int&) { return FieldLoc{0, UNSET}; }
FieldLoc atEnd(const int& v) { return FieldLoc{*subSecSize(SUITE, v), 0}; }
FieldLoc pastEnd(const int& v) { return FieldLoc{*subSecSize(SUITE, v) + 1, 4}; }
FieldLoc twoBeforeEnd(const int& v) { return FieldLoc{*subSecSize(SUITE, v) - 2, 4}; }
FieldLoc counted(const int&) { return FieldLoc{0, 32, 3}; }
FieldLoc countedPastEnd(const int&) { return FieldLoc{60, 32, 2}; }

class Typed : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { loadPattern(s, 3, GetParam()); }
  bool swapped() const { return GetParam() == 0; }
  TestSec s;
};

TEST_P(Typed, ScalarsReadInTheSectionsByteOrder) {
  const std::string b = bytesOf({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0});
  ASSERT_EQ(s.writeAt<std::int16_t>(0, {0}), 0);
  s.setSwap(0);
  for (std::size_t k = 0; k < b.size(); ++k) ASSERT_EQ(s.writeAt<std::int16_t>(2 * static_cast<int>(k), {}), 0);
  std::string raw = s.bytes();
  raw.replace(0, 8, b);
  ASSERT_EQ(s.assign(SUITE, raw, 3, GetParam()), 0);
  EXPECT_EQ(s.readval<std::int16_t>(&at0size2), swapped() ? 0x1234 : 0x3412);
  EXPECT_EQ(s.readval<std::uint16_t>(&at0size2), swapped() ? 0x1234 : 0x3412);
  EXPECT_EQ(s.readval<std::int32_t>(&at0size4), swapped() ? 0x12345678 : 0x78563412);
  EXPECT_EQ(s.readval<std::uint32_t>(&at0size4), swapped() ? 0x12345678u : 0x78563412u);
  EXPECT_EQ(static_cast<std::uint32_t>(s.readval<UInt32Alt>(&at0size4)), swapped() ? 0x12345678u : 0x78563412u);
  EXPECT_EQ(s.readval<std::int64_t>(&at0size2),
            swapped() ? static_cast<std::int64_t>(0x123456789ABCDEF0ULL) : static_cast<std::int64_t>(0xF0DEBC9A78563412ULL));
  // A 4-byte field read as 16 bits gives its first two bytes; a 2-byte field
  // read as 32 bits gives its bytes and the next two.
  EXPECT_EQ(s.readval<std::int16_t>(&at0size4), swapped() ? 0x1234 : 0x3412);
  EXPECT_EQ(s.readval<std::int32_t>(&at0size2), swapped() ? 0x12345678 : 0x78563412);
}

TEST_P(Typed, WrittenValuesReadBackAndLandInFileOrder) {
  ASSERT_EQ(s.writeval<std::int32_t>(&at8size4, 0x01020304), 0);
  EXPECT_EQ(s.readval<std::int32_t>(&at8size4), 0x01020304);
  EXPECT_EQ(s.bytes().substr(8, 4), swapped() ? bytesOf({1, 2, 3, 4}) : bytesOf({4, 3, 2, 1}));
  EXPECT_EQ(s.bytes()[12], 12);  // neighbour untouched

  ASSERT_EQ(s.writeval<float>(&at8size4, -2.5f), 0);
  EXPECT_EQ(s.readval<float>(&at8size4), -2.5f);
  ASSERT_EQ(s.writeval<double>(&at8size8, 1.0e-300), 0);
  EXPECT_EQ(s.readval<double>(&at8size8), 1.0e-300);
  ASSERT_EQ(s.writeval<std::int64_t>(&at8size8, -5), 0);
  EXPECT_EQ(s.readval<std::int64_t>(&at8size8), -5);
  ASSERT_EQ(s.writeval<UInt32Alt>(&at8size4, UInt32Alt{0xFEEDBEEF}), 0);
  EXPECT_EQ(s.readval<std::uint32_t>(&at8size4), 0xFEEDBEEFu);
  ASSERT_EQ(s.writeval<std::uint16_t>(&at8size4, 65534), 0);
  EXPECT_EQ(s.readval<std::uint16_t>(&at8size4), 65534);
}

TEST_P(Typed, VectorsPerElement) {
  const std::vector<std::int16_t> v3{1, -2, 300};
  EXPECT_EQ(s.readbuf<std::int16_t>(&at8size6).size(), 3u);
  EXPECT_EQ(s.readbuf<std::int16_t>(&at8size7).size(), 3u);
  EXPECT_TRUE(s.readbuf<std::int16_t>(&at8size1).empty());
  ASSERT_EQ(s.writebuf<std::int16_t>(&at8size6, v3), 0);
  EXPECT_EQ(s.readbuf<std::int16_t>(&at8size6), v3);
  EXPECT_EQ(s.bytes().substr(10, 2), swapped() ? bytesOf({0xFF, 0xFE}) : bytesOf({0xFE, 0xFF}));

  const std::vector<float> f{1.5f, -0.25f};
  ASSERT_EQ(s.writebuf<float>(&at8size8, f), 0);
  EXPECT_EQ(s.readbuf<float>(&at8size8), f);
  EXPECT_EQ(s.readAt(8, 8), f);
  ASSERT_EQ(s.writeAt<std::uint32_t>(20, {7u, 8u}), 0);
  EXPECT_EQ(s.readAt<std::uint32_t>(24), 8u);
  ASSERT_EQ(s.writeAt<double>(40, {2.0}), 0);
  ASSERT_EQ(s.writeAt<std::uint16_t>(50, {9}), 0);
  EXPECT_EQ(s.readAt<std::int16_t>(50), 9);
  ASSERT_EQ(s.writeAt<std::int32_t>(60, {}), 0);

  testing::internal::CaptureStderr();
  const std::string before = s.bytes();
  EXPECT_EQ(s.writebuf<std::int16_t>(&at8size6, {1, 2}), UNSET);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "GESubSec::writebuf: warning, sizes do not match!\n");
  EXPECT_EQ(s.bytes(), before);
}

TEST_P(Typed, TextsKeepEveryByte) {
  std::string field = std::string("Bob") + std::string(5, '\0');
  ASSERT_EQ(s.writestr(&at8size8, field), 0);
  EXPECT_EQ(s.readstr(&at8size8), field);
  ASSERT_EQ(s.writestr(&at8size4, "Alice"), 0);  // cut to the field
  EXPECT_EQ(s.readstr(&at8size8), std::string("Alic") + std::string(4, '\0'));
  ASSERT_EQ(s.writestr(&at8size4, "Bo"), 0);  // no terminator, no fill
  EXPECT_EQ(s.readstr(&at8size4), "Boic");

  ASSERT_EQ(s.writestrs(&counted, {"first", "second"}), 0);
  const auto texts = s.readstrs(&counted);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].substr(0, 5), "first");
  EXPECT_EQ(texts[1].substr(0, 6), "second");
  EXPECT_EQ(texts[1].size(), 32u);
  EXPECT_EQ(texts[2], s.bytes().substr(64, 32));
  EXPECT_EQ(s.readstrs(&at8size4), std::vector<std::string>{NOT_DEFINED});
  EXPECT_EQ(s.writestrs(&at8size4, {"x"}), UNSET);
  EXPECT_EQ(s.writestrs(&counted, {}), 0);
}

TEST_P(Typed, RecordsAndPairs) {
  FieldLoc (*rec2)(const int&) = [](const int&) { return FieldLoc{0, 2 * 236}; };
  FieldLoc (*rec940)(const int&) = [](const int&) { return FieldLoc{0, 940}; };
  TestSec big;
  ASSERT_EQ(big.assign(SEC_HIST, std::string(2068, '\0'), 1, GetParam()), 0);
  std::vector<RdbHdrRecord> recs(2);
  std::memset(recs.data(), 0, sizeof(RdbHdrRecord) * 2);
  std::strcpy(recs[1].text128, "name");
  std::strcpy(recs[1].text32, "unit");
  recs[1].ints[2] = -70000;
  recs[1].shorts[31] = -3;
  ASSERT_EQ(big.writerec(rec2, recs), 0);
  const auto back = big.readrec(rec2);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(std::memcmp(&back[1], &recs[1], sizeof(RdbHdrRecord)), 0);
  EXPECT_TRUE(big.readrec(rec940).empty());
  EXPECT_EQ(big.writerec(rec2, std::vector<RdbHdrRecord>(3)), UNSET);

  ASSERT_EQ(s.writepair(&at8size8, {-1, 123456}), 0);
  EXPECT_EQ(s.readpair(&at8size8), (Int32Pair{-1, 123456}));
  EXPECT_EQ(s.readpair(&at8size4), (Int32Pair{0, 0}));
}

// Section data in byte-order code 0 (big-endian) and code 1 (little-endian).
INSTANTIATE_TEST_SUITE_P(ByteOrders, Typed, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
  return std::string(info.param == 0 ? "big_endian_data" : "little_endian_data");
});

TEST(GESubSecTyped, AbsentFieldsAndUnloadedSections) {
  TestSec loaded;
  loadPattern(loaded, 3);
  TestSec bound;  // bound to a version but without bytes
  ASSERT_EQ(bound.init(SUITE, 3, 1), 0);
  TestSec unbound;

  struct Probe {
    TestSec* s;
    FieldLocFn f;
  };
  const Probe probes[] = {{&loaded, &absentWithSize}, {&loaded, &pastEnd}, {&bound, &at0size4},
                          {&unbound, &at0size4}};
  for (const Probe& p : probes) {
    const std::string before = p.s->bytes();
    EXPECT_EQ(p.s->readval<std::int16_t>(p.f), -1);
    EXPECT_EQ(p.s->readval<std::uint16_t>(p.f), 65535);
    EXPECT_EQ(p.s->readval<std::int32_t>(p.f), -1);
    EXPECT_EQ(p.s->readval<std::uint32_t>(p.f), 4294967295u);
    EXPECT_EQ(static_cast<std::uint32_t>(p.s->readval<UInt32Alt>(p.f)), 4294967295u);
    EXPECT_EQ(p.s->readval<std::int64_t>(p.f), -1);
    EXPECT_EQ(p.s->readval<float>(p.f), -1.0f);
    EXPECT_EQ(p.s->readval<double>(p.f), -1.0);
    EXPECT_EQ(p.s->readbuf<std::int16_t>(p.f), std::vector<std::int16_t>{-1});
    EXPECT_EQ(p.s->readbuf<double>(p.f), std::vector<double>{-1.0});
    EXPECT_EQ(p.s->readstr(p.f), NOT_DEFINED);
    EXPECT_TRUE(p.s->readrec(p.f).empty());
    EXPECT_EQ(p.s->readpair(p.f), (Int32Pair{0, 0}));
    EXPECT_EQ(p.s->writeval<std::int32_t>(p.f, 1), UNSET);
    EXPECT_EQ(p.s->writebuf<std::int32_t>(p.f, {1}), UNSET);
    EXPECT_EQ(p.s->writestr(p.f, "ab"), UNSET);
    EXPECT_EQ(p.s->writepair(p.f, {1, 2}), UNSET);
    EXPECT_EQ(p.s->writerec(p.f, {}), UNSET);
    EXPECT_EQ(p.s->bytes(), before);
  }
  EXPECT_EQ(loaded.writeval<std::int32_t>(&sizeUnset, 1), UNSET);
  EXPECT_EQ(loaded.readstr(&sizeUnset), NOT_DEFINED);
  // readval needs the offset only.
  EXPECT_NE(loaded.readval<std::int32_t>(&sizeUnset), -1);
}

TEST(GESubSecTyped, NothingIsReadOrWrittenPastTheSection) {
  TestSec s;
  loadPattern(s, 3);  // 116 bytes
  const int n = s.size();
  EXPECT_EQ(s.readval<std::int32_t>(&twoBeforeEnd), -1);
  for (int w : {2, 4, 8}) {
    for (int off : {n - w, n - w + 1, n, n + 1}) {
      const std::string before = s.bytes();
      int r = UNSET;
      if (w == 2) r = s.writeAt<std::int16_t>(off, {0x4142});
      if (w == 4) r = s.writeAt<std::int32_t>(off, {0x41424344});
      if (w == 8) r = s.writeAt<double>(off, {1.0});
      EXPECT_EQ(r, off == n - w ? 0 : UNSET) << "w " << w << " off " << off;
      EXPECT_EQ(s.size(), n);
      if (r != 0) {
        EXPECT_EQ(s.bytes(), before);
      }
    }
  }
  // A vector write that would straddle the end writes nothing at all.
  const std::string before = s.bytes();
  EXPECT_EQ(s.writeAt<std::int32_t>(n - 8, {1, 2, 3}), UNSET);
  EXPECT_EQ(s.bytes(), before);
  // An element straddling the end keeps the absent value.
  const auto tail = s.readAt(n - 6, 8);
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_EQ(tail[1], -1.0f);
  // A text that would not fit is refused; an empty one at the end is fine.
  EXPECT_EQ(s.writestr(&twoBeforeEnd, "abcd"), UNSET);
  EXPECT_EQ(s.writestr(&atEnd, ""), 0);
  EXPECT_EQ(s.readstr(&atEnd), "");
  EXPECT_EQ(s.writestrs(&countedPastEnd, {"a", std::string(32, 'b')}), UNSET);
  EXPECT_EQ(s.readstrs(&countedPastEnd), std::vector<std::string>{NOT_DEFINED});
  EXPECT_EQ(s.bytes(), before);
}

// ---- conversion between layouts -----------------------------------------------

// A 2-byte integer in version 1 that is 4 bytes wide in the others.
FieldLoc numV1Narrow(const int& v) {
  if (v == UNSET) return UNSET_LOC;
  return v == 1 ? FieldLoc{0, 2} : FieldLoc{0, 4};
}
// A text of 6 bytes in version 1 and 10 in the others.
FieldLoc textGrows(const int& v) {
  if (v == UNSET) return UNSET_LOC;
  return v == 1 ? FieldLoc{10, 6} : FieldLoc{20, 10};
}
// Present only in version 1.
FieldLoc onlyV1(const int& v) { return v == 1 ? FieldLoc{100, 4} : FieldLoc{UNSET, 4}; }
// Present only outside version 1.
FieldLoc notV1(const int& v) { return (v == UNSET || v == 1) ? FieldLoc{UNSET, 4} : FieldLoc{100, 4}; }
FieldLoc beyondSource(const int& v) { return v == 1 ? FieldLoc{200, 2} : FieldLoc{0, 2}; }
FieldLoc shortSource(const int& v) { return v == 1 ? FieldLoc{110, 8} : FieldLoc{0, 8}; }
FieldLoc beyondTarget(const int& v) { return v == 1 ? FieldLoc{0, 2} : FieldLoc{500, 2}; }
FieldLoc writeTooLong(const int& v) { return v == 1 ? FieldLoc{0, 8} : FieldLoc{112, 8}; }

const FieldList kRawList{{&numV1Narrow}, {&textGrows}, {&onlyV1}, {&notV1}};
const FieldList kByValueList{{&numV1Narrow, FieldListEntry::IntByValue}};

TEST(GESubSecRetHdr, UnchangedCopiesAndMissingConversionInfo) {
  TestSec s("GEExamData");
  loadPattern(s, 3);
  EXPECT_EQ(s.retHdr(1), s.bytes());  // no field list
  s.setList(&kRawList);
  EXPECT_EQ(s.retHdr(UNSET), s.bytes());
  EXPECT_EQ(s.retHdr(3), s.bytes());
  testing::internal::CaptureStderr();
  EXPECT_EQ(s.retHdr(2), NOT_DEFINED);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "GEExamData::retHdr: No conversion info exists for version 2\n");
}

TEST(GESubSecRetHdr, RawBytesAcrossWidths) {
  for (int order : {0, 1}) {
    TestSec s;
    loadPattern(s, 1, order);
    s.setList(&kRawList);
    const std::string out = s.retHdr(3);
    ASSERT_EQ(out.size(), 116u);
    EXPECT_EQ(out.substr(0, 4), s.bytes().substr(0, 2) + std::string(2, '\0'));  // widened: zeros after
    EXPECT_EQ(out.substr(20, 10), s.bytes().substr(10, 6) + std::string(4, '\0'));
    EXPECT_EQ(out.substr(100, 4), std::string(4, '\0'));  // absent in the source
    EXPECT_EQ(std::count(out.begin(), out.end(), '\0'), 116 - 2 - 5);  // byte 0 of the pattern is 0

    // And back: leading bytes of the wider field.
    TestSec t;
    ASSERT_EQ(t.assign(SUITE, out, 3, order), 0);
    t.setList(&kRawList);
    const std::string back = t.retHdr(1);
    ASSERT_EQ(back.size(), 114u);
    EXPECT_EQ(back.substr(0, 2), s.bytes().substr(0, 2));
    EXPECT_EQ(back.substr(10, 6), s.bytes().substr(10, 6));
    EXPECT_EQ(back.substr(100, 4), std::string(4, '\0'));
  }
}

TEST(GESubSecRetHdr, IntegerFieldsChangeWidthByValue) {
  struct Case {
    int from, to, order;
    std::int32_t value, expected;
  };
  const Case cases[] = {
      {1, 3, 0, -1, -1},     {1, 3, 1, -1, -1},  {1, 3, 0, 7, 7},         {1, 3, 1, 7, 7},
      {3, 1, 0, 7, 7},       {3, 1, 1, -1, -1},  {3, 1, 0, 40000, -25536}, {3, 1, 1, 40000, -25536},
      {3, 1, 0, -70000, -4464},
  };
  for (const Case& c : cases) {
    TestSec s;
    ASSERT_EQ(s.assign(SUITE, std::string(*subSecSize(SUITE, c.from), '\0'), c.from, c.order), 0);
    const int w = c.from == 1 ? s.writeval<std::int16_t>(&numV1Narrow, static_cast<std::int16_t>(c.value))
                              : s.writeval<std::int32_t>(&numV1Narrow, c.value);
    ASSERT_EQ(w, 0);
    s.setList(&kByValueList);
    TestSec t;
    ASSERT_EQ(t.assign(SUITE, s.retHdr(c.to), c.to, c.order), 0);
    const std::int32_t got = c.to == 1 ? t.readval<std::int16_t>(&numV1Narrow) : t.readval<std::int32_t>(&numV1Narrow);
    EXPECT_EQ(got, c.expected) << c.from << "->" << c.to << " order " << c.order << " value " << c.value;
  }
}

TEST(GESubSecRetHdr, StreamFailuresGiveNotDefined) {
  struct Case {
    FieldLocFn f;
    const char* message;
  };
  const Case cases[] = {
      {&beyondSource, "TestSec::retHdr: Bad seekg at offset 200\n"},
      {&shortSource, "TestSec::retHdr: Bad read of length 8 at offset 110\n"},
      {&beyondTarget, "TestSec::retHdr: Bad seekp at offset 500\n"},
      {&writeTooLong, "TestSec::retHdr: Bad write of length 8 at offset 112\n"},
  };
  for (const Case& c : cases) {
    const FieldList list{{&numV1Narrow}, {c.f}};
    TestSec s;
    loadPattern(s, 1);
    s.setList(&list);
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.retHdr(3), NOT_DEFINED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
  }
}

}  // namespace
