#include "GESeriesData.h"

#include "HdrStatics.h"

namespace {
// Layout groups: version code -> column of the table.
constexpr GroupMap kGroups =
    makeGroups({{1}, {3}, {6, 7}, {9}, {11}, {13, 15}, {17, 19, 21, 23}, {25, 27}, {29}});
}  // namespace

#define PF_CLASS GESeriesData
#define PF_SECTION SEC_SERIES
#define PF_TABLE "GESeriesData.def"
#include "FieldDefs.inc"
#undef PF_TABLE
#undef PF_SECTION
#undef PF_CLASS

GESeriesData::GESeriesData(const int& ver, const int& order) { constructByInit(hdrStatics().GESeriesDataName, SEC_SERIES, ver, order); }

GESeriesData::GESeriesData(const std::string& bytes, const int& ver, const int& order) {
  name = hdrStatics().GESeriesDataName;
  assign(bytes, ver, order);
}

GESeriesData::~GESeriesData() = default;

int GESeriesData::init(const int& ver, const int& order) { return GESubSec::init(SEC_SERIES, ver, order); }

int GESeriesData::assign(const std::string& bytes, const int& ver, const int& order) {
  return assignOrExit(SEC_SERIES, bytes, ver, order, &GESeriesData::fieldList());
}

int GESeriesData::size() const { return static_cast<int>(buf.size()); }

const FieldList& GESeriesData::fieldList() { return hdrStatics().GESeriesDataList; }

void GESeriesData::initFieldList(FieldList& list) { list.assign(std::begin(kTableOrder), std::end(kTableOrder)); }
