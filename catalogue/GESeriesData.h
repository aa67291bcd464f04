// The series section.
#pragma once

#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"

class GESeriesData : public GESubSec {
 public:
  GESeriesData(const int& ver, const int& order);
  GESeriesData(const std::string& bytes, const int& ver, const int& order);
  ~GESeriesData() override;

  int init(const int& ver, const int& order);
  int assign(const std::string& bytes, const int& ver, const int& order);
  int size() const override;

  // The field-order list that drives conversion between layouts.
  static const FieldList& fieldList();
  static void initFieldList(FieldList& list);

  // ---- fields ----
#define PF_TABLE "GESeriesData.def"
#include "FieldDecls.inc"
#undef PF_TABLE
};
