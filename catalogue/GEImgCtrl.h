// The image control header of an image file.
#pragma once

#include <cstdint>
#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"
#include "SectionClass.h"

class GEImgCtrl : public GESubSec {
 public:
  PF_SECTION_CLASS_DECLS(GEImgCtrl)

  // The field-order list that drives conversion between layouts.
  static const FieldList& fieldList();
  static void initFieldList(FieldList& list);

  // Writes every field as one labelled line on the standard output.
  void dumpInfo() const;

  // ---- fields ----
  // The placement of the four data-base sections (d_suite to l_image) is
  // kept in the 5X layout only: elsewhere the getters answer UNSET and the
  // setters refuse. The length getters (CHECKED) also check the value against
  // the section's 5X size and report a mismatch on stderr.
#define PF_TABLE "GEImgCtrl.def"
#include "FieldDecls.inc"
#undef PF_TABLE

 private:
  std::int32_t sectionLength(FieldLocFn f, const char* prefix, const char* phrase, int sectionId) const;
};
