// The rescale pipeline: resampling of image data along one direction (onto
// the index grid or the gradient-warp positions) or multiplication by the
// Jacobian, and the Maxwell and MB corrections of flow images.
#include <algorithm>
#include <cmath>
#include <complex>
#include <iostream>
#include <string>

#include "ReconSupport.h"
#include "Spline.h"

namespace {
const char* const kRescale = "ReconSupport::Rescale: ";
const char* const kPost = "ReconSupport::postRescale: ";

void refuse(const char* prefix, const std::string& message) { std::cerr << prefix << message << std::endl; }
}  // namespace

void ReconSupport::Rescale(const RescaleRequest& request) const {
  const RescaleRequest& r = request;
  if (r.jacobian != 0 && r.imageType == 1) return;
  if (r.direction > 2) return refuse(kRescale, "Bad rescaling direction");
  if (r.direction == 0 && (acqIs3D() == 0 || r.slice != UNSET))
    return refuse(kRescale, "Rescaling along the slice direction is not possible");
  if (r.imageType < 0 || r.imageType > 2)
    return refuse(kRescale, "Unrecognized image type of: " + std::to_string(r.imageType));
  if (r.floatData != nullptr && r.complexData != nullptr) return refuse(kRescale, "Can't rescale two sets of data");
  if (r.floatData == nullptr && r.complexData == nullptr) return refuse(kRescale, "No data to rescale");
  if (r.gradwarp != 0 && r.jacobian != 0)
    return refuse(kRescale, "Can't do gradwarp and Jacobian corrections together");

  const int p = rescalePass(r.pass);
  const int ns = rescaleSliceCount(p);
  const unsigned dir = r.direction;
  static const std::vector<double> kNone;
  const std::vector<double>& positions =
      dir == 2   ? rsXCoords_
      : dir == 1 ? rsYCoords_
                 : (p < static_cast<int>(rsSliceCoords_.size()) ? rsSliceCoords_[static_cast<std::size_t>(p)] : kNone);
  // The size along the direction, never more than the positions held.
  long long size = dir == 2 ? rsNx_ : dir == 1 ? rsNy_ : ns;
  size = std::min<long long>(size, static_cast<long long>(positions.size()));
  const long long n = r.count == UNSET ? size : r.count;
  if (r.slice != UNSET && (r.slice < 0 || r.slice >= ns))
    return refuse(kRescale, "Single-slice specification is out of range");
  if (r.start < 0) return refuse(kRescale, "Bad start index: " + std::to_string(r.start));
  const bool jacobianMode = r.jacobian != 0, warpMode = r.gradwarp != 0;
  if (n < (jacobianMode ? 1 : 2)) return refuse(kRescale, "Too few points to rescale: " + std::to_string(n));
  const long long end = static_cast<long long>(r.start) + n;
  if (end > size) {
    static const char* const kAlong[] = {" points along slice direction", " points along phase direction",
                                         " points along frequency direction"};
    std::cerr << kRescale << "Request to rescale " << end << kAlong[dir] << std::endl;
    std::cerr << "\t\tonly " << size << " points possible" << std::endl;
    return;
  }

  // The runs: outer and inner positions, and the data stride along the run.
  const bool oneSlice = r.slice != UNSET;
  const long long sliceStride = oneSlice ? 0 : rsStrides_[0];
  const int outerCount = dir == 0 ? rsNy_ : (oneSlice ? 1 : ns);
  const int innerCount = dir == 2 ? rsNy_ : rsNx_;
  const long long runStride = dir == 2 ? rsStrides_[2] : dir == 1 ? rsStrides_[1] : rsStrides_[0];
  const std::size_t component = dir == 2 ? 0 : dir == 1 ? 1 : 2;
  const auto outerNumber = [&](int o) { return dir != 0 && oneSlice ? r.slice : o; };

  // Corrections: checked before the data is touched.
  const bool corrected = jacobianMode || warpMode;
  const int genWhat = static_cast<int>(warpMode ? rescalecorr::kWarpedPosition : rescalecorr::kJacobian);
  const int fixedDim = dir == 0 ? 1 : 0;
  std::vector<double> onDemand;
  if (corrected) {
    if (!noCorrTables_) {
      const bool filled =
          (rsDoWhat_ & rescalesetup::kGradwarp) != 0 && static_cast<std::int64_t>(gwCorrTable_.size()) == gwCorrDims_[0] && p < rsNumPasses_;
      if (!filled) return refuse(kRescale, "Gradwarp corrections were not computed!");
    } else {
      if (outerCount > 0) {
        onDemand = genRescaleCorrections(fixedDim, outerNumber(0), p, genWhat, static_cast<int>(dir));
        if (onDemand.empty()) return refuse(kRescale, "Gradwarp corrections were not computed!");
      }
      // The on-demand corrections of the slice direction scan every slot.
      const int from = dir == 0 ? 0 : outerNumber(0);
      const int to = dir == 0 ? slicesPerPass_ : outerNumber(outerCount - 1) + 1;
      const std::string gap = rescaleGeometryGap(reqPass_ < 0 ? p : 0, from, to, false);
      if (!gap.empty()) return refuse(kRescale, "Gradwarp corrections were not computed!");
    }
  }

  const std::size_t un = static_cast<std::size_t>(n);
  std::vector<double> x(un), ch1(un), ch2(un), target(un), d2a(un), d2b(un);
  std::vector<std::size_t> runIndex(un);
  const bool reversed = positions.front() > positions.back();
  const double lo = std::min(positions.front(), positions.back());
  const double hi = std::max(positions.front(), positions.back());
  for (std::size_t k = 0; k < un; ++k) {
    const std::size_t e = reversed ? un - 1 - k : k;
    runIndex[k] = e;
    x[k] = positions[static_cast<std::size_t>(r.start) + e];
  }
  const bool twoChannels = r.complexData != nullptr || r.imageType == 1;
  const long long start = r.start;

  for (int o = 0; o < outerCount; ++o) {
    const int outer = outerNumber(o);
    if (corrected && noCorrTables_ && o > 0)
      onDemand = genRescaleCorrections(fixedDim, outer, p, genWhat, static_cast<int>(dir));
    for (int i = 0; i < innerCount; ++i) {
      // (slice, row, column) of run coordinate 0 and the data index there.
      long long s = 0, y = 0, xcol = 0;
      if (dir == 2) {
        s = outer;
        y = i;
      }
      if (dir == 1) {
        s = outer;
        xcol = i;
      }
      if (dir == 0) {
        y = outer;
        xcol = i;
      }
      const long long dataSlice = oneSlice ? 0 : s;
      const long long base = dataSlice * sliceStride + y * rsStrides_[1] + xcol * rsStrides_[2];
      // The correction of run index e.
      const auto correction = [&](std::size_t e) {
        long long ps = s, py = y, px = xcol;
        const long long c = start + static_cast<long long>(e);
        if (dir == 2) px = c;
        if (dir == 1) py = c;
        if (dir == 0) ps = c;
        if (!noCorrTables_) {
          const long long at = p * gwCorrDims_[1] + ps * gwCorrDims_[2] + py * gwCorrDims_[3] + px * gwCorrDims_[4] +
                               (jacobianMode ? 3 : static_cast<long long>(component));
          return gwCorrTable_[static_cast<std::size_t>(at)];
        }
        const long long at = (dir == 0 ? ps : py) * rsNx_ + px;
        return onDemand[static_cast<std::size_t>(at)];
      };
      const auto index = [&](std::size_t e) {
        return static_cast<std::size_t>(base + static_cast<long long>(e) * runStride);
      };

      if (jacobianMode) {
        for (std::size_t k = 0; k < un; ++k) {
          const std::size_t e = runIndex[k];
          const double J = correction(e);
          if (r.complexData != nullptr) {
            std::complex<float>& v = r.complexData[index(e)];
            const float jf = static_cast<float>(J);
            const float re = v.real(), im = v.imag();
            v = {re * jf - im * 0.0f, re * 0.0f + im * jf};
          } else {
            float& v = r.floatData[index(e)];
            v = static_cast<float>(v * J);
          }
        }
        continue;
      }
      for (std::size_t k = 0; k < un; ++k) {
        const std::size_t e = runIndex[k];
        if (r.complexData != nullptr) {
          ch1[k] = r.complexData[index(e)].real();
          ch2[k] = r.complexData[index(e)].imag();
        } else if (r.imageType == 1) {
          const float v = r.floatData[index(e)];
          ch1[k] = std::cos(v);
          ch2[k] = std::sin(v);
        } else {
          ch1[k] = r.floatData[index(e)];
        }
        target[k] = warpMode ? correction(e) : static_cast<double>(start + static_cast<long long>(k));
      }
      SPLINE(x, ch1, 1e30, 1e30, d2a);
      if (twoChannels) SPLINE(x, ch2, 1e30, 1e30, d2b);
      for (std::size_t k = 0; k < un; ++k) {
        double r1 = 0.0, r2 = 0.0;
        const double t = target[k];
        if (lo <= t && t <= hi) {
          SPLINT(x, ch1, d2a, t, r1);
          if (twoChannels) SPLINT(x, ch2, d2b, t, r2);
        }
        const std::size_t e = runIndex[k];
        if (r.complexData != nullptr)
          r.complexData[index(e)] = {static_cast<float>(r1), static_cast<float>(r2)};
        else if (r.imageType == 0)
          r.floatData[index(e)] = static_cast<float>(std::fabs(r1));
        else if (r.imageType == 1)
          r.floatData[index(e)] = static_cast<float>(std::atan2(r2, r1));
        else
          r.floatData[index(e)] = static_cast<float>(r1);
      }
    }
  }
}

