#include "GERdbHdr.h"

#include "HdrStatics.h"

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

GERdbHdr::GERdbHdr(const int& ver, const int& order) { constructByInit(hdrStatics().GERdbHdrName, SEC_RDB, ver, order); }

GERdbHdr::GERdbHdr(const std::string& bytes, const int& ver, const int& order) {
  name = hdrStatics().GERdbHdrName;
  assign(bytes, ver, order);
}

GERdbHdr::~GERdbHdr() = default;

int GERdbHdr::init(const int& ver, const int& order) { return GESubSec::init(SEC_RDB, ver, order); }

int GERdbHdr::assign(const std::string& bytes, const int& ver, const int& order) {
  return assignOrExit(SEC_RDB, bytes, ver, order, nullptr);
}

int GERdbHdr::size() const { return static_cast<int>(buf.size()); }
