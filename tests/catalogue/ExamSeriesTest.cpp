// Exam and series sections: sample fields of every kind in several layout
// groups and both byte orders, absent values, the counted texts, the tails and
// conversion between versions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GEExamData.h"
#include "GESeriesData.h"
#include "ImgSectionTestUtil.h"

using namespace imgtest;

namespace {

static_assert(std::is_same_v<decltype(std::declval<GEExamData>().examPos01()), std::int16_t>);
static_assert(std::is_same_v<decltype(std::declval<GEExamData>().checksum()), UInt32Alt>);
static_assert(std::is_same_v<decltype(std::declval<GESeriesData>().seriesPos104()), std::vector<std::string>>);

template <class C>
struct NumberCase {
  const char* what;
  std::vector<std::pair<int, int>> places;  // version, offset
  std::string be;                           // the value's bytes, big-endian (pairs: each half)
  std::function<int(C&)> set;
  std::function<bool(const C&)> readsBack;
};

// Writes through the setter into a patterned section and checks the stored
// bytes, that nothing else changed, and the value read back.
template <class C>
void runNumberCases(int sectionId, const std::vector<NumberCase<C>>& cases) {
  for (const auto& k : cases)
    for (const auto& [v, off] : k.places)
      for (int order : {0, 1}) {
        SCOPED_TRACE(std::string(k.what) + " v" + std::to_string(v) + " order " + std::to_string(order));
        const std::string before = pattern(secLen(sectionId, v), v + 100);
        C s(before, v, order);
        ASSERT_EQ(k.set(s), 0);
        std::string want;
        if (k.be.size() == 8 && std::string(k.what).find("pair") != std::string::npos)
          want = stored(k.be.substr(0, 4), order) + stored(k.be.substr(4), order);
        else
          want = stored(k.be, order);
        EXPECT_EQ(at(s.bytes(), off, static_cast<int>(want.size())), want);
        for (int d : diffs(before, s.bytes())) {
          EXPECT_GE(d, off);
          EXPECT_LT(d, off + static_cast<int>(want.size()));
        }
        EXPECT_TRUE(k.readsBack(s));
      }
}

const std::string kFloat15 = bytesOf({0x3F, 0xC0, 0, 0});               // 1.5f
const std::string kDouble25 = bytesOf({0x40, 0x04, 0, 0, 0, 0, 0, 0});  // 2.5
const std::string kPair = bytesOf({0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE});  // {1, -2}

// ---- exam -----------------------------------------------------------------------

TEST(ExamDataFields, NumbersPerLayoutGroupAndByteOrder) {
  using E = GEExamData;
  const std::vector<NumberCase<E>> cases = {
      {"examNumber uint16",
       {{1, 8}, {3, 8}, {9, 128}, {13, 272}, {17, 696}, {25, 696}, {29, 696}},
       bytesOf({0xBE, 0xEF}),
       [](E& s) { return s.examNumber(std::uint16_t(0xBEEF)); },
       [](const E& s) { return s.examNumber() == 0xBEEF; }},
      {"examPos01 int16",
       {{3, 4}, {9, 130}, {27, 698}},
       bytesOf({0xFF, 0xFE}),
       [](E& s) { return s.examPos01(std::int16_t(-2)); },
       [](const E& s) { return s.examPos01() == -2; }},
      {"fieldStrength int32",
       {{1, 80}, {7, 84}, {9, 112}, {11, 208}, {25, 572}},
       bytesOf({0, 0, 0x3A, 0x98}),
       [](E& s) { return s.fieldStrength(15000); },
       [](const E& s) { return s.fieldStrength() == 15000; }},
      {"examPos07 float",
       {{1, 50}, {6, 52}, {9, 48}, {15, 80}, {29, 256}},
       kFloat15,
       [](E& s) { return s.examPos07(1.5f); },
       [](const E& s) { return s.examPos07() == 1.5f; }},
      {"firstAxialTime double",
       {{1, 310}, {3, 320}, {9, 0}, {23, 0}, {29, 0}},
       kDouble25,
       [](E& s) { return s.firstAxialTime(2.5); },
       [](const E& s) { return s.firstAxialTime() == 2.5; }},
      {"examPos38 int32", {{25, 588}, {27, 588}}, bytesOf({0x80, 0, 0, 0}),
       [](E& s) { return s.examPos38(INT32_MIN); }, [](const E& s) { return s.examPos38() == INT32_MIN; }},
      {"examPos73 int32", {{29, 440}}, bytesOf({0, 0, 0, 7}), [](E& s) { return s.examPos73(7); },
       [](const E& s) { return s.examPos73() == 7; }},
      {"patientStatus int16", {{1, 436}, {7, 448}}, bytesOf({0, 3}),
       [](E& s) { return s.patientStatus(std::int16_t(3)); }, [](const E& s) { return s.patientStatus() == 3; }},
      {"checksum first setter",
       {{1, 356}, {3, 368}, {9, 104}, {13, 168}},
       bytesOf({0xDE, 0xAD, 0xBE, 0xEF}),
       [](E& s) { return s.checksum(UInt32Alt{0xDEADBEEF}); },
       [](const E& s) { return s.checksum() == UInt32Alt{0xDEADBEEF}; }},
      {"checksum second setter",
       {{6, 368}, {11, 168}},
       bytesOf({0xFF, 0xFF, 0xFF, 0xFE}),
       [](E& s) { return s.checksum(std::uint32_t{0xFFFFFFFE}); },
       [](const E& s) { return s.checksum() == UInt32Alt{0xFFFFFFFE}; }},
      {"examPos49 pair",
       {{1, 376}, {3, 388}, {9, 8}},
       kPair,
       [](E& s) { return s.examPos49({1, -2}); },
       [](const E& s) { return s.examPos49() == Int32Pair{1, -2}; }},
      {"examPos58 pair", {{7, 440}, {9, 40}}, kPair, [](E& s) { return s.examPos58({1, -2}); },
       [](const E& s) { return s.examPos58() == Int32Pair{1, -2}; }},
  };
  runNumberCases<E>(SEC_EXAM, cases);
}

TEST(ExamDataFields, FieldsAbsentInSomeGroups) {
  struct Absent {
    int v;
    std::function<bool(const GEExamData&)> absentRead;
    std::function<int(GEExamData&)> set;
  };
  using E = GEExamData;
  const Absent rows[] = {
      {9, [](const E& s) { return s.patientStatus() == -1; }, [](E& s) { return s.patientStatus(std::int16_t(1)); }},
      {17, [](const E& s) { return s.checksum() == UInt32Alt{4294967295u}; },
       [](E& s) { return s.checksum(UInt32Alt{1}); }},
      {17, [](const E& s) { return s.checksum() == UInt32Alt{4294967295u}; },
       [](E& s) { return s.checksum(std::uint32_t{1}); }},
      {11, [](const E& s) { return s.examPos49() == Int32Pair{0, 0}; }, [](E& s) { return s.examPos49({1, 2}); }},
      {21, [](const E& s) { return s.examPos19() == NOT_DEFINED; }, [](E& s) { return s.examPos19("x"); }},
      {23, [](const E& s) { return s.examPos38() == -1; }, [](E& s) { return s.examPos38(1); }},
      {1, [](const E& s) { return s.examPos73() == -1; }, [](E& s) { return s.examPos73(1); }},
  };
  for (const Absent& r : rows) {
    const std::string before = pattern(secLen(SEC_EXAM, r.v), r.v);
    GEExamData s(before, r.v, 0);
    EXPECT_TRUE(r.absentRead(s)) << r.v;
    EXPECT_EQ(r.set(s), -1) << r.v;
    EXPECT_EQ(s.bytes(), before) << r.v;
  }
}

TEST(ExamDataFields, TextsKeepTheirWidthAndOldBytes) {
  const std::string text26 = "abcdefghijklmnopqrstuvwxyz";
  {
    const std::string before = pattern(1024, 1);
    GEExamData s(before, 1, 0);
    EXPECT_EQ(s.examDesc(text26), 0);
    EXPECT_EQ(at(s.bytes(), 282, 23), text26.substr(0, 23));
    EXPECT_EQ(diffs(before, s.bytes()).back() <= 304, true);
    EXPECT_EQ(s.examDesc(), text26.substr(0, 23));
  }
  {
    const std::string before = pattern(1040, 9);
    GEExamData s(before, 9, 1);
    EXPECT_EQ(s.examDesc(text26), 0);
    EXPECT_EQ(s.examDesc(), text26 + at(before, 338, 39));
  }
  const std::string station = "STATION-1234";
  {
    GEExamData s(std::string(1960, '\0'), 25, 0);
    s.stationName(station);
    EXPECT_EQ(s.stationName(), station.substr(0, 9));
    EXPECT_EQ(at(s.bytes(), 1329, 1), std::string(1, '\0'));
  }
  {
    GEExamData s(std::string(1960, '\0'), 27, 0);
    s.stationName(station);
    EXPECT_EQ(s.stationName(), station + std::string(5, '\0'));
    EXPECT_EQ(s.examPos40(), std::string(13, '\0'));  // 8 bytes further on, behind the wider name
  }
  // The getter returns the whole width, NUL bytes included.
  GEExamData s(std::string(1040, '\0'), 3, 0);
  s.patientName("Doe");
  EXPECT_EQ(s.patientName(), "Doe" + std::string(62, '\0'));
  EXPECT_EQ(at(s.bytes(), 584, 3), "Doe");
  GEExamData e17(std::string(1960, '\0'), 17, 0);
  EXPECT_EQ(e17.patientHistory().size(), 257u);
  EXPECT_EQ(e17.refPhysician(std::string(100, 'r')), 0);
  EXPECT_EQ(at(e17.bytes(), 1057, 66), std::string(65, 'r') + '\0');
}

TEST(ExamDataFields, TailTakesTheRestOfTheSection) {
  expectTailRunsToEnd<GEExamData>(SEC_EXAM, {{13, 62}, {1, 248}, {27, 232}}, 0,
                                  [](const GEExamData& s) { return s.examPos74(); },
                                  [](GEExamData& s, const std::string& t) { return s.examPos74(t); });
}

TEST(ExamDataFields, UnboundAndEmptySections) {
  GEExamData unbound(UNSET, UNSET);
  GEExamData empty(13, 1);
  for (GEExamData* s : {&unbound, &empty}) {
    EXPECT_EQ(s->examPos01(), -1);
    EXPECT_EQ(s->examNumber(), 65535);
    EXPECT_EQ(s->fieldStrength(), -1);
    EXPECT_EQ(s->examPos07(), -1.0f);
    EXPECT_EQ(s->firstAxialTime(), -1.0);
    EXPECT_EQ(s->checksum(), UInt32Alt{4294967295u});
    EXPECT_EQ(s->examPos49(), (Int32Pair{0, 0}));
    EXPECT_EQ(s->patientName(), NOT_DEFINED);
    EXPECT_EQ(s->examPos74(), NOT_DEFINED);
    EXPECT_EQ(s->examNumber(std::uint16_t(1)), -1);
    EXPECT_EQ(s->firstAxialTime(1.0), -1);
    EXPECT_EQ(s->checksum(std::uint32_t{1}), -1);
    EXPECT_EQ(s->patientName("x"), -1);
    EXPECT_EQ(s->examPos74("x"), -1);
  }
}

// ---- series ---------------------------------------------------------------------

TEST(SeriesDataFields, NumbersPerLayoutGroupAndByteOrder) {
  using S = GESeriesData;
  const std::vector<NumberCase<S>> cases = {
      {"seriesNumber int16",
       {{1, 10}, {3, 10}, {7, 10}, {9, 222}, {11, 382}, {15, 382}, {19, 842}, {25, 842}, {29, 842}},
       bytesOf({0x12, 0x34}),
       [](S& s) { return s.seriesNumber(std::int16_t(0x1234)); },
       [](const S& s) { return s.seriesNumber() == 0x1234; }},
      {"firstScanLoc float",
       {{1, 122}, {3, 124}, {6, 124}, {9, 40}, {13, 72}, {17, 272}},
       kFloat15,
       [](S& s) { return s.firstScanLoc(1.5f); },
       [](const S& s) { return s.firstScanLoc() == 1.5f; }},
      {"seriesPos32 int32",
       {{1, 150}, {3, 156}, {9, 164}, {13, 260}, {27, 652}},
       bytesOf({0xFF, 0xFF, 0xFF, 0xFD}),
       [](S& s) { return s.seriesPos32(-3); },
       [](const S& s) { return s.seriesPos32() == -3; }},
      {"autoWinWidth8 uint16",
       {{1, 332}, {3, 340}, {9, 204}, {11, 364}, {29, 824}},
       bytesOf({0xFF, 0xF0}),
       [](S& s) { return s.autoWinWidth8(std::uint16_t(0xFFF0)); },
       [](const S& s) { return s.autoWinWidth8() == 0xFFF0; }},
      {"seriesPos82 float", {{25, 344}, {27, 344}, {29, 344}}, kFloat15,
       [](S& s) { return s.seriesPos82(1.5f); }, [](const S& s) { return s.seriesPos82() == 1.5f; }},
      {"seriesPos124 int16", {{25, 894}, {29, 894}}, bytesOf({0x80, 0}),
       [](S& s) { return s.seriesPos124(std::int16_t(-32768)); },
       [](const S& s) { return s.seriesPos124() == -32768; }},
      {"seriesPos131 float", {{29, 352}}, kFloat15, [](S& s) { return s.seriesPos131(1.5f); },
       [](const S& s) { return s.seriesPos131() == 1.5f; }},
      {"seriesPos143 int16", {{29, 902}}, bytesOf({0, 9}), [](S& s) { return s.seriesPos143(std::int16_t(9)); },
       [](const S& s) { return s.seriesPos143() == 9; }},
      {"checksum",
       {{1, 188}, {3, 196}, {7, 196}, {9, 112}, {11, 176}, {15, 176}},
       bytesOf({0x01, 0x02, 0x03, 0x04}),
       [](S& s) { return s.checksum(UInt32Alt{0x01020304}); },
       [](const S& s) { return s.checksum() == UInt32Alt{0x01020304}; }},
      {"checksum second setter", {{3, 196}}, bytesOf({0x01, 0x02, 0x03, 0x04}),
       [](S& s) { return s.checksum(std::uint32_t{0x01020304}); },
       [](const S& s) { return s.checksum() == UInt32Alt{0x01020304}; }},
      {"seriesPos45 pair",
       {{1, 208}, {3, 216}, {6, 216}, {9, 0}},
       kPair,
       [](S& s) { return s.seriesPos45({1, -2}); },
       [](const S& s) { return s.seriesPos45() == Int32Pair{1, -2}; }},
      {"seriesPos49 pair", {{1, 232}, {9, 16}}, kPair, [](S& s) { return s.seriesPos49({1, -2}); },
       [](const S& s) { return s.seriesPos49() == Int32Pair{1, -2}; }},
  };
  runNumberCases<S>(SEC_SERIES, cases);
}

TEST(SeriesDataFields, FieldsAbsentInSomeVersions) {
  using S = GESeriesData;
  struct Absent {
    int v;
    std::function<bool(const S&)> absentRead;
    std::function<int(S&)> set;
  };
  const Absent rows[] = {
      {17, [](const S& s) { return s.checksum() == UInt32Alt{4294967295u}; },
       [](S& s) { return s.checksum(UInt32Alt{1}); }},
      {29, [](const S& s) { return s.checksum() == UInt32Alt{4294967295u}; },
       [](S& s) { return s.checksum(std::uint32_t{1}); }},
      {11, [](const S& s) { return s.seriesPos45() == Int32Pair{0, 0}; }, [](S& s) { return s.seriesPos45({1, 2}); }},
      {3, [](const S& s) { return s.seriesPos106() == -1; }, [](S& s) { return s.seriesPos106(std::int16_t(1)); }},
      {7, [](const S& s) { return s.seriesPos118() == -1; }, [](S& s) { return s.seriesPos118(std::int16_t(1)); }},
      {11, [](const S& s) { return s.seriesPos123() == -1; }, [](S& s) { return s.seriesPos123(std::int16_t(1)); }},
      {11, [](const S& s) { return s.seriesPos130() == NOT_DEFINED; }, [](S& s) { return s.seriesPos130("x"); }},
      {17, [](const S& s) { return s.seriesPos130() == NOT_DEFINED; }, [](S& s) { return s.seriesPos130("x"); }},
      {23, [](const S& s) { return s.seriesPos82() == -1.0f; }, [](S& s) { return s.seriesPos82(1.0f); }},
      {27, [](const S& s) { return s.seriesPos139() == -1; }, [](S& s) { return s.seriesPos139(1); }},
  };
  for (const Absent& r : rows) {
    const std::string before = pattern(secLen(SEC_SERIES, r.v), r.v);
    GESeriesData s(before, r.v, 1);
    EXPECT_TRUE(r.absentRead(s)) << r.v;
    EXPECT_EQ(r.set(s), -1) << r.v;
    EXPECT_EQ(s.bytes(), before) << r.v;
  }
}

TEST(SeriesDataFields, TextsAndTheRevisionText) {
  const std::string desc40 = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  {
    const std::string before = pattern(1020, 1);
    GESeriesData s(before, 1, 0);
    EXPECT_EQ(s.seriesDesc(desc40), 0);
    EXPECT_EQ(s.bytes(), before.substr(0, 20) + desc40.substr(0, 30) + before.substr(50));
  }
  {
    const std::string before = pattern(2048, 9);
    GESeriesData s(before, 9, 0);
    EXPECT_EQ(s.seriesDesc(desc40), 0);
    EXPECT_EQ(s.seriesDesc(), desc40 + at(before, 338, 25));
    EXPECT_EQ(at(s.bytes(), 298, 40), desc40);
  }
  // schedProcStepId sits between the two 64-byte descriptions in version 1.
  {
    GESeriesData s(std::string(1020, '\0'), 1, 0);
    s.schedProcStepDesc(std::string(64, 'd'));
    s.schedProcStepId(std::string(16, 'i'));
    s.reqProcId(std::string(16, 'r'));
    EXPECT_EQ(at(s.bytes(), 592, 96), std::string(64, 'd') + std::string(16, 'i') + std::string(16, 'r'));
  }
  const std::pair<int, int> grev[] = {{1, 172}, {3, 180}, {7, 180}, {9, 276}, {13, 484}, {21, 960}, {29, 960}};
  for (const auto& [v, off] : grev) {
    GESeriesData s(std::string(secLen(SEC_SERIES, v), '\0'), v, 0);
    EXPECT_EQ(s.grev("24"), 0);
    EXPECT_EQ(at(s.bytes(), off, 2), "24") << v;
    EXPECT_EQ(s.grev(), "24");
  }
}

TEST(SeriesDataFields, CountedTexts) {
  {
    const std::string before = pattern(1028, 3);
    GESeriesData s(before, 3, 0);
    EXPECT_EQ(s.seriesPos104(), std::vector<std::string>{at(before, 846, 32)});
    EXPECT_EQ(s.seriesPos104({"one", "two"}), 0);
    EXPECT_EQ(s.bytes(), before.substr(0, 846) + "one" + before.substr(849));
  }
  {
    const std::string before = pattern(2048, 9);
    GESeriesData s(before, 9, 1);
    const std::vector<std::string> four = {at(before, 909, 32), at(before, 941, 32), at(before, 973, 32),
                                           at(before, 1005, 32)};
    EXPECT_EQ(s.seriesPos104(), four);
    EXPECT_EQ(s.seriesPos104({"a", "b", "c", "d", "e"}), 0);
    std::string want = before;
    for (int i = 0; i < 4; ++i) want[909 + 32 * i] = static_cast<char>('a' + i);
    EXPECT_EQ(s.bytes(), want);  // the fifth text has no slot
    EXPECT_EQ(s.seriesPos104({std::string(40, 'x')}), 0);
    EXPECT_EQ(at(s.bytes(), 909, 33), std::string(32, 'x') + "b");
  }
  GESeriesData unbound(UNSET, UNSET);
  EXPECT_EQ(unbound.seriesPos104(), std::vector<std::string>{NOT_DEFINED});
  EXPECT_EQ(unbound.seriesPos104({"x"}), -1);
}

TEST(SeriesDataFields, TailTakesTheRestOfTheSection) {
  expectTailRunsToEnd<GESeriesData>(
      SEC_SERIES, {{1, 148}, {7, 120}, {9, 423}, {11, 215}, {15, 150}, {29, 251}}, 1,
      [](const GESeriesData& s) { return s.seriesPos144(); },
      [](GESeriesData& s, const std::string& t) { return s.seriesPos144(t); });
}

TEST(SeriesDataFields, UnboundAndEmptySections) {
  GESeriesData unbound(UNSET, UNSET);
  GESeriesData empty(29, 0);
  for (GESeriesData* s : {&unbound, &empty}) {
    EXPECT_EQ(s->seriesNumber(), -1);
    EXPECT_EQ(s->examNumber(), 65535);
    EXPECT_EQ(s->seriesDateTime(), -1);
    EXPECT_EQ(s->horizFrameOfRef(), -1.0f);
    EXPECT_EQ(s->checksum(), UInt32Alt{4294967295u});
    EXPECT_EQ(s->seriesPos45(), (Int32Pair{0, 0}));
    EXPECT_EQ(s->grev(), NOT_DEFINED);
    EXPECT_EQ(s->seriesPos144(), NOT_DEFINED);
    EXPECT_EQ(s->seriesPos104(), std::vector<std::string>{NOT_DEFINED});
    EXPECT_EQ(s->seriesNumber(std::int16_t(1)), -1);
    EXPECT_EQ(s->grev("20"), -1);
    EXPECT_EQ(s->seriesPos144("x"), -1);
  }
}

// ---- conversion -----------------------------------------------------------------

struct Conv {
  int from, to;
};

TEST(ExamSeriesConversion, EveryCommonFieldIsCarried) {
  const Conv convs[] = {{17, 3}, {3, 1}, {1, 17}, {25, 1}, {29, 3}, {3, 29}, {9, 1}, {13, 11}, {11, 13}, {7, 25}};
  for (const Conv& c : convs) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    const std::string exam = pattern(secLen(SEC_EXAM, c.from), c.from);
    const std::string examOut = GEExamData(exam, c.from, 0).retHdr(c.to);
    ASSERT_EQ(static_cast<int>(examOut.size()), secLen(SEC_EXAM, c.to));
    expectConverted(GEExamData::fieldList(), exam, c.from, examOut, c.to, GEExamData::catalogueNames());

    const std::string series = pattern(secLen(SEC_SERIES, c.from), c.from + 7);
    const std::string seriesOut = GESeriesData(series, c.from, 1).retHdr(c.to);
    ASSERT_EQ(static_cast<int>(seriesOut.size()), secLen(SEC_SERIES, c.to));
    expectConverted(GESeriesData::fieldList(), series, c.from, seriesOut, c.to, GESeriesData::catalogueNames());
  }
}

