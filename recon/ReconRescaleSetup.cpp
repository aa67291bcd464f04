// The rescaling set-up: the image grid, the scaled positions, the slice
// positions of every handled pass, the velocity checks, the Maxwell matrices
// and the per-point correction tables.
#include <iostream>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "CheckedMath.h"
#include "RescaleKernel.h"

namespace {
const char* const kSetup = "ReconSupport::rescaleSetup: ";

// {V.P.S.Ny.Nx, V.S.Ny.Nx, V.Ny.Nx, V.Nx, V} in 64 bits; negative sizes count
// as 0, and a product beyond the 64-bit range stays at its largest value (no
// table of that size can be made).
std::array<std::int64_t, 5> tableDims(std::int64_t V, int P, int S, int Ny, int Nx) {
  const auto times = [](std::int64_t a, int b) -> std::int64_t { return checked::saturatingMul(a, b < 0 ? 0 : b); };
  const std::int64_t col = V, row = times(V, Nx), slice = times(row, Ny), pass = times(slice, S);
  return {times(pass, P), pass, slice, row, col};
}

void printRows(const ReconSupport::Matrix3& m) {
  for (const std::vector<double>& row : m) std::cout << row[0] << ", " << row[1] << ", " << row[2] << std::endl;
}
}  // namespace

int ReconSupport::rescaleSetup(const int& doWhat, const int& noZShift, const int& singleSet,
                               const std::vector<float>& vencs) {
  rsNoZShift_ = acqIs3D() != 0 ? noZShift : 0;
  rsNumFlowDirs_ = singleSet == 0 ? 3 : 1;
  vencs_.insert(vencs_.end(), vencs.begin(), vencs.end());
  rescaleGrid((doWhat & rescalesetup::kMbFull) != 0);
  if ((doWhat & ~rescalesetup::kNoEffect) == 0) return 0;

  const RescaleTables want{(doWhat & rescalesetup::kGradwarp) != 0, (doWhat & rescalesetup::kMbDiag) != 0,
                           (doWhat & rescalesetup::kMbFull) != 0, (doWhat & rescalesetup::kMaxwell) != 0};
  if (!rescaleRequestUsable(want, vencs.size())) return 1;
  // The tables are made before anything is changed, so that a request too
  // large for memory is refused like the others.
  std::vector<double> gwTable, mbTable, maxwellTable;
  if (!noCorrTables_ && !rescaleTablesMade(want, gwTable, mbTable, maxwellTable)) return 1;

  maxwellMix_ = 0.0;
  maxwellSplit_ = 0.5;
  rsDoWhat_ = doWhat;
  maxwellMatrices_.assign(static_cast<std::size_t>(rsNumFlowDirs_), Matrix3(3, std::vector<double>(3, 0.0)));
  if (want.maxwell)
    for (std::size_t i = 0; i < maxwellMatrices_.size(); ++i) {
      const std::vector<double>& c = maxwellCoefs_[i];
      maxwellMatrices_[i] = {{c[0] * 0.5, c[6], -c[2]}, {c[6], c[0] * 0.5, -c[3]}, {-c[2], -c[3], c[1] * 4.0}};
    }
  rescaleReady_ = true;
  if (noCorrTables_) return 0;

  if (want.gw) gwCorrTable_.swap(gwTable);
  if (want.mb()) mbCorrTable_.swap(mbTable);
  if (want.maxwell) maxwellCorrTable_.swap(maxwellTable);
  return rescaleFillTables(want) ? 0 : 1;
}

void ReconSupport::rescaleGrid(bool fullMb) {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const bool allPasses = reqPass_ < 0;
  const int d = keepDoubled_ != 0 ? 0 : isDoubled();
  const int npasses = rdb.npasses() < 0 ? 0 : rdb.npasses();
  rsNumPasses_ = allPasses ? npasses : 1;
  rsNy_ = phaseSize_ / (1 + d);
  rsNx_ = freqSize_;
  rsStrides_ = {rsNy_ * rsNx_, rsNx_, 1};
  const int P = rsNumPasses_, S = slicesPerPass_;
  gwCorrDims_ = tableDims(4, P, S, rsNy_, rsNx_);
  mbCorrDims_ = tableDims(fullMb ? 9 : 3, P, S, rsNy_, rsNx_);
  maxwellCorrDims_ = tableDims(3, P, S, rsNy_, rsNx_);

  // Positions scaled about half the gradient-warp image size.
  const float fs = (scaleFlags_ & scaleflags::kFreqScale) != 0 ? rdb.freq_scale() : 1.0f;
  const float ps = (scaleFlags_ & scaleflags::kPhaseScale) != 0 ? rdb.phase_scale() : 1.0f;
  rsXCoords_.assign(static_cast<std::size_t>(rsNx_ < 0 ? 0 : rsNx_), 0.0);
  rsYCoords_.assign(static_cast<std::size_t>(rsNy_ < 0 ? 0 : rsNy_), 0.0);
  for (std::size_t i = 0; i < rsXCoords_.size(); ++i)
    rsXCoords_[i] = static_cast<double>(i) * fs + (gwXres_ * 0.5) * (1.0 - fs);
  for (std::size_t i = 0; i < rsYCoords_.size(); ++i)
    rsYCoords_[i] = static_cast<double>(i) * ps + (keepDoubled_ + 1) * (gwYres_ * 0.5) * (1.0 - ps);

  // Slice positions: exactly one row per handled pass.
  rsSliceCoords_.clear();
  for (int p = 0; p < P; ++p) {
    const int pass = allPasses ? p : reqPass_;
    const int n = passSliceCount(pass);
    rsSliceCoords_.emplace_back(static_cast<std::size_t>(n < 0 ? 0 : n), 0.0);
    std::vector<double>& row = rsSliceCoords_.back();
    for (std::size_t k = 0; k < row.size(); ++k) row[k] = sip(pass, static_cast<int>(k));
  }
}

