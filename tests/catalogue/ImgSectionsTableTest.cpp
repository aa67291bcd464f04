// Layout tables of the image-file sections: image control, histogram, suite,
// exam and series. Invariants over every version, the known gaps, the
// tail fields and the field-order lists; and the value kinds of these tables
// and of the MR image and prescan tables.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GEExamData.h"
#include "GEHistData.h"
#include "GEImgCtrl.h"
#include "GESeriesData.h"
#include "GESuiteData.h"
#include "ImgSectionTestUtil.h"
#include "TableInvariants.h"

using namespace imgtest;

namespace {

using Gaps = std::vector<std::pair<int, int>>;

struct ClassTable {
  const char* cls;
  int sectionId;
  FieldList table;
  std::vector<std::string> names;
  const FieldList* list;  // nullptr: the class converts without a list
};

std::vector<ClassTable> classes() {
  return {
      {"GEImgCtrl", SEC_IMGCTRL, GEImgCtrl::catalogue(), GEImgCtrl::catalogueNames(), &GEImgCtrl::fieldList()},
      {"GEHistData", SEC_HIST, GEHistData::catalogue(), GEHistData::catalogueNames(), nullptr},
      {"GESuiteData", SEC_SUITE, GESuiteData::catalogue(), GESuiteData::catalogueNames(), &GESuiteData::fieldList()},
      {"GEExamData", SEC_EXAM, GEExamData::catalogue(), GEExamData::catalogueNames(), &GEExamData::fieldList()},
      {"GESeriesData", SEC_SERIES, GESeriesData::catalogue(), GESeriesData::catalogueNames(),
       &GESeriesData::fieldList()},
  };
}

std::map<int, Gaps> gapsOf(const ClassTable& c) { return checkTable({c.sectionId, c.table, c.names, {}}); }

// Expected gaps per version, given per layout group.
std::map<int, Gaps> byGroups(const std::vector<std::pair<std::vector<int>, Gaps>>& groups) {
  std::map<int, Gaps> m;
  for (const auto& [vs, g] : groups)
    for (int v : vs) m[v] = g;
  return m;
}

TEST(ImgSectionsTable, FieldsLieInsideTheirSectionWithoutOverlap) {
  // checkTable reports every field outside its section and every shared byte.
  for (const ClassTable& c : classes()) {
    SCOPED_TRACE(c.cls);
    gapsOf(c);
  }
}

TEST(ImgSectionsTable, UncoveredBytesPerLayout) {
  const std::vector<int> all(std::begin(kImgVersions), std::end(kImgVersions));
  // Image control and histogram: no gaps in any version.
  for (const ClassTable& c : classes()) {
    if (c.sectionId != SEC_IMGCTRL && c.sectionId != SEC_HIST) continue;
    EXPECT_TRUE(gapsOf(c).empty()) << c.cls;
  }
  const auto cls = classes();
  const auto suite = byGroups({{{9}, {{6, 7}}},
                               {{11, 13, 15}, {{4, 35}, {38, 51}}},
                               {{17, 19, 21, 23, 25, 27, 29}, {{0, 35}, {38, 51}}}});
  EXPECT_EQ(gapsOf(cls[2]), suite);

  const Gaps ef = {{8, 255}, {272, 399}, {444, 567}, {592, 695}, {730, 799}};
  const auto exam = byGroups({
      {{1}, {{7, 7}, {43, 43}, {327, 327}, {347, 347}}},
      {{3, 6, 7}, {{7, 7}, {43, 43}, {46, 47}, {82, 83}, {314, 319}, {337, 339}, {359, 359}}},
      {{9}, {{162, 167}}},
      {{11, 13, 15}, {{8, 79}, {96, 127}, {172, 203}, {224, 271}, {306, 327}}},
      {{17, 19, 21, 23}, {{8, 255}, {272, 399}, {440, 567}, {588, 695}, {730, 799}}},
      {{25, 27, 29}, ef},
  });
  EXPECT_EQ(gapsOf(cls[3]), exam);

  // Series: every layout leaves some bytes uncovered; from 17 on 500 to 631
  // is one such run.
  const auto series = gapsOf(cls[4]);
  for (int v : all) EXPECT_FALSE(series.count(v) == 0 || series.at(v).empty()) << v;
  for (int v : {17, 19, 21, 23, 25, 27, 29}) {
    const Gaps& g = series.at(v);
    EXPECT_NE(std::find(g.begin(), g.end(), std::make_pair(500, 631)), g.end()) << v;
  }
}

TEST(ImgSectionsTable, TailFieldsRunToTheSectionEnd) {
  struct Tail {
    FieldLocFn loc;
    int sectionId;
    std::map<int, int> sizes;  // version -> expected width
  };
  const Tail tails[] = {
      {&GESuiteData::suitePos07Loc, SEC_SUITE, {{1, 86}, {3, 88}, {6, 88}, {7, 88}, {9, 86}, {11, 42}, {17, 42}, {29, 42}}},
      {&GEExamData::examPos74Loc,
       SEC_EXAM,
       {{1, 248}, {3, 252}, {7, 252}, {9, 222}, {13, 62}, {17, 240}, {25, 240}, {27, 232}, {29, 232}}},
      {&GESeriesData::seriesPos144Loc,
       SEC_SERIES,
       {{1, 148}, {3, 148}, {6, 120}, {9, 423}, {11, 215}, {13, 150}, {15, 150}, {17, 251}, {29, 251}}},
  };
  for (const Tail& t : tails) {
    for (int v : kImgVersions) {
      const FieldLoc loc = t.loc(v);
      ASSERT_TRUE(loc.present()) << v;
      EXPECT_EQ(loc.offset + loc.size, secLen(t.sectionId, v)) << "section " << t.sectionId << " v" << v;
    }
    for (const auto& [v, w] : t.sizes) EXPECT_EQ(t.loc(v).size, w) << "section " << t.sectionId << " v" << v;
  }
}

// The table rows as written, for the census by value kind.
struct DefRow {
  const char* name;
  const char* kind;
};
#define F(n, KIND, T, SZ, ...) {#n, #KIND},
const DefRow kCtrlRows[] = {
#include "GEImgCtrl.def"
};
const DefRow kHistRows[] = {
#include "GEHistData.def"
};
const DefRow kSuiteRows[] = {
#include "GESuiteData.def"
};
const DefRow kExamRows[] = {
#include "GEExamData.def"
};
const DefRow kSeriesRows[] = {
#include "GESeriesData.def"
};
const DefRow kMRImgRows[] = {
#include "GEMRImgData.def"
};
const DefRow kPrescanRows[] = {
#include "GEPrescanHdr.def"
};
#undef F

// Fields counted by the value kind of their getter; a 16-bit field read
// widened, a field whose width changes between layouts, or one whose getter
// is written by hand around a scalar reader, counts as scalar.
TEST(ImgSectionsTable, CensusByValueKind) {
  using Census = std::map<std::string, int>;
  auto census = [](const DefRow* rows, std::size_t n) {
    Census c;
    for (std::size_t i = 0; i < n; ++i) {
      const std::string k = rows[i].kind;
      if (k == "SCALAR" || k == "SHORT32" || k == "CHECKED" || k == "ALT32" || k == "VARINT" || k == "VARINT_RAW" ||
          k == "WIDE64_TRUNC")
        ++c["scalar"];
      else if (k == "TEXT" || k == "TAIL") ++c["text"];
      else if (k == "STRS") ++c["counted text"];
      else if (k == "ARRAY") ++c["array"];
      else if (k == "PAIR") ++c["pair"];
      else ADD_FAILURE() << rows[i].name << " has kind " << k;
    }
    return c;
  };
#define PF_CENSUS(rows) census(rows, std::size(rows))
  EXPECT_EQ(PF_CENSUS(kCtrlRows), (Census{{"scalar", 40}}));
  EXPECT_EQ(PF_CENSUS(kHistRows), (Census{{"scalar", 8}, {"array", 1}}));
  EXPECT_EQ(PF_CENSUS(kSuiteRows), (Census{{"scalar", 2}, {"text", 6}}));
  EXPECT_EQ(PF_CENSUS(kExamRows), (Census{{"scalar", 41}, {"text", 29}, {"pair", 5}}));
  EXPECT_EQ(PF_CENSUS(kSeriesRows), (Census{{"scalar", 100}, {"text", 41}, {"counted text", 1}, {"pair", 3}}));
  EXPECT_EQ(PF_CENSUS(kMRImgRows), (Census{{"scalar", 275}, {"text", 29}, {"array", 6}}));
  EXPECT_EQ(PF_CENSUS(kPrescanRows), (Census{{"scalar", 35}, {"text", 3}, {"array", 2}}));
#undef PF_CENSUS
}

TEST(ImgSectionsTable, FieldListsHoldEveryFieldOnceInTableOrder) {
  const std::map<std::string, std::size_t> expected = {
      {"GEImgCtrl", 40}, {"GEHistData", 9}, {"GESuiteData", 8}, {"GEExamData", 75}, {"GESeriesData", 145}};
  for (const ClassTable& c : classes()) {
    SCOPED_TRACE(c.cls);
    EXPECT_EQ(c.table.size(), expected.at(c.cls));
    EXPECT_EQ(c.names.size(), c.table.size());
    std::set<FieldLocFn> distinct;
    for (const auto& e : c.table) distinct.insert(e.loc);
    EXPECT_EQ(distinct.size(), c.table.size());
    if (!c.list) continue;
    ASSERT_EQ(c.list->size(), c.table.size());
    for (std::size_t i = 0; i < c.table.size(); ++i) {
      EXPECT_EQ((*c.list)[i].loc, c.table[i].loc) << i << " " << c.names[i];
      // No field of these sections changes its numeric width: all raw copies.
      EXPECT_EQ((*c.list)[i].kind, FieldListEntry::RawBytes) << c.names[i];
    }
  }
}

TEST(ImgSectionsTable, ListPositionsOfNamedFields) {
  struct Pos {
    const FieldList* list;
    std::size_t pos;
    FieldLocFn loc;
  };
  const Pos rows[] = {
      {&GEImgCtrl::fieldList(), 0, &GEImgCtrl::magicNumberLoc},
      {&GEImgCtrl::fieldList(), 1, &GEImgCtrl::hdrLengthLoc},
      {&GEImgCtrl::fieldList(), 13, &GEImgCtrl::hdrVersionLoc},
      {&GEImgCtrl::fieldList(), 32, &GEImgCtrl::d_suiteLoc},
      {&GEImgCtrl::fieldList(), 39, &GEImgCtrl::l_imageLoc},
      {&GESuiteData::fieldList(), 0, &GESuiteData::suiteIdLoc},
      {&GESuiteData::fieldList(), 6, &GESuiteData::suitePos06Loc},
      {&GESuiteData::fieldList(), 7, &GESuiteData::suitePos07Loc},
      {&GEExamData::fieldList(), 0, &GEExamData::suiteIdLoc},
      {&GEExamData::fieldList(), 35, &GEExamData::firstAxialTimeLoc},
      {&GEExamData::fieldList(), 38, &GEExamData::examPos38Loc},
      {&GEExamData::fieldList(), 44, &GEExamData::checksumLoc},
      {&GEExamData::fieldList(), 73, &GEExamData::examPos73Loc},
      {&GEExamData::fieldList(), 74, &GEExamData::examPos74Loc},
      {&GESeriesData::fieldList(), 0, &GESeriesData::performedLocationLoc},
      {&GESeriesData::fieldList(), 35, &GESeriesData::grevLoc},
      {&GESeriesData::fieldList(), 40, &GESeriesData::checksumLoc},
      {&GESeriesData::fieldList(), 104, &GESeriesData::seriesPos104Loc},
      {&GESeriesData::fieldList(), 130, &GESeriesData::seriesPos130Loc},
      {&GESeriesData::fieldList(), 144, &GESeriesData::seriesPos144Loc},
  };
  for (const Pos& r : rows) {
    ASSERT_LT(r.pos, r.list->size());
    EXPECT_EQ((*r.list)[r.pos].loc, r.loc) << r.pos;
  }
}

// Along each list the fields of the given version stand in strictly rising
// offset order (so no two share an offset).
void expectAscending(const FieldList& list, int v, const char* what) {
  int last = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const FieldLoc loc = list[i].loc(v);
    if (!loc.present()) continue;
    EXPECT_GT(loc.offset, last) << what << " version " << v << " entry " << i;
    last = loc.offset;
  }
}

