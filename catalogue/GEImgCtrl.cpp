#include "GEImgCtrl.h"

#include <iostream>

#include "HdrStatics.h"
#include "SectionClass.h"

namespace {
// Layout groups: the 5X layout, and the 124-byte layout of every other code.
// Fields 0 to 31 lie at the same place for any code (raw codes included);
// fields 32 to 39 exist in version 1 only.
constexpr GroupMap kGroups = makeGroups({{1},
                                         {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                          23, 24, 25, 26, 27, 28, 29}});
constexpr int kVersion5X = 1;
}  // namespace

#define PF_CLASS GEImgCtrl
#define PF_SECTION SEC_IMGCTRL
#define PF_TABLE "GEImgCtrl.def"
#include "FieldDefs.inc"
#undef PF_TABLE
#undef PF_SECTION
#undef PF_CLASS

PF_SECTION_CLASS_DEFS(GEImgCtrl, SEC_IMGCTRL, &GEImgCtrl::fieldList())
PF_SECTION_BYTES_CTOR(GEImgCtrl)
PF_FIELD_LIST_DEFS(GEImgCtrl)

// ---- the 5X lengths: checked against the section's 5X size ------------------

std::int32_t GEImgCtrl::sectionLength(FieldLocFn f, const char* prefix, const char* phrase, int sectionId) const {
  if (version != kVersion5X) return UNSET;
  const std::int32_t len = readval<std::int32_t>(f);
  const int expected = subSecSize(sectionId, kVersion5X).value_or(UNSET);
  if (len == expected) return len;
  std::cerr << prefix << phrase << len << ") does not match expected 5x size of " << expected << std::endl;
  return UNSET;
}

std::int32_t GEImgCtrl::l_suite() const {
  return sectionLength(&l_suiteLoc, "GEImgCtrl::l_suite: ", "SuiteData size from header (", SEC_SUITE);
}
std::int32_t GEImgCtrl::l_exam() const {
  return sectionLength(&l_examLoc, "GEImgCtrl::l_exam: ", "ExamData size from header (", SEC_EXAM);
}
std::int32_t GEImgCtrl::l_series() const {
  return sectionLength(&l_seriesLoc, "GEImgCtrl::l_series: ", "SeriesData size from header (", SEC_SERIES);
}
std::int32_t GEImgCtrl::l_image() const {
  return sectionLength(&l_imageLoc, "GEImgCtrl::l_image: ", "MRImgData size from header (", SEC_MRIMG);
}

// ---- dump -------------------------------------------------------------------

namespace {
// One line: the label first, then the getter's value, then a flushing end of
// line. The getter runs after the label is out, so a warning it writes on
// stderr follows the label.
template <class Get>
void dumpLine(const char* label, Get get) {
  std::cout << label;
  const auto value = get();
  std::cout << +value << std::endl;
}
}  // namespace

// One line per row of the table, in table order.
void GEImgCtrl::dumpInfo() const {
  std::cout << "GEImgCtrl::dumpInfo: control header info:" << std::endl;
#define F_DUMP(n, label, ...) dumpLine(label, [&] { return n(); });
#include "GEImgCtrl.def"
#undef F_DUMP
}
