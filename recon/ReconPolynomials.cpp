// The closed forms behind the rescaling corrections: the gradient-warp
// displacement (odd solid-harmonic terms of orders 1, 3 and 5 per axis), its
// derivative matrix with the determinant, and the Maxwell terms of the flow
// directions. No state, no output, no allocation for well-formed arguments.
#include <cmath>

#include "ReconSupport.h"

namespace {
// Coefficients X1, X3, X5, Y1, ... within the fifteen.
constexpr std::size_t kX1 = 0, kX3 = 2, kX5 = 4, kY1 = 5, kY3 = 7, kY5 = 9, kZ1 = 10, kZ3 = 12, kZ5 = 14;

// Makes a caller's vector hold at least n values (only a short one grows).
void atLeast(std::vector<double>& v, std::size_t n) {
  if (v.size() < n) v.resize(n, 0.0);
}
}  // namespace

void ReconSupport::gradwarpShift(std::vector<double>& D, double x, double y, double z) const {
  atLeast(D, 3);
  const std::array<double, 15>& c = gwCoefs_;
  const double x2 = x * x, y2 = y * y, z2 = z * z;
  const double rho2 = x2 + y2;
  const double rho4 = x2 * x2 + 2.0 * x2 * y2 + y2 * y2;
  const double z4 = z2 * z2;
  D[0] = x * c[kX1] + x * c[kX3] * (4.0 * z2 - rho2) + x * c[kX5] * (8.0 * z4 - 12.0 * z2 * rho2 + rho4);
  D[1] = y * c[kY1] + y * c[kY3] * (4.0 * z2 - rho2) + y * c[kY5] * (8.0 * z4 - 12.0 * z2 * rho2 + rho4);
  D[2] = z * c[kZ1] + z * c[kZ3] * (2.0 * z2 - 3.0 * rho2) + z * c[kZ5] * (8.0 * z4 - 40.0 * z2 * rho2 + 15.0 * rho4);
}

double* ReconSupport::gradwarpJacobian(Matrix3& G, double& det, double x, double y, double z) const {
  if (G.size() < 3) G.resize(3);
  for (std::vector<double>& row : G) atLeast(row, 3);
  const std::array<double, 15>& c = gwCoefs_;
  const double x2 = x * x, y2 = y * y, z2 = z * z;
  const double x3 = x2 * x, y3 = y2 * y, z3 = z2 * z;
  const double x4 = x2 * x2, y4 = y2 * y2, z4 = z2 * z2;

  G[0][0] = 1.0 + c[kX1] + c[kX3] * (4.0 * z2 - y2 - 3.0 * x2) +
            c[kX5] * (5.0 * x4 + y4 + 8.0 * z4 - 12.0 * y2 * z2 - 36.0 * x2 * z2 + 6.0 * x2 * y2);
  G[1][0] = -2.0 * x * y * c[kX3] + x * c[kX5] * (4.0 * y3 + 4.0 * x2 * y - 24.0 * y * z2);
  G[2][0] = 8.0 * x * z * c[kX3] + x * c[kX5] * (32.0 * z3 - 24.0 * y2 * z - 24.0 * x2 * z);

  G[0][1] = -2.0 * x * y * c[kY3] + y * c[kY5] * (4.0 * x3 + 4.0 * x * y2 - 24.0 * x * z2);
  G[1][1] = 1.0 + c[kY1] + c[kY3] * (4.0 * z2 - x2 - 3.0 * y2) +
            c[kY5] * (5.0 * y4 + x4 + 8.0 * z4 - 12.0 * x2 * z2 - 36.0 * y2 * z2 + 6.0 * x2 * y2);
  G[2][1] = 8.0 * y * z * c[kY3] + y * c[kY5] * (32.0 * z3 - 24.0 * x2 * z - 24.0 * y2 * z);

  G[0][2] = -6.0 * x * z * c[kZ3] + z * c[kZ5] * (60.0 * x3 + 60.0 * x * y2 - 80.0 * x * z2);
  G[1][2] = -6.0 * y * z * c[kZ3] + z * c[kZ5] * (60.0 * y3 + 60.0 * x2 * y - 80.0 * y * z2);
  G[2][2] = 1.0 + c[kZ1] + c[kZ3] * (6.0 * z2 - 3.0 * x2 - 3.0 * y2) +
            c[kZ5] * (15.0 * x4 + 15.0 * y4 + 40.0 * z4 - 120.0 * x2 * z2 - 120.0 * y2 * z2 + 30.0 * x2 * y2);

  det =
      std::fabs((G[0][1] * G[1][2] - G[0][2] * G[1][1]) * G[2][0] + (G[2][2] * G[1][1] - G[2][1] * G[1][2]) * G[0][0] -
                (G[0][1] * G[2][2] - G[0][2] * G[2][1]) * G[1][0]);
  return &det;
}

void ReconSupport::maxwellTerms(std::vector<double>& out, std::vector<double>& q, std::vector<double>& r, double x,
                                double y, double z) const {
  atLeast(out, 3);
  atLeast(q, 3);
  atLeast(r, 3);
  const double k1 = maxwellMix_, k2 = maxwellSplit_;
  q[0] = z;
  q[1] = 0.0;
  q[2] = y * k1 - x * k2;
  r[0] = 0.0;
  r[1] = z;
  r[2] = x * k1 + y * (k2 - 1.0);
  // Never more directions than matrices, nor than the three outputs.
  std::size_t dirs = rsNumFlowDirs_ < 0 ? 0 : static_cast<std::size_t>(rsNumFlowDirs_);
  if (dirs > maxwellMatrices_.size()) dirs = maxwellMatrices_.size();
  if (dirs > 3) dirs = 3;
  for (std::size_t i = 0; i < dirs; ++i) {
    const Matrix3& M = maxwellMatrices_[i];
    out[i] = 0.0;
    for (std::size_t j = 0; j < 3 && j < M.size(); ++j)
      for (std::size_t k = 0; k < 3 && k < M[j].size(); ++k) out[i] += (r[k] * r[j] + q[k] * q[j]) * M[j][k];
  }
  if (rsNumFlowDirs_ == 1 && dirs == 1) out[1] = out[2] = out[0];
}
