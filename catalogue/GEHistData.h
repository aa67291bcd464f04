// The histogram of an image file.
#pragma once

#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"

class GEHistData : public GESubSec {
 public:
  GEHistData(const int& ver, const int& order);
  GEHistData(const std::string& bytes, const int& ver, const int& order);
  ~GEHistData() override;

  int init(const int& ver, const int& order);
  int assign(const std::string& bytes, const int& ver, const int& order);
  int size() const override;

  // ---- fields ----
#define PF_TABLE "GEHistData.def"
#include "FieldDecls.inc"
#undef PF_TABLE
};
