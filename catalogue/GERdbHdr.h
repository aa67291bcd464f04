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
#define PF_TABLE "GERdbHdr.def"
#include "FieldDecls.inc"
#undef PF_TABLE

  // Fields 40, 42 and 44 are 4-byte unsigned in the layouts up to code 14
  // and 8-byte signed from code 16 on. The getters return the value widened
  // to 64 bits (an unbound section reads as 4294967295). Either setter fits
  // the value to the layout's width: the 32-bit one zero-extends it on the
  // wide layouts; the 64-bit one refuses (-1, nothing written) a value that
  // does not fit 32 unsigned bits on the narrow layouts.
  std::int64_t passBytes() const;
  int passBytes(const std::uint32_t& val);
  int passBytes(const std::int64_t& val);
  std::int64_t rdbField42() const;
  int rdbField42(const std::uint32_t& val);
  int rdbField42(const std::int64_t& val);
  std::int64_t rdbField44() const;
  int rdbField44(const std::uint32_t& val);
  int rdbField44(const std::int64_t& val);

 private:
  bool wideLayout() const;
  std::int64_t readWide(FieldLocFn f) const;
  int writeWide(FieldLocFn f, const std::int64_t& val);
};