TEST(ImgSectionsTable, ListOrderFollowsTheOldLayouts) {
  for (const FieldList* l : {&GEImgCtrl::fieldList(), &GESuiteData::fieldList(), &GEExamData::fieldList(),
                             &GESeriesData::fieldList()})
    expectAscending(*l, 3, "version 3");
  expectAscending(GEImgCtrl::fieldList(), 1, "image control");
  for (int v : {1, 6, 7}) expectAscending(GESuiteData::fieldList(), v, "suite");
  for (int v : {1, 6, 7}) expectAscending(GEExamData::fieldList(), v, "exam");
  expectAscending(GESeriesData::fieldList(), 1, "series");
}

TEST(ImgSectionsTable, FieldsPresentPerVersion) {
  auto count = [](const FieldList& l, int v) {
    int n = 0;
    for (const auto& e : l) n += e.loc(v).present() ? 1 : 0;
    return n;
  };
  struct Row {
    const FieldList* list;
    std::map<int, int> n;
  };
  const Row rows[] = {
      {&GEImgCtrl::fieldList(), {{1, 40}, {3, 32}, {7, 32}, {29, 32}}},
      {&GESuiteData::fieldList(), {{1, 8}, {9, 8}, {15, 8}, {17, 7}, {29, 7}}},
      {&GEExamData::fieldList(), {{1, 73}, {3, 73}, {9, 72}, {11, 67}, {17, 63}, {23, 63}, {25, 65}, {29, 65}}},
      {&GESeriesData::fieldList(),
       {{1, 105}, {3, 105}, {6, 117}, {7, 117}, {9, 127}, {11, 124}, {13, 126}, {15, 126}, {17, 124}, {23, 124},
        {25, 127}, {27, 127}, {29, 140}}},
  };
  for (const Row& r : rows)
    for (const auto& [v, n] : r.n) EXPECT_EQ(count(*r.list, v), n) << "version " << v;
  EXPECT_EQ(count(GEExamData::fieldList(), UNSET), 0);
  EXPECT_EQ(count(GESeriesData::fieldList(), UNSET), 0);
}

