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
  // The frequencies (WIDE64_TRUNC, units of 0.1 Hz) are 8 bytes in the
  // 2048-byte layouts and 4 unsigned bytes elsewhere (4294967295 when absent);
  // a 64-bit value into 4 bytes keeps its low 32 bits. prescanPos30 is 2 bytes
  // in the older layouts and 4 in the newer ones.
#define PF_TABLE "GEPrescanHdr.def"
#include "FieldDecls.inc"
#undef PF_TABLE
};
