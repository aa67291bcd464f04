// The exam section.
#pragma once

#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"

class GEExamData : public GESubSec {
 public:
  GEExamData(const int& ver, const int& order);
  GEExamData(const std::string& bytes, const int& ver, const int& order);
  ~GEExamData() override;

  int init(const int& ver, const int& order);
  int assign(const std::string& bytes, const int& ver, const int& order);
  int size() const override;

  // The field-order list that drives conversion between layouts.
  static const FieldList& fieldList();
  static void initFieldList(FieldList& list);

  // ---- fields ----
#define PF_TABLE "GEExamData.def"
#include "FieldDecls.inc"
#undef PF_TABLE
};
