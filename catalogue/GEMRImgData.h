// The MR image section.
#pragma once

#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"

class GEMRImgData : public GESubSec {
 public:
  GEMRImgData(const int& ver, const int& order);
  GEMRImgData(const std::string& bytes, const int& ver, const int& order);
  ~GEMRImgData() override;

  int init(const int& ver, const int& order);
  int assign(const std::string& bytes, const int& ver, const int& order);
  int size() const override;

  // The field-order list that drives conversion between layouts.
  static const FieldList& fieldList();
  static void initFieldList(FieldList& list);

  // ---- fields ----
#define PF_TABLE "GEMRImgData.def"
#include "FieldDecls.inc"
#undef PF_TABLE
};