bool ReconSupport::rescaleRequestUsable(const RescaleTables& want, std::size_t given) const {
  if (want.mb()) {
    for (std::size_t i = 0; i < vencs_.size(); ++i)
      if (vencs_[i] == 0.0f) {
        std::cerr << kSetup << "venc[" << i << "] is 0!" << std::endl;
        return false;
      }
    if (want.fullMb && vencs_.size() != 3) {
      std::cerr << kSetup << "3 vencs are needed for a full MB correction" << std::endl;
      std::cerr << kSetup << "only " << given << " were provided" << std::endl;
      return false;
    }
    if (vencs_.size() < 3) {
      std::cerr << kSetup << "3 vencs are needed for an MB correction" << std::endl;
      return false;
    }
  }
  if (noCorrTables_) return true;
  // Every handled slice must have a rotation, a corner and (for MB) an RX
  // rotation, its own or entry 0's, before anything is changed.
  for (int p = 0; p < rsNumPasses_; ++p) {
    const int pass = reqPass_ < 0 ? p : reqPass_;
    int count = perPass(passSlicesPushed_, passOf(pass));
    if (count > slicesPerPass_) count = slicesPerPass_;
    const std::string gap = rescaleGeometryGap(pass, 0, count, want.mb());
    if (!gap.empty()) {
      std::cerr << kSetup << gap << std::endl;
      return false;
    }
  }
  return true;
}

bool ReconSupport::rescaleTablesMade(const RescaleTables& want, std::vector<double>& gwTable,
                                     std::vector<double>& mbTable, std::vector<double>& maxwellTable) const {
  try {
    if (want.gw) gwTable.assign(static_cast<std::size_t>(gwCorrDims_[0]), 0.0);
    if (want.mb()) mbTable.assign(static_cast<std::size_t>(mbCorrDims_[0]), 0.0);
    if (want.maxwell) maxwellTable.assign(static_cast<std::size_t>(maxwellCorrDims_[0]), 0.0);
  } catch (const std::bad_alloc&) {
    std::cerr << kSetup << "Not enough memory for the correction tables" << std::endl;
    return false;
  } catch (const std::length_error&) {
    std::cerr << kSetup << "Not enough memory for the correction tables" << std::endl;
    return false;
  }
  return true;
}

bool ReconSupport::rescaleFillTables(const RescaleTables& want) {
  // The diagonal form wins when both MB forms are requested.
  unsigned what = 0;
  if (want.gw) what |= rescalecorr::kJacobian | rescalecorr::kWarpedPosition;
  if (want.maxwell) what |= rescalecorr::kMaxwell;
  if (want.diagMb)
    what |= rescalecorr::kMbDiag;
  else if (want.fullMb)
    what |= rescalecorr::kMbFull;

  const bool allPasses = reqPass_ < 0;
  const int S = slicesPerPass_;
  bool traced = false;
  RescaleSlice g;
  RescalePoint pt;
  for (int p = 0; p < rsNumPasses_; ++p) {
    const int pass = passOf(allPasses ? p : reqPass_);
    int count = perPass(passSlicesPushed_, pass);
    if (count > S) count = S;
    for (int s = 0; s < count; ++s) {
      if (!rescaleSlice(kSetup, pass, s, p, want.mb(), g)) return false;  // checked above; never taken
      for (int iy = 0; iy < rsNy_; ++iy)
        for (int ix = 0; ix < rsNx_; ++ix) {
          rescalePoint(g, ix, iy, what, pt);
          const auto at = [&](const std::array<std::int64_t, 5>& dims) {
            return static_cast<std::size_t>(p * dims[1] + s * dims[2] + iy * dims[3] + ix * dims[4]);
          };
          if (want.gw) {
            const std::size_t b = at(gwCorrDims_);
            for (std::size_t m = 0; m < 3; ++m) gwCorrTable_[b + m] = pt.w[m];
            gwCorrTable_[b + 3] = pt.det;
          }
          if (want.maxwell) {
            const std::size_t b = at(maxwellCorrDims_);
            for (std::size_t m = 0; m < 3; ++m) maxwellCorrTable_[b + m] = pt.maxwell[m];
          }
          if (want.mb()) {
            const std::size_t b = at(mbCorrDims_);
            const std::size_t n = want.diagMb ? 3 : 9;
            for (std::size_t m = 0; m < n; ++m) mbCorrTable_[b + m] = pt.mb[m];
          }
          if (pt.singular && !traced) {
            traced = true;
            traceSingular(s, iy, ix, g, pt);
          }
        }
    }
  }
  return true;
}

void ReconSupport::traceSingular(int s, int iy, int ix, const RescaleSlice& g, const RescalePoint& pt) const {
  std::cout << "Matrix was singular at (sl, vi, fr) = (" << s << ", " << iy << ", " << ix << ")" << std::endl;
  std::cout << "lam = " << std::endl;
  printRows(pt.G);
  std::cout << "rxrot = " << std::endl;
  printRows(*g.RX);
  std::cout << "lami = " << std::endl;
  printRows(pt.A);
  std::cout << "lamf = " << std::endl;
  printRows(pt.B);
}
