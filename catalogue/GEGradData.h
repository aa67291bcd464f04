// The gradient data of a raw-data file: five fixed arrays addressed by entry
// index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CatalogueMacros.h"
#include "GESubSec.h"
#include "SectionClass.h"

class GEGradData : public GESubSec {
 public:
  PF_SECTION_CLASS_DECLS(GEGradData)

  // Entry counts of the arrays.
  static constexpr int kGradAmpsEntries = 512;
  static constexpr int kCoefEntries = 56;

  // Three floats per entry. The getters return {-1, -1, -1} for an index out
  // of range and {-1} when the entry cannot be read. The setters write at
  // most three floats (more are cut, with a warning); fewer leave the other
  // floats of the entry as they are.
  std::vector<float> gradAmps(const int& i) const;
  int gradAmps(const int& i, const std::vector<float>& vals);
  std::vector<float> hoecCoef(const int& i) const;
  int hoecCoef(const int& i, const std::vector<float>& vals);

  // One 32-bit integer per entry; -1 when out of range or unreadable.
  std::int32_t gradArrA(const int& i) const;
  int gradArrA(const int& i, const std::int32_t& val);
  std::int32_t gradArrB(const int& i) const;
  int gradArrB(const int& i, const std::int32_t& val);
  std::int32_t gradArrC(const int& i) const;
  int gradArrC(const int& i, const std::int32_t& val);

 private:
  std::vector<float> readTriple(int base, int entries, const int& i) const;
  int writeTriple(int base, int entries, const int& i, const std::vector<float>& vals, const char* method);
  std::int32_t readInt(int base, const int& i) const;
  int writeInt(int base, const int& i, const std::int32_t& val);
};
