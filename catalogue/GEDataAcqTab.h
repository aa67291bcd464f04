// The acquisition table of a raw-data file.
#pragma once

#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"

class GEDataAcqTab : public GESubSec {
 public:
  GEDataAcqTab(const int& ver, const int& order);
  GEDataAcqTab(const std::string& bytes, const int& ver, const int& order);
  ~GEDataAcqTab() override;

  int init(const int& ver, const int& order);
  int assign(const std::string& bytes, const int& ver, const int& order);
  int size() const override;
};
