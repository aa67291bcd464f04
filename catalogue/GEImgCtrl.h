// The image control header of an image file.
#pragma once

#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"

class GEImgCtrl : public GESubSec {
 public:
  GEImgCtrl(const int& ver, const int& order);
  GEImgCtrl(const std::string& bytes, const int& ver, const int& order);
  ~GEImgCtrl() override;

  int init(const int& ver, const int& order);
  int assign(const std::string& bytes, const int& ver, const int& order);
  int size() const override;

  // The field-order list that drives conversion between layouts.
  static const FieldList& fieldList();
  static void initFieldList(FieldList& list);

  // ---- fields ----
#define PF_TABLE "GEImgCtrl.def"
#include "FieldDecls.inc"
#undef PF_TABLE
};
