// The rdb header of a raw-data file.
#pragma once

#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"

class GERdbHdr : public GESubSec {
 public:
  GERdbHdr(const int& ver, const int& order);
  GERdbHdr(const std::string& bytes, const int& ver, const int& order);
  ~GERdbHdr() override;

  int init(const int& ver, const int& order);
  int assign(const std::string& bytes, const int& ver, const int& order);
  int size() const override;

  // ---- fields ----
#define PF_TABLE "GERdbHdr.def"
#include "FieldDecls.inc"
#undef PF_TABLE
};
