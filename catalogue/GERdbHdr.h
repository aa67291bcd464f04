// The rdb header of a raw-data file.
#pragma once

#include <cstdint>
#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"
#include "SectionClass.h"

class GERdbHdr : public GESubSec {
 public:
  PF_SECTION_CLASS_DECLS(GERdbHdr)

  // ---- fields ----
  // passBytes, rdbField42 and rdbField44 (WIDE64) are 4-byte unsigned in the
  // layouts up to code 14 and 8-byte signed from code 16 on; an unbound
  // section reads them as 4294967295. The 64-bit setter refuses (-1, nothing
  // written) a value that does not fit 32 unsigned bits on the 4-byte layouts.
#define PF_TABLE "GERdbHdr.def"
#include "FieldDecls.inc"
#undef PF_TABLE
};
