#include "GERdbHdr.h"

#include "HdrStatics.h"
#include "SectionClass.h"

namespace {
// Layout groups: version code -> column of the table.
constexpr GroupMap kGroups = makeGroups({{0}, {2}, {4}, {5}, {8}, {10}, {12}, {14}, {16}, {18}, {20}, {22}, {24}, {26}, {28}});

// Last version code whose fields 40, 42 and 44 are 4 bytes wide.
constexpr int kLastNarrowCode = 15;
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

// ---- fields whose width changes with the layout ----------------------------

// An unbound section (UNSET) counts as narrow.
bool GERdbHdr::wideLayout() const { return version > kLastNarrowCode; }

std::int64_t GERdbHdr::readWide(FieldLocFn f) const {
  if (wideLayout()) return readval<std::int64_t>(f);
  return static_cast<std::int64_t>(readval<std::uint32_t>(f));
}

int GERdbHdr::writeWide(FieldLocFn f, const std::int64_t& val) {
  if (wideLayout()) return writeval<std::int64_t>(f, val);
  if (val < 0 || val > static_cast<std::int64_t>(UINT32_MAX)) return UNSET;
  return writeval<std::uint32_t>(f, static_cast<std::uint32_t>(val));
}

std::int64_t GERdbHdr::passBytes() const { return readWide(&GERdbHdr::passBytesLoc); }
int GERdbHdr::passBytes(const std::uint32_t& val) { return writeWide(&GERdbHdr::passBytesLoc, val); }
int GERdbHdr::passBytes(const std::int64_t& val) { return writeWide(&GERdbHdr::passBytesLoc, val); }

std::int64_t GERdbHdr::rdbField42() const { return readWide(&GERdbHdr::rdbField42Loc); }
int GERdbHdr::rdbField42(const std::uint32_t& val) { return writeWide(&GERdbHdr::rdbField42Loc, val); }
int GERdbHdr::rdbField42(const std::int64_t& val) { return writeWide(&GERdbHdr::rdbField42Loc, val); }

std::int64_t GERdbHdr::rdbField44() const { return readWide(&GERdbHdr::rdbField44Loc); }
int GERdbHdr::rdbField44(const std::uint32_t& val) { return writeWide(&GERdbHdr::rdbField44Loc, val); }
int GERdbHdr::rdbField44(const std::int64_t& val) { return writeWide(&GERdbHdr::rdbField44Loc, val); }