// Values written through the setters of one version read back through the
// getters of the other, in either byte order.
TEST(ExamSeriesConversion, TypedValuesSurvive17To3To1) {
  for (int order : {0, 1}) {
    SCOPED_TRACE(order);
    GEExamData e17(std::string(1960, '\0'), 17, order);
    e17.examNumber(std::uint16_t(4321));
    e17.patientSex(std::int16_t(2));
    e17.fieldStrength(30000);
    e17.examPos07(1.5f);
    e17.firstAxialTime(-12.25);
    e17.patientName("Doe^John");
    e17.examUid("\x01\x02packed");
    e17.operatorName("OPERATOR");
    GEExamData e3(e17.retHdr(3), 3, order);
    GEExamData e1(e3.retHdr(1), 1, order);
    for (const GEExamData* e : {&e3, &e1}) {
      EXPECT_EQ(e->examNumber(), 4321);
      EXPECT_EQ(e->patientSex(), 2);
      EXPECT_EQ(e->fieldStrength(), 30000);
      EXPECT_EQ(e->examPos07(), 1.5f);
      EXPECT_EQ(e->firstAxialTime(), -12.25);
      EXPECT_EQ(e->patientName().substr(0, 9), std::string("Doe^John\0", 9));
      EXPECT_EQ(e->examUid().substr(0, 8), "\x01\x02packed");
      EXPECT_EQ(e->operatorName(), "OPER");  // 65 bytes cut to 4
      EXPECT_EQ(e->checksum(), UInt32Alt{0});
    }

    GESeriesData s17(std::string(2560, '\0'), 17, order);
    s17.seriesNumber(std::int16_t(-5));
    s17.firstScanLoc(-80.5f);
    s17.autoWinWidth3(std::uint16_t(60000));
    s17.seriesPos104({"first", "second", "third", "fourth"});
    s17.grev("21");
    s17.seriesPos111(77);
    GESeriesData s3(s17.retHdr(3), 3, order);
    GESeriesData s1(s3.retHdr(1), 1, order);
    for (const GESeriesData* s : {&s3, &s1}) {
      EXPECT_EQ(s->seriesNumber(), -5);
      EXPECT_EQ(s->firstScanLoc(), -80.5f);
      EXPECT_EQ(s->autoWinWidth3(), 60000);
      EXPECT_EQ(s->seriesPos104(), std::vector<std::string>{"first" + std::string(27, '\0')});
      EXPECT_EQ(s->grev(), "21");
      EXPECT_EQ(s->seriesPos111(), -1);  // not in these versions
    }
  }
}

