// The per-point kernel of the rescaling corrections, the geometry of a slice,
// and the corrections of one plane of points computed on demand.
#include <iostream>
#include <string>

#include "LuDecomp.h"
#include "RescaleKernel.h"

namespace {
const char* const kGen = "ReconSupport::genRescaleCorrections: ";
}  // namespace

int ReconSupport::rescalePass(const int& pass) const {
  // An object set up for one pass holds it at index 0.
  return reqPass_ < 0 ? passOf(pass) : 0;
}

int ReconSupport::rescaleSliceCount(int p) const {
  // With one pass set up, its own count (not pass 0's), and never more than
  // the slice positions and slots that the set-up built.
  const int pass = reqPass_ < 0 ? p : passOf(reqPass_);
  int ns = perPass(passSlicesPushed_, pass);
  const int row = p >= 0 && p < static_cast<int>(rsSliceCoords_.size())
                      ? static_cast<int>(rsSliceCoords_[static_cast<std::size_t>(p)].size())
                      : 0;
  if (ns > row) ns = row;
  if (ns > slicesPerPass_) ns = slicesPerPass_;
  return ns < 0 ? 0 : ns;
}

std::string ReconSupport::rescaleGeometryGap(int pass, int from, int to, bool needRx) const {
  const int b = passOf(pass);
  const int count = perPass(passSliceCount_, b);
  for (int s = from; s < to; ++s) {
    int loc = UNSET;
    const long long slot = static_cast<long long>(b) * slicesPerPass_ + s;
    if (s >= 0 && s < count && slot >= 0 && slot < static_cast<long long>(sliceEntry_.size()))
      loc = sliceEntry_[static_cast<std::size_t>(slot)];
    const int key = rotTable_.contains(loc) ? loc : 0;
    if (!rotTable_.contains(key))
      return "Can't find entry " + std::to_string(loc) +
             " in the rotation matrix table, nor entry 0 to use instead, leaving...";
    if (key < 0 || key >= static_cast<int>(cornerList_.size()) || cornerList_[static_cast<std::size_t>(key)].size() < 3)
      return "Can't find the corner of entry " + std::to_string(key) + ", leaving...";
    if (needRx && !rxRotTable_.contains(loc) && !rxRotTable_.contains(0))
      return "Can't find entry " + std::to_string(loc) +
             " in the RX rotation matrix table, nor entry 0 to use instead, leaving...";
  }
  return "";
}

bool ReconSupport::rescaleSlice(const char* prefix, int pass, int slice, int dirIndex, bool needRx,
                                RescaleSlice& g) const {
  const int loc = acqtblLoc(pass, slice);
  int key = loc;
  if (!rotTable_.contains(key)) {
    std::cerr << prefix << "Can't find entry " << loc << " in the rotation matrix table. Will use 0" << std::endl;
    key = 0;
  }
  const auto rot = rotTable_.find(key);
  if (rot == rotTable_.end() || key < 0 || key >= static_cast<int>(cornerList_.size()) ||
      cornerList_[static_cast<std::size_t>(key)].size() < 3) {
    std::cerr << prefix << rescaleGeometryGap(pass, slice, slice + 1, needRx) << std::endl;
    return false;
  }
  g.RX = nullptr;
  if (needRx) {
    int rxKey = loc;
    if (!rxRotTable_.contains(rxKey)) {
      std::cerr << prefix << "Can't find entry " << loc << " in the RX rotation matrix table. Will use 0" << std::endl;
      rxKey = 0;
    }
    const auto rx = rxRotTable_.find(rxKey);
    if (rx == rxRotTable_.end()) {
      std::cerr << prefix << rescaleGeometryGap(pass, slice, slice + 1, needRx) << std::endl;
      return false;
    }
    g.RX = &rx->second;
  }
  g.R = &rot->second;
  g.loc = loc;
  const Matrix3& R = *g.R;
  const std::vector<float>& corner = cornerList_[static_cast<std::size_t>(key)];
  for (std::size_t k = 0; k < 3; ++k)
    g.c[k] = static_cast<double>(corner[k]) / 10.0 + R[1][k] * gwYcentre_ + R[0][k] * gwXcentre_;
  // A missing direction reads as +1, a pass without counted slices has no
  // slice term.
  g.sliceDir = dirIndex >= 0 && dirIndex < static_cast<int>(passSliceDir_.size())
                   ? passSliceDir_[static_cast<std::size_t>(dirIndex)]
                   : 1;
  g.sliceCount = perPass(passSliceCount_, passOf(pass));
  return true;
}

