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
#define PF_TABLE "GEImgCtrl.def"
#include "FieldDecls.inc"
#undef PF_TABLE

  // Placement of the four data-base sections, kept in the 5X layout only.
  // The displacement getters answer UNSET outside version 1; the length
  // getters also check the value against the section's 5X size and report a
  // mismatch on stderr. The setters are plain.
  std::int32_t d_suite() const;
  int d_suite(const std::int32_t& val);
  std::int32_t l_suite() const;
  int l_suite(const std::int32_t& val);
  std::int32_t d_exam() const;
  int d_exam(const std::int32_t& val);
  std::int32_t l_exam() const;
  int l_exam(const std::int32_t& val);
  std::int32_t d_series() const;
  int d_series(const std::int32_t& val);
  std::int32_t l_series() const;
  int l_series(const std::int32_t& val);
  std::int32_t d_image() const;
  int d_image(const std::int32_t& val);
  std::int32_t l_image() const;
  int l_image(const std::int32_t& val);

 private:
  std::int32_t sectionDisp(FieldLocFn f) const;
  std::int32_t sectionLength(FieldLocFn f, const char* prefix, const char* phrase, int sectionId) const;
};
