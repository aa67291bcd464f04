#include "GEDataAcqTab.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "HdrStatics.h"
#include "SectionClass.h"

PF_SECTION_CLASS_DEFS(GEDataAcqTab, SEC_ACQTAB, nullptr)
PF_SECTION_BYTES_CTOR(GEDataAcqTab)

// ---- entries ------------------------------------------------------------------

namespace {
// Versions whose entries lack the transpose/rotation codes, or the tail value.
bool withoutCodes(int v) { return v == 0 || v == 2 || v == 4 || v == 5; }
bool withoutTail(int v) { return withoutCodes(v) || v == 8; }
}  // namespace

int GEDataAcqTab::entrySize(const int& ver) {
  if (ver == UNSET) return UNSET;
  if (withoutCodes(ver)) return 40;
  if (ver == 8) return 44;
  return 48;
}

int GEDataAcqTab::entryCount() const {
  const int es = entrySize(version);
  return es > 0 ? size() / es : 0;
}

int GEDataAcqTab::entryOffset(int i, int field) const {
  // The index is tested as an unsigned value against the table's bound before
  // any offset is formed.
  const int es = entrySize(version);
  if (es <= 0 || static_cast<unsigned>(i) >= static_cast<unsigned>(entryCount())) return UNSET;
  return es * i + field;
}

std::int16_t GEDataAcqTab::passNum(const int& i) const { return readAt<std::int16_t>(entryOffset(i, 0)); }
int GEDataAcqTab::passNum(const int& i, const std::int16_t& val) { return writeAt(entryOffset(i, 0), std::vector{val}); }
std::int16_t GEDataAcqTab::sliceInPass(const int& i) const { return readAt<std::int16_t>(entryOffset(i, 2)); }
int GEDataAcqTab::sliceInPass(const int& i, const std::int16_t& val) {
  return writeAt(entryOffset(i, 2), std::vector{val});
}

std::int16_t GEDataAcqTab::rtVal1(const int& i) const {
  if (withoutCodes(version)) return absentValue<std::int16_t>();
  return readAt<std::int16_t>(entryOffset(i, 40));
}
int GEDataAcqTab::rtVal1(const int& i, const std::int16_t& val) {
  if (withoutCodes(version)) return 0;
  return writeAt(entryOffset(i, 40), std::vector{val});
}
std::int16_t GEDataAcqTab::rtVal0(const int& i) const {
  if (withoutCodes(version)) return absentValue<std::int16_t>();
  return readAt<std::int16_t>(entryOffset(i, 42));
}
int GEDataAcqTab::rtVal0(const int& i, const std::int16_t& val) {
  if (withoutCodes(version)) return 0;
  return writeAt(entryOffset(i, 42), std::vector{val});
}
std::uint32_t GEDataAcqTab::tailVal(const int& i) const {
  if (withoutTail(version)) return absentValue<std::uint32_t>();
  return readAt<std::uint32_t>(entryOffset(i, 44));
}
int GEDataAcqTab::tailVal(const int& i, const std::uint32_t& val) {
  if (withoutTail(version)) return 0;
  return writeAt(entryOffset(i, 44), std::vector{val});
}

std::vector<float> GEDataAcqTab::gwpt(const int& k, const int& i) const {
  if (static_cast<unsigned>(k) > 2u) return {-1.0f, -1.0f, -1.0f};
  const int off = entryOffset(i, 12 * k + 4);
  if (off == UNSET) return {-1.0f};
  return readAt(off, 12);
}

int GEDataAcqTab::gwpt(const int& k, const int& i, const std::vector<float>& xyz) {
  if (static_cast<unsigned>(k) > 2u) return UNSET;
  std::vector<float> vals = xyz;
  if (vals.size() > 3) {
    std::cerr << "GEDataAcqTab::gwpt: " << "Will only write 3 of " << vals.size() << " elements!" << std::endl;
    vals.resize(3);
  }
  return writeAt(entryOffset(i, 12 * k + 4), vals);
}

// ---- geometry -----------------------------------------------------------------

