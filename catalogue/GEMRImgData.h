// The MR image section.
#pragma once

#include <cstdint>
#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"
#include "SectionClass.h"

class GEMRImgData : public GESubSec {
 public:
  PF_SECTION_CLASS_DECLS(GEMRImgData)

  // The field-order list that drives conversion between layouts.
  static const FieldList& fieldList();
  static void initFieldList(FieldList& list);

  // ---- fields ----
#define PF_TABLE "GEMRImgData.def"
#include "FieldDecls.inc"
#undef PF_TABLE

  // Integers stored in 2 bytes in some layouts and in 4 in others. The getter
  // reads the width of the section's layout (2 bytes widened with their
  // sign). Both setters write exactly the layout's width: a 16-bit value
  // into a 4-byte field is sign-extended, a 32-bit value into a 2-byte field
  // keeps its low 16 bits.
  std::int32_t imageNumber() const;
  int imageNumber(const std::int16_t& val);
  int imageNumber(const std::int32_t& val);
  std::int32_t prescribedFromImage() const;
  int prescribedFromImage(const std::int16_t& val);
  int prescribedFromImage(const std::int32_t& val);
};
