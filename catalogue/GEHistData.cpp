#include "GEHistData.h"

#include "HdrStatics.h"

namespace {
// Layout groups: version code -> column of the table.
constexpr GroupMap kGroups = makeGroups({{1}, {3}, {6}, {7}, {9}, {11}, {13}, {15}, {17}, {19}, {21}, {23}, {25}, {27}, {29}});
}  // namespace

#define PF_CLASS GEHistData
#define PF_SECTION SEC_HIST
#define PF_TABLE "GEHistData.def"
#include "FieldDefs.inc"
#undef PF_TABLE
#undef PF_SECTION
#undef PF_CLASS

GEHistData::GEHistData(const int& ver, const int& order) { constructByInit(hdrStatics().GEHistDataName, SEC_HIST, ver, order); }

GEHistData::GEHistData(const std::string& bytes, const int& ver, const int& order) {
  // Empty bytes bind the section without loading it.
  if (bytes.empty())
    constructByInit(hdrStatics().GEHistDataName, SEC_HIST, ver, order);
  else {
    name = hdrStatics().GEHistDataName;
    assign(bytes, ver, order);
  }
}

GEHistData::~GEHistData() = default;

int GEHistData::init(const int& ver, const int& order) { return GESubSec::init(SEC_HIST, ver, order); }

int GEHistData::assign(const std::string& bytes, const int& ver, const int& order) {
  return assignOrExit(SEC_HIST, bytes, ver, order, nullptr);
}

int GEHistData::size() const { return static_cast<int>(buf.size()); }
