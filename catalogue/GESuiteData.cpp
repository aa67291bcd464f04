#include "GESuiteData.h"

#include "HdrStatics.h"

namespace {
// Layout groups: {1, 3, 6, 7}, {9}, {11, 13, 15} and {17 to 29}. Any other
// code (a raw code) takes the last layout's offsets; the tail field has no
// size there and answers absent.
constexpr GroupMap kGroups = makeGroups({{1, 3, 6, 7},
                                         {9},
                                         {11, 13, 15},
                                         {17, 19, 21, 23, 25, 27, 29, 0, 2, 4, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24,
                                          26, 28}});
}  // namespace

#define PF_CLASS GESuiteData
#define PF_SECTION SEC_SUITE
#define PF_TABLE "GESuiteData.def"
#include "FieldDefs.inc"
#undef PF_TABLE
#undef PF_SECTION
#undef PF_CLASS

GESuiteData::GESuiteData(const int& ver, const int& order) { constructByInit(hdrStatics().GESuiteDataName, SEC_SUITE, ver, order); }

GESuiteData::GESuiteData(const std::string& bytes, const int& ver, const int& order) {
  name = hdrStatics().GESuiteDataName;
  assign(bytes, ver, order);
}

GESuiteData::~GESuiteData() = default;

int GESuiteData::init(const int& ver, const int& order) { return GESubSec::init(SEC_SUITE, ver, order); }

int GESuiteData::assign(const std::string& bytes, const int& ver, const int& order) {
  return assignOrExit(SEC_SUITE, bytes, ver, order, &GESuiteData::fieldList());
}

int GESuiteData::size() const { return static_cast<int>(buf.size()); }

const FieldList& GESuiteData::fieldList() { return hdrStatics().GESuiteDataList; }

void GESuiteData::initFieldList(FieldList& list) { list.assign(std::begin(kTableOrder), std::end(kTableOrder)); }

std::int32_t GESuiteData::suitePos01() const { return readval<std::int16_t>(&GESuiteData::suitePos01Loc); }
int GESuiteData::suitePos01(const std::int16_t& val) { return writeval<std::int16_t>(&GESuiteData::suitePos01Loc, val); }
