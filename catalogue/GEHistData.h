// The histogram of an image file.
#pragma once

#include <cstdint>
#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"
#include "SectionClass.h"

class GEHistData : public GESubSec {
 public:
  PF_SECTION_CLASS_DECLS(GEHistData)

  // ---- fields ----
#define PF_TABLE "GEHistData.def"
#include "FieldDecls.inc"
#undef PF_TABLE

  // The 16-bit fields read back sign-extended to 32 bits; their setters take
  // and write 16 bits.
  std::int32_t histPos02() const;
  int histPos02(const std::int16_t& val);
  std::int32_t minPixel() const;
  int minPixel(const std::int16_t& val);
  std::int32_t maxPixel() const;
  int maxPixel(const std::int16_t& val);
  std::int32_t histPos05() const;
  int histPos05(const std::int16_t& val);
  std::int32_t histPos06() const;
  int histPos06(const std::int16_t& val);
  std::int32_t histPos07() const;
  int histPos07(const std::int16_t& val);
};
