// The acquisition table of a raw-data file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CatalogueMacros.h"
#include "GESubSec.h"
#include "SectionClass.h"

class GEDataAcqTab : public GESubSec {
 public:
  PF_SECTION_CLASS_DECLS(GEDataAcqTab)

  // Bytes of one entry in version `ver`: 40, 44 or 48 (UNSET for UNSET).
  static int entrySize(const int& ver);
  // Number of entries the loaded table holds.
  int entryCount() const;

  // Entry access by index i (counted from 0).
  std::int16_t passNum(const int& i) const;
  int passNum(const int& i, const std::int16_t& val);
  std::int16_t sliceInPass(const int& i) const;
  int sliceInPass(const int& i, const std::int16_t& val);
  std::vector<float> gwpt(const int& k, const int& i) const;
  int gwpt(const int& k, const int& i, const std::vector<float>& xyz);
  std::vector<float> corner0(const int& i) const { return gwpt(0, i); }
  std::vector<float> corner1(const int& i) const { return gwpt(1, i); }
  std::vector<float> corner2(const int& i) const { return gwpt(2, i); }
  std::int16_t rtVal1(const int& i) const;
  int rtVal1(const int& i, const std::int16_t& val);
  std::int16_t rtVal0(const int& i) const;
  int rtVal0(const int& i, const std::int16_t& val);
  std::uint32_t tailVal(const int& i) const;
  int tailVal(const int& i, const std::uint32_t& val);

  // Slice geometry.
  using Matrix = std::array<std::array<double, 3>, 3>;
  using AxisMatrix = std::array<std::array<int, 3>, 3>;
  using AxisMap = std::array<int, 3>;
  Matrix rotMatrix(const int& i) const;
  static AxisMap dominantAxes(const AxisMatrix& M);
  AxisMap rotAxisMap(const int& i) const;
  AxisMatrix axisPerm(const AxisMatrix& M, const int& i) const;
  Matrix permRotMatrix(const AxisMatrix& M, const int& i) const;
  Matrix permRelMatrix(const AxisMatrix& M, const int& i) const;
};
