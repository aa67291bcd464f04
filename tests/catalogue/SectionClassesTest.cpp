#include <gtest/gtest.h>

#include "GEDataAcqTab.h"
#include "GEExamData.h"
#include "GEGradData.h"
#include "GEHistData.h"
#include "GEImgCtrl.h"
#include "GEMRImgData.h"
#include "GEPrescanHdr.h"
#include "GERdbHdr.h"
#include "GESeriesData.h"
#include "GESuiteData.h"

namespace {

// One row per section class: how to build it, its id, name, a valid and an
// invalid version, and whether assign attaches a field list.
struct ClassCase {
  const char* name;
  int id;
  int goodVer, wrongKindVer;
  const FieldList* list;
  std::unique_ptr<GESubSec> (*byVersion)(int v, int order);
  std::unique_ptr<GESubSec> (*byBytes)(const std::string& b, int v, int order);
  int (*assign)(GESubSec& s, const std::string& b, int v, int order);
  int (*init)(GESubSec& s, int v, int order);
};

template <class C>
ClassCase makeCase(const char* name, int id, int goodVer, int wrongKindVer, const FieldList* list) {
  return ClassCase{name,
                   id,
                   goodVer,
                   wrongKindVer,
                   list,
                   [](int v, int o) -> std::unique_ptr<GESubSec> { return std::make_unique<C>(v, o); },
                   [](const std::string& b, int v, int o) -> std::unique_ptr<GESubSec> {
                     return std::make_unique<C>(b, v, o);
                   },
                   [](GESubSec& s, const std::string& b, int v, int o) { return static_cast<C&>(s).assign(b, v, o); },
                   [](GESubSec& s, int v, int o) { return static_cast<C&>(s).init(v, o); }};
}

std::vector<ClassCase> allClasses() {
  return {
      makeCase<GERdbHdr>("GERdbHdr", SEC_RDB, 28, 1, nullptr),
      makeCase<GEDataAcqTab>("GEDataAcqTab", SEC_ACQTAB, 4, 3, nullptr),
      makeCase<GEImgCtrl>("GEImgCtrl", SEC_IMGCTRL, 1, 0, &GEImgCtrl::fieldList()),
      makeCase<GEHistData>("GEHistData", SEC_HIST, 3, 2, nullptr),
      makeCase<GESuiteData>("GESuiteData", SEC_SUITE, 3, 2, &GESuiteData::fieldList()),
      makeCase<GEPrescanHdr>("GEPrescanHdr", SEC_PRESCAN, 20, 21, nullptr),
      makeCase<GEExamData>("GEExamData", SEC_EXAM, 17, 16, &GEExamData::fieldList()),
      makeCase<GESeriesData>("GESeriesData", SEC_SERIES, 9, 8, &GESeriesData::fieldList()),
      makeCase<GEMRImgData>("GEMRImgData", SEC_MRIMG, 29, 28, &GEMRImgData::fieldList()),
      makeCase<GEGradData>("GEGradData", SEC_GRAD, 28, 29, nullptr),
  };
}

TEST(SectionClasses, UnboundConstructionIsSilent) {
  for (const ClassCase& c : allClasses()) {
    testing::internal::CaptureStderr();
    auto s = c.byVersion(UNSET, UNSET);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    EXPECT_EQ(s->getVersion(), UNSET);
    EXPECT_EQ(s->size(), 0);
    EXPECT_EQ(s->className(), c.name);
  }
}

TEST(SectionClasses, AssignLoadsAndAttachesTheList) {
  for (const ClassCase& c : allClasses()) {
    auto s = c.byVersion(UNSET, UNSET);
    const int len = *subSecSize(c.id, c.goodVer);
    ASSERT_EQ(c.assign(*s, std::string(len, '\x5a'), c.goodVer, 0), 0) << c.name;
    EXPECT_EQ(s->size(), len);
    EXPECT_EQ(s->getByteOrder().swap, 1);
    EXPECT_EQ(s->fieldList(), c.list) << c.name;
    // init rebinds empty and never attaches the list.
    EXPECT_EQ(c.init(*s, c.goodVer, 1), 0);
    EXPECT_EQ(s->size(), 0);
    EXPECT_EQ(s->fieldList(), nullptr);
    EXPECT_EQ(c.init(*s, c.wrongKindVer, 1), UNSET) << c.name;
    // Empty bytes bind and attach the list.
    ASSERT_EQ(c.assign(*s, "", c.goodVer, 1), 0);
    EXPECT_EQ(s->fieldList(), c.list);
    EXPECT_EQ(s->retHdr(c.goodVer), "");
    // Constructed from bytes.
    auto t = c.byBytes(std::string(len, '\1'), c.goodVer, 1);
    EXPECT_EQ(t->size(), len);
    EXPECT_EQ(t->fieldList(), c.list);
  }
}

TEST(SectionClasses, EmptySectionsOfOldRawVersions) {
  for (int v : {0, 2, 4, 5, 8}) {
    GEPrescanHdr p(v, 1);
    EXPECT_EQ(p.getVersion(), v);
    EXPECT_EQ(p.assign("", v, 1), 0);
    EXPECT_EQ(p.size(), 0);
  }
  for (int v : {0, 10, 26}) {
    GEGradData g("", v, 0);
    EXPECT_EQ(g.getVersion(), v);
    EXPECT_EQ(g.size(), 0);
  }
  EXPECT_EQ(GEImgCtrl(std::string(156, '\0'), 1, 1).size(), 156);
  EXPECT_EQ(GEImgCtrl(std::string(124, '\0'), 3, 1).size(), 124);
}

TEST(SectionClasses, SectionsWithoutAListConvertToThemselves) {
  GERdbHdr r(std::string(4096, '\7'), 16, 1);
  GEHistData h(std::string(2068, '\3'), 1, 0);
  for (int t : {UNSET, 1, 3, 17, 28}) {
    EXPECT_EQ(r.retHdr(t), r.bytes());
    EXPECT_EQ(h.retHdr(t), h.bytes());
  }
}

TEST(SectionClasses, HistogramFromEmptyBytesIsUnboundAndSilent) {
  testing::internal::CaptureStderr();
  GEHistData h("", UNSET, UNSET);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(h.getVersion(), UNSET);
}

using SectionClassesDeathTest = ::testing::Test;

TEST_F(SectionClassesDeathTest, ConstructorWithAVersionOfTheWrongKindExits) {
  for (const ClassCase& c : allClasses()) {
    const std::string msg = std::string("^") + c.name + "::" + c.name + ": Can't init, leaving...\n$";
    EXPECT_EXIT(c.byVersion(c.wrongKindVer, 1), ::testing::ExitedWithCode(1), msg) << c.name;
  }
  EXPECT_EXIT(GEHistData("", 0, 1), ::testing::ExitedWithCode(1), "^GEHistData::GEHistData: Can't init, leaving...\n$");
}

TEST_F(SectionClassesDeathTest, FailedAssignExitsAfterTheBaseDiagnostic) {
  for (const ClassCase& c : allClasses()) {
    if (c.id == SEC_HIST) continue;
    const std::string fromEmpty = std::string("^") + c.name + "\\(GESubSec\\)::assign: version key: -1 doesn't exist\n" +
                                  c.name + "::assign: Can't init, leaving...\n$";
    EXPECT_EXIT(c.byBytes("", UNSET, UNSET), ::testing::ExitedWithCode(1), fromEmpty) << c.name;
  }
  for (const ClassCase& c : allClasses()) {
    const int len = *subSecSize(c.id, c.goodVer);
    const std::string wrongLength = std::string("^") + c.name + "\\(GESubSec\\)::assign: Passed string has length " +
                                    std::to_string(len + 1) + " expected " + std::to_string(len) + "\n" + c.name +
                                    "::assign: Can't init, leaving...\n$";
    EXPECT_EXIT(
        {
          auto s = c.byVersion(UNSET, UNSET);
          c.assign(*s, std::string(len + 1, 'x'), c.goodVer, 1);
        },
        ::testing::ExitedWithCode(1), wrongLength)
        << c.name;
  }
}

}  // namespace
