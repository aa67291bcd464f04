// Slice geometry of an acquisition-table entry: the rotation its corners
// describe, and how that rotation lines up with the scanner axes.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "GEDataAcqTab.h"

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

// The signed axis permutation nearest to the slice rotation R of entry i
// (rotMatrix: row 1 runs from corner 0 to corner 1, row 2 from corner 2 to
// corner 0, row 3 is the slice normal). For each scanner axis c (x, y, z),
// out[c] names the row of R that lies closest to it, negative where that row
// points against the axis.
// The normal chooses its axis first, since it decides whether the stack is
// axial, sagittal or coronal; row 2 then takes the larger of the two axes
// left. Row 1 gets the last axis with the sign of row 2 x row 3, not the sign
// of its own element there (which in a double-oblique stack can be small and
// of either sign): R[0] = R[1] x R[2] holds for R, so the map is always a
// proper rotation, never a mirror image. A row without a usable element
// (corners that span no plane) maps no axis.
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

// M Rt P: the slice rotation seen from the frame M once the axis permutation
// P (axisPerm) has been taken out: from the slice axes, renumbered and signed
// into M's order, to M. Only the oblique part of the stack is left: for a
// stack along the scanner axes and an M that is itself a signed axis
// permutation it is the identity. (permRotMatrix is Pt R: the slice rotation
// with its rows renumbered and signed into M's order.)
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
