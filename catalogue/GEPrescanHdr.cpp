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

// Reads a field of 2 or 4 bytes, widened with its sign.
std::int32_t readShortOrInt(const GESubSec& s, FieldLocFn f) {
  if (f(s.getVersion()).size == 2) return s.readval<std::int16_t>(f);
  return s.readval<std::int32_t>(f);
}

// Writes exactly the field's width in the section's layout: a value wider
// than the field keeps its low-order bytes, a narrower one is extended by the
// caller's conversion to 64 bits.
int writeFitted(GESubSec& s, FieldLocFn f, std::int64_t val) {
  switch (f(s.getVersion()).size) {
    case 2:
      return s.writeval<std::int16_t>(f, static_cast<std::int16_t>(val));
    case 4:
      return s.writeval<std::int32_t>(f, static_cast<std::int32_t>(val));
    case 8:
      return s.writeval<std::int64_t>(f, val);
    default:
      return UNSET;
  }
}

// The frequencies: 8 bytes as one signed value, else 4 unsigned bytes.
std::int64_t readFrequency(const GESubSec& s, FieldLocFn f) {
  if (f(s.getVersion()).size == 8) return s.readval<std::int64_t>(f);
  return s.readval<std::uint32_t>(f);
}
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

// ---- hand-written accessors ----

#define PF_PRESCAN_SHORT(n)                                                                      \
  std::int32_t GEPrescanHdr::n() const { return readval<std::int16_t>(&GEPrescanHdr::n##Loc); } \
  int GEPrescanHdr::n(const std::int16_t& val) { return writeval<std::int16_t>(&GEPrescanHdr::n##Loc, val); }
PF_PRESCAN_SHORT(gradientOffsetX)
PF_PRESCAN_SHORT(gradientOffsetY)
PF_PRESCAN_SHORT(gradientOffsetZ)
PF_PRESCAN_SHORT(prescanPos20)
PF_PRESCAN_SHORT(prescanPos34)
PF_PRESCAN_SHORT(prescanPos35)
PF_PRESCAN_SHORT(prescanPos36)
#undef PF_PRESCAN_SHORT

std::int64_t GEPrescanHdr::imagingFrequency() const { return readFrequency(*this, &imagingFrequencyLoc); }
int GEPrescanHdr::imagingFrequency(const std::uint32_t& val) { return writeFitted(*this, &imagingFrequencyLoc, val); }
int GEPrescanHdr::imagingFrequency(const std::int64_t& val) { return writeFitted(*this, &imagingFrequencyLoc, val); }

std::int64_t GEPrescanHdr::centerFrequency() const { return readFrequency(*this, &centerFrequencyLoc); }
int GEPrescanHdr::centerFrequency(const std::uint32_t& val) { return writeFitted(*this, &centerFrequencyLoc, val); }
int GEPrescanHdr::centerFrequency(const std::int64_t& val) { return writeFitted(*this, &centerFrequencyLoc, val); }

std::int32_t GEPrescanHdr::prescanPos30() const { return readShortOrInt(*this, &prescanPos30Loc); }
int GEPrescanHdr::prescanPos30(const std::int16_t& val) { return writeFitted(*this, &prescanPos30Loc, val); }
int GEPrescanHdr::prescanPos30(const std::int32_t& val) { return writeFitted(*this, &prescanPos30Loc, val); }
