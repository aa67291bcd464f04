#include "GEExamData.h"

#include "HdrStatics.h"
#include "SectionClass.h"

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

PF_SECTION_CLASS_DEFS(GEExamData, SEC_EXAM, &GEExamData::fieldList())
PF_SECTION_BYTES_CTOR(GEExamData)
PF_FIELD_LIST_DEFS(GEExamData)

