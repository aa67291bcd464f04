#include "GEExamData.h"

#include "HdrStatics.h"

namespace {
// Layout groups: version code -> column of the table.
constexpr GroupMap kGroups = makeGroups({{1}, {3, 6, 7}, {9}, {11, 13, 15}, {17, 19, 21, 23}, {25}, {27, 29}});
}  // namespace

#define PF_CLASS GEExamData
#define PF_SECTION SEC_EXAM
#define PF_TABLE "GEExamData.def"
#include "FieldDefs.inc"
#undef PF_TABLE
#undef PF_SECTION
#undef PF_CLASS

GEExamData::GEExamData(const int& ver, const int& order) { constructByInit(hdrStatics().GEExamDataName, SEC_EXAM, ver, order); }

GEExamData::GEExamData(const std::string& bytes, const int& ver, const int& order) {
  name = hdrStatics().GEExamDataName;
  assign(bytes, ver, order);
}

GEExamData::~GEExamData() = default;

int GEExamData::init(const int& ver, const int& order) { return GESubSec::init(SEC_EXAM, ver, order); }

int GEExamData::assign(const std::string& bytes, const int& ver, const int& order) {
  return assignOrExit(SEC_EXAM, bytes, ver, order, &GEExamData::fieldList());
}

int GEExamData::size() const { return static_cast<int>(buf.size()); }

const FieldList& GEExamData::fieldList() { return hdrStatics().GEExamDataList; }

void GEExamData::initFieldList(FieldList& list) { list.assign(std::begin(kTableOrder), std::end(kTableOrder)); }
