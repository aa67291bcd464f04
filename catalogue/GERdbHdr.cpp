#include "GERdbHdr.h"

#include "HdrStatics.h"
#include "SectionClass.h"

namespace {
// Layout groups: version code -> column of the table.
constexpr GroupMap kGroups = makeGroups({{0}, {2}, {4}, {5}, {8}, {10}, {12}, {14}, {16}, {18}, {20}, {22}, {24}, {26}, {28}});
}  // namespace

#define PF_CLASS GERdbHdr
#define PF_SECTION SEC_RDB
#define PF_TABLE "GERdbHdr.def"
#include "FieldDefs.inc"
#undef PF_TABLE
#undef PF_SECTION
#undef PF_CLASS

PF_SECTION_CLASS_DEFS(GERdbHdr, SEC_RDB, nullptr)
PF_SECTION_BYTES_CTOR(GERdbHdr)
