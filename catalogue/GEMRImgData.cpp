#include "GEMRImgData.h"

#include "HdrStatics.h"
#include "SectionClass.h"

namespace {
// Layout groups: version code -> column of the table.
//
// Codes that are no image version (the raw codes) answer like the newest
// layout, except the fields added late: the image-version column each raw
// code joins holds exactly the newest layout minus the fields that raw code
// must not see (position 290 appears above 22, 291 to 296 above 24, 298 to
// 309 only in the newest layout). No section of this class is ever bound to a
// raw code; the field running to the section end has no size there and
// answers absent.
constexpr GroupMap kGroups = makeGroups({{1},
                                         {3},
                                         {6, 7},
                                         {9},
                                         {11},
                                         {13},
                                         {15},
                                         {17},
                                         {19},
                                         {21, 0, 2, 4, 5, 8, 10, 12, 14, 16, 18, 20, 22},
                                         {23, 24},
                                         {25, 27, 26, 28},
                                         {29}});
}  // namespace

#define PF_CLASS GEMRImgData
#define PF_SECTION SEC_MRIMG
#define PF_TABLE "GEMRImgData.def"
#include "FieldDefs.inc"
#undef PF_TABLE
#undef PF_SECTION
#undef PF_CLASS

PF_SECTION_CLASS_DEFS(GEMRImgData, SEC_MRIMG, &GEMRImgData::fieldList())
PF_SECTION_BYTES_CTOR(GEMRImgData)
PF_FIELD_LIST_DEFS(GEMRImgData)
