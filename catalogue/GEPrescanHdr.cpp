#include "GEPrescanHdr.h"

#include "HdrStatics.h"
#include "SectionClass.h"

namespace {
// Layout groups: version code -> column of the table.
//
// The descriptors answer every code by thresholds, image codes included: a
// code joins the layout of the raw code just below it. Codes 0 to 9 hold no
// field (the section is empty there) and answer the absent location. The field
// running to the section end has a size only where the section has one, so
// it is absent for the image codes.
constexpr GroupMap kGroups =
    makeGroups({{10, 11}, {12, 13}, {14, 15}, {16, 17, 18, 19, 21, 22, 23}, {20}, {24}, {25, 26, 27, 28, 29}});
}  // namespace

#define PF_CLASS GEPrescanHdr
#define PF_SECTION SEC_PRESCAN
#define PF_TABLE "GEPrescanHdr.def"
#include "FieldDefs.inc"
#undef PF_TABLE
#undef PF_SECTION
#undef PF_CLASS

PF_SECTION_CLASS_DEFS(GEPrescanHdr, SEC_PRESCAN, nullptr)
PF_SECTION_BYTES_CTOR(GEPrescanHdr)