TEST(ExamSeriesConversion, ExamFieldsMovedCutAndDropped) {
  const std::string v25 = pattern(1960, 25);
  const GEExamData e25(v25, 25, 0);
  const std::string to1 = e25.retHdr(1);
  EXPECT_EQ(at(to1, 310, 8), at(v25, 0, 8));         // firstAxialTime 0 -> 310
  EXPECT_EQ(at(to1, 134, 61), at(v25, 800, 61));     // patientHistory cut to 61
  EXPECT_EQ(at(to1, 212, 33), at(v25, 1057, 33));    // refPhysician cut to 33
  EXPECT_EQ(at(to1, 278, 4), at(v25, 1187, 4));      // operatorName cut to 4
  EXPECT_EQ(at(to1, 282, 23), at(v25, 1252, 23));    // examDesc cut to 23
  EXPECT_EQ(at(to1, 356, 4), std::string(4, '\0'));  // checksum
  EXPECT_EQ(at(to1, 84, 38), std::string(38, '\0'));  // examPos19, examPos20
  EXPECT_EQ(at(to1, 376, 8), std::string(8, '\0'));  // examPos49
  EXPECT_EQ(at(to1, 436, 2), std::string(2, '\0'));  // patientStatus

  const std::string v1 = pattern(1024, 1);
  const std::string to17 = GEExamData(v1, 1, 0).retHdr(17);
  EXPECT_EQ(at(to17, 800, 257), at(v1, 134, 61) + std::string(196, '\0'));
  EXPECT_EQ(at(to17, 1720, 240), at(v1, 776, 240));
}

