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

// ---- the version-1 section placement fields -----------------------------------

std::int32_t GEImgCtrl::sectionDisp(FieldLocFn f) const {
  if (version != kVersion5X) return UNSET;
  return readval<std::int32_t>(f);
}

std::int32_t GEImgCtrl::sectionLength(FieldLocFn f, const char* prefix, const char* phrase, int sectionId) const {
  if (version != kVersion5X) return UNSET;
  const std::int32_t len = readval<std::int32_t>(f);
  const int expected = subSecSize(sectionId, kVersion5X).value_or(UNSET);
  if (len == expected) return len;
  std::cerr << prefix << phrase << len << ") does not match expected 5x size of " << expected << std::endl;
  return UNSET;
}

std::int32_t GEImgCtrl::d_suite() const { return sectionDisp(&GEImgCtrl::d_suiteLoc); }
int GEImgCtrl::d_suite(const std::int32_t& val) { return writeval(&GEImgCtrl::d_suiteLoc, val); }
std::int32_t GEImgCtrl::l_suite() const {
  return sectionLength(&GEImgCtrl::l_suiteLoc, "GEImgCtrl::l_suite: ", "SuiteData size from header (", SEC_SUITE);
}
int GEImgCtrl::l_suite(const std::int32_t& val) { return writeval(&GEImgCtrl::l_suiteLoc, val); }

std::int32_t GEImgCtrl::d_exam() const { return sectionDisp(&GEImgCtrl::d_examLoc); }
int GEImgCtrl::d_exam(const std::int32_t& val) { return writeval(&GEImgCtrl::d_examLoc, val); }
std::int32_t GEImgCtrl::l_exam() const {
  return sectionLength(&GEImgCtrl::l_examLoc, "GEImgCtrl::l_exam: ", "ExamData size from header (", SEC_EXAM);
}
int GEImgCtrl::l_exam(const std::int32_t& val) { return writeval(&GEImgCtrl::l_examLoc, val); }

std::int32_t GEImgCtrl::d_series() const { return sectionDisp(&GEImgCtrl::d_seriesLoc); }
int GEImgCtrl::d_series(const std::int32_t& val) { return writeval(&GEImgCtrl::d_seriesLoc, val); }
std::int32_t GEImgCtrl::l_series() const {
  return sectionLength(&GEImgCtrl::l_seriesLoc, "GEImgCtrl::l_series: ", "SeriesData size from header (", SEC_SERIES);
}
int GEImgCtrl::l_series(const std::int32_t& val) { return writeval(&GEImgCtrl::l_seriesLoc, val); }

std::int32_t GEImgCtrl::d_image() const { return sectionDisp(&GEImgCtrl::d_imageLoc); }
int GEImgCtrl::d_image(const std::int32_t& val) { return writeval(&GEImgCtrl::d_imageLoc, val); }
std::int32_t GEImgCtrl::l_image() const {
  return sectionLength(&GEImgCtrl::l_imageLoc, "GEImgCtrl::l_image: ", "MRImgData size from header (", SEC_MRIMG);
}
int GEImgCtrl::l_image(const std::int32_t& val) { return writeval(&GEImgCtrl::l_imageLoc, val); }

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

void GEImgCtrl::dumpInfo() const {
  std::cout << "GEImgCtrl::dumpInfo: control header info:" << std::endl;
  dumpLine("...Magic number: ", [&] { return magicNumber(); });
  dumpLine("...Length of total header in bytes: ", [&] { return hdrLength(); });
  dumpLine("...Width (pixels) of image: ", [&] { return width(); });
  dumpLine("...Height (pixels) of image: ", [&] { return height(); });
  dumpLine("...Pixel depth (1,8,16, or 24 bits): ", [&] { return pixelDepth(); });
  dumpLine("...Type of compression: ", [&] { return compression(); });
  dumpLine("...Default window setting: ", [&] { return defaultWindow(); });
  dumpLine("...Default level setting: ", [&] { return defaultLevel(); });
  dumpLine("...Background shade for non-image: ", [&] { return bgShade(); });
  dumpLine("...Overflow value: ", [&] { return overflowValue(); });
  dumpLine("...Underflow value: ", [&] { return underflowValue(); });
  dumpLine("...No. of blank lines at image top: ", [&] { return blankLinesTop(); });
  dumpLine("...No. of blank lines at image bot: ", [&] { return blankLinesBottom(); });
  dumpLine("...Header structure version: ", [&] { return hdrVersion(); });
  dumpLine("...16 bit end_around_carry sum of pixels: ", [&] { return pixelSum(); });
  dumpLine("...Byte disp to unique image ident: ", [&] { return d_uniqueId(); });
  dumpLine("...Byte length of unique image ident: ", [&] { return l_uniqueId(); });
  dumpLine("...Byte disp to unpack control: ", [&] { return d_unpack(); });
  dumpLine("...Byte length of unpack control: ", [&] { return l_unpack(); });
  dumpLine("...Byte disp to compression control: ", [&] { return d_compress(); });
  dumpLine("...Byte length of compression control: ", [&] { return l_compress(); });
  dumpLine("...Byte disp to histogram control: ", [&] { return d_histogram(); });
  dumpLine("...Byte length of histogram control: ", [&] { return l_histogram(); });
  dumpLine("...Byte disp to text plane data: ", [&] { return d_textPlane(); });
  dumpLine("...Byte length of text plane data: ", [&] { return l_textPlane(); });
  dumpLine("...Byte disp to graphics plane data: ", [&] { return d_graphics(); });
  dumpLine("...Byte length of graphics plane data: ", [&] { return l_graphics(); });
  dumpLine("...Byte disp to data base header data: ", [&] { return d_dbHdr(); });
  dumpLine("...Byte length of data base header data: ", [&] { return l_dbHdr(); });
  dumpLine("...Level offset: ", [&] { return levelOffset(); });
  dumpLine("...Byte displacement to user defined data: ", [&] { return d_user(); });
  dumpLine("...Byte length of user defined data: ", [&] { return l_user(); });
  dumpLine("...Byte displacement to suite header data: ", [&] { return d_suite(); });
  dumpLine("...Byte length of suite defined data: ", [&] { return l_suite(); });
  dumpLine("...Byte displacement to exam header data: ", [&] { return d_exam(); });
  dumpLine("...Byte length of exam defined data: ", [&] { return l_exam(); });
  dumpLine("...Byte displacement to series header data: ", [&] { return d_series(); });
  dumpLine("...Byte length of series defined data: ", [&] { return l_series(); });
  dumpLine("...Byte displacement to image header data: ", [&] { return d_image(); });
  dumpLine("...Byte length of image defined data: ", [&] { return l_image(); });
}
