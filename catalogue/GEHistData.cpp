#include "GEHistData.h"

#include "HdrStatics.h"
#include "SectionClass.h"

namespace {
// One layout, answered for any version code.
constexpr GroupMap kGroups = makeGroups({{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                          15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}});
}  // namespace

#define PF_CLASS GEHistData
#define PF_SECTION SEC_HIST
#define PF_TABLE "GEHistData.def"
#include "FieldDefs.inc"
#undef PF_TABLE
#undef PF_SECTION
#undef PF_CLASS

PF_SECTION_CLASS_DEFS(GEHistData, SEC_HIST, nullptr)

GEHistData::GEHistData(const std::string& bytes, const int& ver, const int& order) {
  // Empty bytes bind the section without loading it.
  if (bytes.empty())
    constructByInit(hdrStatics().GEHistDataName, SEC_HIST, ver, order);
  else {
    name = hdrStatics().GEHistDataName;
    assign(bytes, ver, order);
  }
}