TEST(ImgSectionsTable, DescriptorsForCodesOfNoImageVersion) {
  // Image control: fields 0 to 31 keep their place for any code; fields 32 to
  // 39 answer {-1, 4} outside version 1.
  for (int v : {0, 2, 28}) {
    EXPECT_EQ(GEImgCtrl::magicNumberLoc(v), (FieldLoc{0, 4})) << v;
    EXPECT_EQ(GEImgCtrl::pixelSumLoc(v), (FieldLoc{54, 2})) << v;
    EXPECT_EQ(GEImgCtrl::l_userLoc(v), (FieldLoc{120, 4})) << v;
    EXPECT_EQ(GEImgCtrl::d_suiteLoc(v), (FieldLoc{-1, 4})) << v;
    EXPECT_EQ(GEImgCtrl::l_imageLoc(v), (FieldLoc{-1, 4})) << v;
    // Histogram: one layout for every code.
    EXPECT_EQ(GEHistData::maxPixelLoc(v), (FieldLoc{12, 2})) << v;
    EXPECT_EQ(GEHistData::histPos08Loc(v), (FieldLoc{20, 2048})) << v;
    // Suite: the newest offsets; field 6 and the tail absent.
    EXPECT_EQ(GESuiteData::suiteIdLoc(v), (FieldLoc{66, 4})) << v;
    EXPECT_EQ(GESuiteData::versionNowLoc(v), (FieldLoc{72, 2})) << v;
    EXPECT_FALSE(GESuiteData::suitePos06Loc(v).present()) << v;
    EXPECT_FALSE(GESuiteData::suitePos07Loc(v).present()) << v;
  }
  EXPECT_EQ(GEImgCtrl::l_imageLoc(1), (FieldLoc{152, 4}));
  EXPECT_EQ(GEImgCtrl::d_suiteLoc(3), (FieldLoc{-1, 4}));
  EXPECT_EQ(GEImgCtrl::magicNumberLoc(UNSET), UNSET_LOC);
  EXPECT_EQ(GEHistData::histPos00Loc(UNSET), UNSET_LOC);
  EXPECT_EQ(GESeriesData::seriesPos104Loc(UNSET), UNSET_LOC);
}