int ReconSupport::postRescale(float* data, const std::vector<std::int64_t>& flOff, const std::vector<int>& flDir,
                              const int& pass, const int& slice, const int& ops) const {
  // With both MB bits set up, the diagonal form is the one the set-up built.
  using namespace rescalesetup;
  const int setUp = (rsDoWhat_ & kMbDiag) != 0 ? (rsDoWhat_ & ~kMbFull) : rsDoWhat_;
  const auto selected = [&](int bit) { return (setUp & bit) != 0 && (ops == -1 || (ops & bit) != 0); };
  const bool maxwell = selected(kMaxwell), fullMb = selected(kMbFull), mb = selected(kMbDiag);
  if (!maxwell && !fullMb && !mb) {
    refuse(kPost, "No operation was specified, returning...");
    return 1;
  }
  if (flDir.size() > 3) {
    refuse(kPost, "flow direction array size (" + std::to_string(flDir.size()) + ") is out of range! (should be <= 3)");
    return 1;
  }
  if (flDir.size() != flOff.size()) {
    refuse(kPost, "flow direction and flow offset arrays have");
    refuse(kPost, "different sizes: " + std::to_string(flDir.size()) + ", " + std::to_string(flOff.size()));
    return 1;
  }
  if (flDir.empty()) {
    refuse(kPost, "flow direction array is empty");
    return 1;
  }
  const int minDir = *std::min_element(flDir.begin(), flDir.end());
  const int maxDir = *std::max_element(flDir.begin(), flDir.end());
  if (minDir < 0 || minDir > 2) {
    refuse(kPost, "min element of flDir (" + std::to_string(minDir) + ") is out of range");
    return 1;
  }
  if (maxDir > 2) {
    refuse(kPost, "max element of flDir (" + std::to_string(maxDir) + ") is out of range");
    return 1;
  }
  if (fullMb && flDir.size() != 3) {
    refuse(kPost, "not enough flow directions (" + std::to_string(flDir.size()) + ") for full MB correction!");
    return 1;
  }
  if (data == nullptr) {
    refuse(kPost, "No flow data to correct");
    return 1;
  }

  const int p = rescalePass(pass);
  const int ns = rescaleSliceCount(p);
  const bool oneSlice = slice >= 0 && slice < ns;
  const long long sliceStride = oneSlice ? 0 : rsStrides_[0];
  const int first = oneSlice ? slice : 0, last = oneSlice ? slice + 1 : ns;

  const int code = static_cast<int>((maxwell ? rescalecorr::kMaxwell : 0u) |
                                    (fullMb ? rescalecorr::kMbFull : (mb ? rescalecorr::kMbDiag : 0u)));
  const std::size_t w = (maxwell ? 3u : 0u) + (fullMb ? 9u : (mb ? 3u : 0u));
  const std::size_t mbOffset = maxwell ? 3 : 0;
  std::vector<double> onDemand;
  if (!noCorrTables_) {
    if ((mb || fullMb) && static_cast<std::int64_t>(mbCorrTable_.size()) != mbCorrDims_[0]) {
      refuse(kPost, "MB corrections were not computed!");
      return 1;
    }
    if (maxwell && static_cast<std::int64_t>(maxwellCorrTable_.size()) != maxwellCorrDims_[0]) {
      refuse(kPost, "Maxwell phase corrections were not computed!");
      return 1;
    }
  } else if (first < last) {
    // Everything the later slices need is checked before the data is touched.
    onDemand = genRescaleCorrections(0, first, p, code, UNSET);
    if (onDemand.empty()) {
      refuse(kPost, "Flow corrections were not computed!");
      return 1;
    }
    const std::string gap = rescaleGeometryGap(reqPass_ < 0 ? p : 0, first, last, mb || fullMb);
    if (!gap.empty()) {
      refuse(kPost, gap);
      return 1;
    }
  }

  std::vector<float> u(3, 0.0f);
  for (int s = first; s < last; ++s) {
    if (noCorrTables_ && s > first) onDemand = genRescaleCorrections(0, s, p, code, UNSET);
    const long long dataSlice = oneSlice ? 0 : s;
    for (int y = 0; y < rsNy_; ++y)
      for (int x = 0; x < rsNx_; ++x) {
        const long long base = dataSlice * sliceStride + static_cast<long long>(y) * rsStrides_[1] +
                               static_cast<long long>(x) * rsStrides_[2];
        const std::size_t q =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(rsNx_) + static_cast<std::size_t>(x);
        const auto block = [&](const std::array<std::int64_t, 5>& dims) {
          return static_cast<std::size_t>(p * dims[1] + s * dims[2] + y * dims[3] + x * dims[4]);
        };
        const auto at = [&](std::size_t l) { return data + (base + static_cast<std::int32_t>(flOff[l])); };
        if (maxwell || mb) {
          for (std::size_t l = 0; l < flDir.size(); ++l) {
            const std::size_t fd = static_cast<std::size_t>(flDir[l]);
            float v = *at(l);
            if (maxwell && v != 0.0f) {
              const double M = noCorrTables_ ? onDemand[q * w + fd] : maxwellCorrTable_[block(maxwellCorrDims_) + fd];
              const float sv = std::sin(v), cv = std::cos(v);
              v = static_cast<float>(
                  std::atan2(sv * std::cos(M) - cv * std::sin(M), cv * std::cos(M) + sv * std::sin(M)));
            }
            if (mb) {
              const double F = noCorrTables_ ? onDemand[q * w + mbOffset + fd] : mbCorrTable_[block(mbCorrDims_) + fd];
              v = static_cast<float>(F) * v;
            }
            *at(l) = v;
          }
        }
        if (fullMb) {
          const std::size_t m0 = noCorrTables_ ? q * w + mbOffset : block(mbCorrDims_);
          const std::vector<double>& M = noCorrTables_ ? onDemand : mbCorrTable_;
          for (std::size_t i = 0; i < 3; ++i) {
            u[i] = *at(i);
            *at(i) = 0.0f;
          }
          for (std::size_t l = 0; l < 3; ++l)
            for (std::size_t i = 0; i < 3; ++i)
              *at(l) += static_cast<float>(M[m0 + 3 * static_cast<std::size_t>(flDir[l]) + i] * u[i]);
        }
      }
  }
  return 0;
}
