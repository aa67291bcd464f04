// The gradient data of a raw-data file.
#pragma once

#include <string>

#include "CatalogueMacros.h"
#include "GESubSec.h"

class GEGradData : public GESubSec {
 public:
  GEGradData(const int& ver, const int& order);
  GEGradData(const std::string& bytes, const int& ver, const int& order);
  ~GEGradData() override;

  int init(const int& ver, const int& order);
  int assign(const std::string& bytes, const int& ver, const int& order);
  int size() const override;
};