TEST(ImgSectionsTable, GrevAndCountedTextLocations) {
  const std::pair<int, int> grev[] = {{1, 172}, {3, 180}, {6, 180}, {7, 180}, {9, 276}, {11, 484}, {13, 484},
                                      {15, 484}, {17, 960}, {23, 960}, {25, 960}, {29, 960}};
  for (const auto& [v, off] : grev) EXPECT_EQ(GESeriesData::grevLoc(v), (FieldLoc{off, 2})) << v;
  EXPECT_EQ(GESeriesData::seriesPos104Loc(1), (FieldLoc{838, 32, 1}));
  EXPECT_EQ(GESeriesData::seriesPos104Loc(3), (FieldLoc{846, 32, 1}));
  EXPECT_EQ(GESeriesData::seriesPos104Loc(7), (FieldLoc{840, 32, 4}));
  EXPECT_EQ(GESeriesData::seriesPos104Loc(9), (FieldLoc{909, 32, 4}));
  EXPECT_EQ(GESeriesData::seriesPos104Loc(29), (FieldLoc{1593, 32, 4}));
}

TEST(ImgSectionsTable, ListsAreAttachedByAssignOnly) {
  GEExamData e(3, 1);
  EXPECT_EQ(e.GESubSec::fieldList(), nullptr);
  e.assign("", 3, 1);
  EXPECT_EQ(e.GESubSec::fieldList(), &GEExamData::fieldList());
  GESeriesData s(std::string(1028, '\0'), 3, 0);
  EXPECT_EQ(s.GESubSec::fieldList(), &GESeriesData::fieldList());
  GESuiteData su(std::string(116, '\0'), 3, 0);
  EXPECT_EQ(su.GESubSec::fieldList(), &GESuiteData::fieldList());
  GEImgCtrl c(std::string(156, '\0'), 1, 0);
  EXPECT_EQ(c.GESubSec::fieldList(), &GEImgCtrl::fieldList());
  GEHistData h(std::string(2068, '\0'), 3, 0);
  EXPECT_EQ(h.GESubSec::fieldList(), nullptr);
}

}  // namespace
