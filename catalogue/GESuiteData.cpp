#include "GESuiteData.h"

#include "HdrStatics.h"
#include "SectionClass.h"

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

PF_SECTION_CLASS_DEFS(GESuiteData, SEC_SUITE, &GESuiteData::fieldList())
PF_SECTION_BYTES_CTOR(GESuiteData)
PF_FIELD_LIST_DEFS(GESuiteData)
