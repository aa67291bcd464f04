// The prescan header of a raw-data file.
#pragma once

#include <cstdint>
#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"
#include "SectionClass.h"

class GEPrescanHdr : public GESubSec {
 public:
  PF_SECTION_CLASS_DECLS(GEPrescanHdr)

  // ---- fields ----
#define PF_TABLE "GEPrescanHdr.def"
#include "FieldDecls.inc"
#undef PF_TABLE

  // 16-bit fields: read widened with their sign, written as 2 bytes.
  std::int32_t gradientOffsetX() const;
  int gradientOffsetX(const std::int16_t& val);
  std::int32_t gradientOffsetY() const;
  int gradientOffsetY(const std::int16_t& val);
  std::int32_t gradientOffsetZ() const;
  int gradientOffsetZ(const std::int16_t& val);
  std::int32_t prescanPos20() const;
  int prescanPos20(const std::int16_t& val);
  std::int32_t prescanPos34() const;
  int prescanPos34(const std::int16_t& val);
  std::int32_t prescanPos35() const;
  int prescanPos35(const std::int16_t& val);
  std::int32_t prescanPos36() const;
  int prescanPos36(const std::int16_t& val);

  // Frequencies in units of 0.1 Hz: 8 bytes in the 2048-byte layouts, 4
  // unsigned bytes elsewhere (widened without sign; 4294967295 when absent).
  // Both setters write exactly the field's width: a 32-bit value into an
  // 8-byte field is zero-extended, a 64-bit value into a 4-byte field keeps
  // its low 32 bits.
  std::int64_t imagingFrequency() const;
  int imagingFrequency(const std::uint32_t& val);
  int imagingFrequency(const std::int64_t& val);
  std::int64_t centerFrequency() const;
  int centerFrequency(const std::uint32_t& val);
  int centerFrequency(const std::int64_t& val);

  // 2 bytes in the older layouts, 4 in the newer ones; read widened with its
  // sign. Both setters write exactly the field's width (sign-extended or
  // keeping the low 16 bits).
  std::int32_t prescanPos30() const;
  int prescanPos30(const std::int16_t& val);
  int prescanPos30(const std::int32_t& val);
};