void ReconSupport::rescalePoint(const RescaleSlice& g, int ix, int iy, unsigned what, RescalePoint& pt) const {
  using namespace rescalecorr;
  const Matrix3& R = *g.R;
  const double off[3] = {ix * gwPixelX_, iy * gwPixelY_, 0.0};
  std::vector<double>& q = pt.q;
  for (std::size_t k = 0; k < 3; ++k) q[k] = off[0] * R[0][k] + g.c[k] + off[1] * R[1][k];

  if ((what & (kJacobian | kMbDiag | kMbFull)) != 0) gradwarpJacobian(pt.G, pt.det, q[0], q[1], q[2]);

  if ((what & kWarpedPosition) != 0 || ((what & kMaxwell) != 0 && rsNoZShift_ == 0)) {
    gradwarpShift(pt.D, q[0], q[1], q[2]);
    for (std::size_t i = 0; i < 3; ++i) {
      pt.w[i] = off[i];
      for (std::size_t j = 0; j < 3; ++j) pt.w[i] += pt.D[j] * R[i][j];
    }
    const double dz = pt.w[2];
    pt.w[0] = pt.w[0] / gwPixelX_;
    pt.w[1] = pt.w[1] / gwPixelY_;
    if (gwSliceGap_ != 0.0) {
      const int term = g.sliceCount != 0 ? g.loc % g.sliceCount : 0;
      pt.w[2] = dz / (g.sliceDir * gwSliceGap_) + term;
    }
    if (rsNoZShift_ == 0)
      for (std::size_t k = 0; k < 3; ++k) q[k] = q[k] + dz * R[2][k];
  }

  if ((what & kMaxwell) != 0) maxwellTerms(pt.maxwell, pt.mq, pt.mr, q[0], q[1], q[2]);

  if ((what & (kMbDiag | kMbFull)) != 0) {
    const Matrix3& RX = *g.RX;
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) {
        double a = 0.0;
        for (std::size_t k = 0; k < 3; ++k)
          for (std::size_t l = 0; l < 3; ++l) a += RX[i][l] * pt.G[l][k] * RX[j][k];
        pt.A[i][j] = a;
      }
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) pt.B[j][i] = pt.A[i][j] / vencs_[j];
    pt.singular = false;
    if ((what & kMbDiag) != 0) {
      for (std::size_t i = 0; i < 3; ++i) pt.mb[i] = 1.0 / (pt.B[i][i] == 0.0 ? 1.0 : pt.B[i][i]);
    } else {
      pt.Bfactors = pt.B;
      float parity = 1.0f;
      const int r = LUDCMP(pt.Bfactors, pt.perm, parity, -1);
      pt.singular = r == 0;
      for (std::size_t j = 0; j < 3; ++j) {
        for (std::size_t m = 0; m < 3; ++m) pt.col[m] = m == j ? 1.0 : 0.0;
        if (r != 0) LUBKSB(pt.Bfactors, pt.perm, pt.col, -1);
        for (std::size_t m = 0; m < 3; ++m) pt.mb[3 * m + j] = pt.col[m];
      }
    }
  }
}

