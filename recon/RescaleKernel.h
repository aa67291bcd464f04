// The per-slice geometry and per-point working storage of the rescaling
// corrections. One kernel (ReconSupport::rescalePoint) computes a point's
// corrections for the set-up's tables and for the on-demand corrections
// alike, so the two agree wherever they read the same members.
#pragma once

#include <vector>

#include "ReconSupport.h"

// What rescalePoint computes: the bits of a correction request
// (rescalecorr::). kWarpedPosition gives the three warped positions,
// kJacobian the derivative matrix and its determinant (the MB forms compute
// them as well), kMbFull the inverse MB matrix.

struct ReconSupport::RescaleSlice {
  const Matrix3* R = nullptr;     // rotation of the location (or of entry 0)
  const Matrix3* RX = nullptr;    // RX rotation (MB corrections only)
  double c[3] = {0.0, 0.0, 0.0};  // centre of the first pixel, cm
  int loc = UNSET;                // the location (UNSET for an empty slot)
  int sliceDir = 1;               // slice ordering direction used for the slice position
  int sliceCount = 0;             // slices of the pass (0: no slice term)
};

struct ReconSupport::RescalePoint {
  Matrix3 G = Matrix3(3, std::vector<double>(3, 0.0));
  Matrix3 A = Matrix3(3, std::vector<double>(3, 0.0));
  Matrix3 B = Matrix3(3, std::vector<double>(3, 0.0));
  Matrix3 Bfactors = Matrix3(3, std::vector<double>(3, 0.0));
  double det = 0.0;
  std::vector<double> D = std::vector<double>(3, 0.0);
  std::vector<double> w = std::vector<double>(3, 0.0);   // warped column, row, slice position
  std::vector<double> q = std::vector<double>(3, 0.0);   // the point (moved along the normal for Maxwell)
  std::vector<double> mq = std::vector<double>(3, 0.0);  // Maxwell working vectors
  std::vector<double> mr = std::vector<double>(3, 0.0);
  std::vector<double> maxwell = std::vector<double>(3, 0.0);
  std::vector<double> mb = std::vector<double>(9, 0.0);  // 3 diagonal or 9 row-major values
  std::vector<double> col = std::vector<double>(3, 0.0);
  std::vector<int> perm = std::vector<int>(3, 0);
  bool singular = false;  // the full MB matrix had no inverse (identity stored)
};
