// The series section.
#pragma once

#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"
#include "SectionClass.h"

class GESeriesData : public GESubSec {
 public:
  PF_SECTION_CLASS_DECLS(GESeriesData)

  // The field-order list that drives conversion between layouts.
  static const FieldList& fieldList();
  static void initFieldList(FieldList& list);

  // ---- fields ----
#define PF_TABLE "GESeriesData.def"
#include "FieldDecls.inc"
#undef PF_TABLE
};
