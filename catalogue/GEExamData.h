// The exam section.
#pragma once

#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"
#include "SectionClass.h"

class GEExamData : public GESubSec {
 public:
  PF_SECTION_CLASS_DECLS(GEExamData)

  // The field-order list that drives conversion between layouts.
  static const FieldList& fieldList();
  static void initFieldList(FieldList& list);

  // ---- fields ----
#define PF_TABLE "GEExamData.def"
#include "FieldDecls.inc"
#undef PF_TABLE
};