std::vector<double> ReconSupport::genRescaleCorrections(const int& fixedDim, int fixedIndex, const int& pass,
                                                        const int& doWhat, const int& procFlag) const {
  using namespace rescalecorr;
  std::vector<double> result;
  if (doWhat == 0) return result;
  if (!rescaleReady_) {
    std::cerr << kGen << "rescaleSetup was never called, leaving..." << std::endl;
    return result;
  }
  std::size_t K = 0, mbOffset = 0;
  const unsigned what = static_cast<unsigned>(doWhat);
  switch (what) {
    case kWarpedPosition:
    case kJacobian:
      K = 1;
      break;
    case kMaxwell:
    case kMbDiag:
      K = 3;
      break;
    case kMbFull:
      K = 9;
      break;
    case kMaxwellMbDiag:
      K = 6;
      mbOffset = 3;
      break;
    case kMaxwellMbFull:
      K = 12;
      mbOffset = 3;
      break;
    default:
      std::cerr << kGen << "The 'doWhat' value of " << doWhat << " is not configured" << std::endl;
      return result;
  }
  if (what == kWarpedPosition && static_cast<unsigned>(procFlag) > 2u) {
    std::cerr << kGen << "The processing flag value of " << procFlag << " is unrecognized" << std::endl;
    return result;
  }
  const int S = slicesPerPass_;
  int bound = 0, outer = 0, inner = 0;
  switch (fixedDim) {
    case 0:
      bound = S;
      outer = rsNy_;
      inner = rsNx_;
      break;
    case 1:
      bound = rsNy_;
      outer = S;
      inner = rsNx_;
      break;
    case 2:
      bound = rsNx_;
      outer = S;
      inner = rsNy_;
      break;
    default:
      std::cerr << kGen << "The fixed dimension argument: " << fixedDim << " is unrecognized" << std::endl;
      return result;
  }
  if (fixedIndex < 0 || fixedIndex >= bound) {
    std::cerr << kGen << "The fixed index of " << fixedIndex << " is out of range: (0 - " << bound << ")" << std::endl;
    return result;
  }
  const bool mb = (what & (kMbDiag | kMbFull)) != 0;
  if (mb && vencs_.size() < 3) {
    std::cerr << kGen << "3 vencs are needed for an MB correction" << std::endl;
    return result;
  }
  if (outer < 0) outer = 0;
  if (inner < 0) inner = 0;

  // The effective pass: the argument, or 0 for an object set up for one pass.
  const int pp = reqPass_ < 0 ? passOf(pass) : 0;
  const int sliceFrom = fixedDim == 0 ? fixedIndex : 0;
  const int sliceTo = fixedDim == 0 ? fixedIndex + 1 : outer;
  const std::string gap = rescaleGeometryGap(pp, sliceFrom, sliceTo, mb);
  if (!gap.empty()) {
    std::cerr << kGen << gap << std::endl;
    return result;
  }
  const std::size_t c = what == kWarpedPosition ? static_cast<std::size_t>(2 - procFlag) : 2;

  result.assign(static_cast<std::size_t>(outer) * static_cast<std::size_t>(inner) * K, 0.0);
  RescaleSlice g;
  RescalePoint pt;
  if (fixedDim == 0 && !rescaleSlice(kGen, pp, fixedIndex, pp, mb, g)) return {};
  for (int o = 0; o < outer; ++o) {
    if (fixedDim != 0 && !rescaleSlice(kGen, pp, o, pp, mb, g)) return {};
    for (int n = 0; n < inner; ++n) {
      int ix = n, iy = o;
      if (fixedDim == 1) iy = fixedIndex;
      if (fixedDim == 2) {
        ix = fixedIndex;
        iy = n;
      }
      rescalePoint(g, ix, iy, what, pt);
      if (pt.singular) std::cerr << kGen << "MB matrix is singular!" << std::endl;
      const std::size_t base =
          (static_cast<std::size_t>(o) * static_cast<std::size_t>(inner) + static_cast<std::size_t>(n)) * K;
      if ((what & kMaxwell) != 0)
        for (std::size_t m = 0; m < 3; ++m) result[base + m] = pt.maxwell[m];
      if ((what & kMbDiag) != 0)
        for (std::size_t m = 0; m < 3; ++m) result[base + mbOffset + m] = pt.mb[m];
      if ((what & kMbFull) != 0)
        for (std::size_t m = 0; m < 9; ++m) result[base + mbOffset + m] = pt.mb[m];
      if (what == kWarpedPosition) result[base] = pt.w[c];
      if (what == kJacobian) result[base] = pt.det;
    }
  }
  return result;
}
