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
  // imageNumber and prescribedFromImage (VARINT) are 2 bytes in some layouts
  // and 4 in others; a 32-bit value into 2 bytes keeps its low 16 bits.
#define PF_TABLE "GEMRImgData.def"
#include "FieldDecls.inc"
#undef PF_TABLE
};
