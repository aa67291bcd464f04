// The prescan header of a raw-data file.
#pragma once

#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"

class GEPrescanHdr : public GESubSec {
 public:
  GEPrescanHdr(const int& ver, const int& order);
  GEPrescanHdr(const std::string& bytes, const int& ver, const int& order);
  ~GEPrescanHdr() override;

  int init(const int& ver, const int& order);
  int assign(const std::string& bytes, const int& ver, const int& order);
  int size() const override;

  // ---- fields ----
#define PF_TABLE "GEPrescanHdr.def"
#include "FieldDecls.inc"
#undef PF_TABLE
};