TEST(ExamSeriesConversion, SeriesFieldsMovedCutAndDropped) {
  const std::string v9 = pattern(2048, 9);
  const std::string to1 = GESeriesData(v9, 9, 0).retHdr(1);
  EXPECT_EQ(at(to1, 20, 30), at(v9, 298, 30));    // seriesDesc cut to 30
  EXPECT_EQ(at(to1, 592, 64), at(v9, 667, 64));   // schedProcStepDesc cut to 64
  EXPECT_EQ(at(to1, 704, 64), at(v9, 780, 64));   // perfProcStepDesc cut to 64
  EXPECT_EQ(at(to1, 838, 32), at(v9, 909, 32));   // first counted text only
  EXPECT_EQ(at(to1, 872, 148), at(v9, 1625, 148));  // first 148 of 423 tail bytes

  const std::string v1 = pattern(1020, 1);
  const std::string to17 = GESeriesData(v1, 1, 0).retHdr(17);
  EXPECT_EQ(at(to17, 982, 65), at(v1, 20, 30) + std::string(35, '\0'));
  EXPECT_EQ(at(to17, 876, 2), at(v1, 870, 2));           // seriesPos105
  EXPECT_EQ(at(to17, 878, 16), std::string(16, '\0'));  // seriesPos106 to seriesPos123 stay zero
  EXPECT_EQ(at(to17, 2137, 172), std::string(172, '\0'));  // seriesPos125 to seriesPos129
  EXPECT_EQ(at(to17, 488, 4), at(v1, 168, 4));           // numUpdates
  EXPECT_EQ(at(to17, 2309, 251), at(v1, 872, 148) + std::string(103, '\0'));
}

}  // namespace
