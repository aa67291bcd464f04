#include "GESuiteData.h"

#include "HdrStatics.h"

namespace {
// Layout groups: version code -> column of the table.
constexpr GroupMap kGroups = makeGroups({{1}, {3}, {6}, {7}, {9}, {11}, {13}, {15}, {17}, {19}, {21}, {23}, {25}, {27}, {29}});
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
