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
};