GEDataAcqTab::Matrix GEDataAcqTab::rotMatrix(const int& i) const {
  const std::vector<float> c0 = corner0(i), c1 = corner1(i), c2 = corner2(i);
  Matrix R{};
  if (c0.size() < 3 || c1.size() < 3 || c2.size() < 3) {
    for (auto& row : R) row.fill(std::numeric_limits<double>::quiet_NaN());
    return R;
  }
  double u[3], v[3], lu = 0.0, lv = 0.0;
  for (int j = 0; j < 3; ++j) {
    u[j] = static_cast<double>(c1[j]) - static_cast<double>(c0[j]);
    v[j] = static_cast<double>(c0[j]) - static_cast<double>(c2[j]);
  }
  for (int j = 0; j < 3; ++j) lu += u[j] * u[j];
  for (int j = 0; j < 3; ++j) lv += v[j] * v[j];
  for (int j = 0; j < 3; ++j) {
    R[0][j] = u[j] / std::sqrt(lu);
    R[1][j] = v[j] / std::sqrt(lv);
  }
  const auto& r0 = R[0];
  const auto& r1 = R[1];
  R[2] = {r0[1] * r1[2] - r0[2] * r1[1], r0[2] * r1[0] - r0[0] * r1[2], r0[0] * r1[1] - r0[1] * r1[0]};
  return R;
}

GEDataAcqTab::AxisMap GEDataAcqTab::dominantAxes(const AxisMatrix& M) {
  AxisMap out{0, 0, 0};
  for (int j = 0; j < 3; ++j) {
    long long best = 0;
    int col = -1;
    for (int c = 0; c < 3; ++c) {
      const long long mag = std::llabs(M[j][c]);  // wide enough for INT_MIN
      if (mag > best) {
        best = mag;
        col = c;
      }
    }
    if (col >= 0) out[j] = (M[j][col] > 0 ? 1 : -1) * (col + 1);
  }
  return out;
}

GEDataAcqTab::AxisMap GEDataAcqTab::rotAxisMap(const int& i) const {
  const Matrix R = rotMatrix(i);
  std::vector<int> freeCols{0, 1, 2};
  int row[3] = {-1, -1, -1}, sign[3] = {0, 0, 0};
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  for (int r : {2, 1}) {
    double best = 0.0;
    int col = -1;
    for (int c : freeCols) {
      if (std::fabs(R[r][c]) > best) {
        best = std::fabs(R[r][c]);
        col = c;
      }
    }
    if (col < 0) continue;  // no usable element: this row takes no column
    row[col] = r;
    sign[col] = R[r][col] > 0 ? 1 : -1;
    (r == 2 ? a : b)[col] = sign[col];
    std::erase(freeCols, col);
  }
  AxisMap out{0, 0, 0};
  if (freeCols.size() != 1) {
    // A row chose no column: only the columns that were taken are mapped.
    for (int c = 0; c < 3; ++c)
      if (row[c] >= 0) out[c] = (row[c] + 1) * sign[c];
    return out;
  }
  const int c0 = freeCols.front();
  row[c0] = 0;
  const double cross[3] = {a[2] * b[1] - a[1] * b[2], a[0] * b[2] - a[2] * b[0], a[1] * b[0] - a[0] * b[1]};
  sign[c0] = static_cast<int>(cross[c0]);
  for (int c = 0; c < 3; ++c) out[c] = (row[c] + 1) * sign[c];
  return out;
}

GEDataAcqTab::AxisMatrix GEDataAcqTab::axisPerm(const AxisMatrix& M, const int& i) const {
  const AxisMap a = dominantAxes(M);
  const AxisMap b = rotAxisMap(i);
  AxisMatrix P{};
  for (int j = 0; j < 3; ++j) {
    if (a[j] == 0) continue;
    const int c = std::abs(a[j]) - 1;
    if (b[c] == 0) continue;
    const int r = std::abs(b[c]) - 1;
    P[r][j] = (a[j] > 0 ? 1 : -1) * (b[c] > 0 ? 1 : -1);
  }
  return P;
}

GEDataAcqTab::Matrix GEDataAcqTab::permRotMatrix(const AxisMatrix& M, const int& i) const {
  const Matrix R = rotMatrix(i);
  const AxisMatrix P = axisPerm(M, i);
  Matrix out{};
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) out[j][k] = P[0][j] * R[0][k] + P[1][j] * R[1][k] + P[2][j] * R[2][k];
  return out;
}

GEDataAcqTab::Matrix GEDataAcqTab::permRelMatrix(const AxisMatrix& M, const int& i) const {
  const Matrix R = rotMatrix(i);
  const AxisMatrix P = axisPerm(M, i);
  Matrix out{};
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) {
      double sum = 0.0;
      for (int l = 0; l < 3; ++l)
        for (int m = 0; m < 3; ++m) sum += static_cast<double>(P[l][k]) * M[j][m] * R[l][m];
      out[j][k] = sum;
    }
  return out;
}
