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
};
