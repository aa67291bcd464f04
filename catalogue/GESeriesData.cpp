#include "GESeriesData.h"

#include "HdrStatics.h"
#include "SectionClass.h"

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

PF_SECTION_CLASS_DEFS(GESeriesData, SEC_SERIES, &GESeriesData::fieldList())
PF_SECTION_BYTES_CTOR(GESeriesData)
PF_FIELD_LIST_DEFS(GESeriesData)

