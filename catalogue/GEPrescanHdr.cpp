#include "GEPrescanHdr.h"

#include "HdrStatics.h"

namespace {
// Layout groups: version code -> column of the table.
constexpr GroupMap kGroups = makeGroups({{0}, {2}, {4}, {5}, {8}, {10}, {12}, {14}, {16}, {18}, {20}, {22}, {24}, {26}, {28}});
}  // namespace

#define PF_CLASS GEPrescanHdr
#define PF_SECTION SEC_PRESCAN
#define PF_TABLE "GEPrescanHdr.def"
#include "FieldDefs.inc"
#undef PF_TABLE
#undef PF_SECTION
#undef PF_CLASS

GEPrescanHdr::GEPrescanHdr(const int& ver, const int& order) { constructByInit(hdrStatics().GEPrescanHdrName, SEC_PRESCAN, ver, order); }

GEPrescanHdr::GEPrescanHdr(const std::string& bytes, const int& ver, const int& order) {
  name = hdrStatics().GEPrescanHdrName;
  assign(bytes, ver, order);
}

GEPrescanHdr::~GEPrescanHdr() = default;

int GEPrescanHdr::init(const int& ver, const int& order) { return GESubSec::init(SEC_PRESCAN, ver, order); }

int GEPrescanHdr::assign(const std::string& bytes, const int& ver, const int& order) {
  return assignOrExit(SEC_PRESCAN, bytes, ver, order, nullptr);
}

int GEPrescanHdr::size() const { return static_cast<int>(buf.size()); }
