// The suite section.
#pragma once

#include <cstdint>
#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"
#include "SectionClass.h"

class GESuiteData : public GESubSec {
 public:
  PF_SECTION_CLASS_DECLS(GESuiteData)

  // The field-order list that drives conversion between layouts.
  static const FieldList& fieldList();
  static void initFieldList(FieldList& list);

  // ---- fields ----
#define PF_TABLE "GESuiteData.def"
#include "FieldDecls.inc"
#undef PF_TABLE

  // A 16-bit field read back sign-extended to 32 bits; the setter takes and
  // writes 16 bits.
  std::int32_t suitePos01() const;
  int suitePos01(const std::int16_t& val);
};
