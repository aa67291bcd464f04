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

// What the checks of one Rescale call fix: the direction, the pass, the
// positions along the direction and the runs of points.
struct ReconSupport::RescaleRun {
  const RescaleRequest* r = nullptr;
  unsigned dir = 0;
  int p = 0;   // the handled pass
  int ns = 0;  // its slices
  const std::vector<double>* positions = nullptr;
  long long n = 0;  // points per run
  bool jacobianMode = false, warpMode = false, oneSlice = false;
  long long sliceStride = 0, runStride = 0;
  int outerCount = 0, innerCount = 0;
  std::size_t component = 0;  // the warped position's component along the direction
  // The outer position o stands for: the requested slice when one is given
  // (directions 1 and 2), else o itself.
  int outerNumber(int o) const { return dir != 0 && oneSlice ? r->slice : o; }
};

// Where one run starts: (slice, row, column) of run coordinate 0 and the
// data index there.
struct ReconSupport::RescalePlace {
  long long s = 0, y = 0, xcol = 0, base = 0;
};

// The run's positions in ascending order and the working vectors of the
// splines.
struct ReconSupport::RescaleBuffers {
  std::vector<double> x, ch1, ch2, target, d2a, d2b;
  std::vector<std::size_t> runIndex;
  double lo = 0.0, hi = 0.0;
};

void ReconSupport::Rescale(const RescaleRequest& request) const {
  RescaleRun run;
  if (!rescalePlan(request, run)) return;
  std::vector<double> onDemand;
  if (!rescaleCorrectionsReady(run, onDemand)) return refuse(kRescale, "Gradwarp corrections were not computed!");
  rescaleAllRuns(run, onDemand);
}

bool ReconSupport::rescalePlan(const RescaleRequest& r, RescaleRun& run) const {
  if (r.jacobian != 0 && r.imageType == 1) return false;
  const auto refused = [](const std::string& message) {
    refuse(kRescale, message);
    return false;
  };
  if (r.direction > 2) return refused("Bad rescaling direction");
  if (r.direction == 0 && (acqIs3D() == 0 || r.slice != UNSET))
    return refused("Rescaling along the slice direction is not possible");
  if (r.imageType < 0 || r.imageType > 2) return refused("Unrecognized image type of: " + std::to_string(r.imageType));
  if (r.floatData != nullptr && r.complexData != nullptr) return refused("Can't rescale two sets of data");
  if (r.floatData == nullptr && r.complexData == nullptr) return refused("No data to rescale");
  if (r.gradwarp != 0 && r.jacobian != 0) return refused("Can't do gradwarp and Jacobian corrections together");

  run.r = &r;
  run.p = rescalePass(r.pass);
  run.ns = rescaleSliceCount(run.p);
  const int p = run.p, ns = run.ns;
  const unsigned dir = run.dir = r.direction;
  static const std::vector<double> kNone;
  const bool heldPass = p < static_cast<int>(rsSliceCoords_.size());
  run.positions = dir == 2   ? &rsXCoords_
                  : dir == 1 ? &rsYCoords_
                             : (heldPass ? &rsSliceCoords_[static_cast<std::size_t>(p)] : &kNone);
  // The size along the direction, never more than the positions held.
  long long size = dir == 2 ? rsNx_ : dir == 1 ? rsNy_ : ns;
  size = std::min<long long>(size, static_cast<long long>(run.positions->size()));
  const long long n = run.n = r.count == UNSET ? size : r.count;
  if (r.slice != UNSET && (r.slice < 0 || r.slice >= ns)) return refused("Single-slice specification is out of range");
  if (r.start < 0) return refused("Bad start index: " + std::to_string(r.start));
  run.jacobianMode = r.jacobian != 0;
  run.warpMode = r.gradwarp != 0;
  if (n < (run.jacobianMode ? 1 : 2)) return refused("Too few points to rescale: " + std::to_string(n));
  const long long end = static_cast<long long>(r.start) + n;
  if (end > size) {
    static const char* const kAlong[] = {" points along slice direction", " points along phase direction",
                                         " points along frequency direction"};
    std::cerr << kRescale << "Request to rescale " << end << kAlong[dir] << std::endl;
    std::cerr << "\t\tonly " << size << " points possible" << std::endl;
    return false;
  }

  // The runs: outer and inner positions, and the data stride along the run.
  run.oneSlice = r.slice != UNSET;
  run.sliceStride = run.oneSlice ? 0 : rsStrides_[0];
  run.outerCount = dir == 0 ? rsNy_ : (run.oneSlice ? 1 : ns);
  run.innerCount = dir == 2 ? rsNy_ : rsNx_;
  run.runStride = dir == 2 ? rsStrides_[2] : dir == 1 ? rsStrides_[1] : rsStrides_[0];
  run.component = dir == 2 ? 0 : dir == 1 ? 1 : 2;
  return true;
}

std::vector<double> ReconSupport::rescaleOnDemand(const RescaleRun& run, int outer) const {
  const int genWhat = static_cast<int>(run.warpMode ? rescalecorr::kWarpedPosition : rescalecorr::kJacobian);
  const int fixedDim = run.dir == 0 ? 1 : 0;
  return genRescaleCorrections(fixedDim, outer, run.p, genWhat, static_cast<int>(run.dir));
}

bool ReconSupport::rescaleCorrectionsReady(const RescaleRun& run, std::vector<double>& onDemand) const {
  // Corrections: checked before the data is touched.
  if (!run.jacobianMode && !run.warpMode) return true;
  if (!noCorrTables_)
    return (rsDoWhat_ & rescalesetup::kGradwarp) != 0 &&
           static_cast<std::int64_t>(gwCorrTable_.size()) == gwCorrDims_[0] && run.p < rsNumPasses_;
  if (run.outerCount > 0) {
    onDemand = rescaleOnDemand(run, run.outerNumber(0));
    if (onDemand.empty()) return false;
  }
  // The on-demand corrections of the slice direction scan every slot.
  const int from = run.dir == 0 ? 0 : run.outerNumber(0);
  const int to = run.dir == 0 ? slicesPerPass_ : run.outerNumber(run.outerCount - 1) + 1;
  return rescaleGeometryGap(reqPass_ < 0 ? run.p : 0, from, to, false).empty();
}

void ReconSupport::rescaleAllRuns(const RescaleRun& run, std::vector<double>& onDemand) const {
  const std::size_t un = static_cast<std::size_t>(run.n);
  RescaleBuffers b;
  for (std::vector<double>* v : {&b.x, &b.ch1, &b.ch2, &b.target, &b.d2a, &b.d2b}) v->resize(un);
  b.runIndex.resize(un);
  const std::vector<double>& positions = *run.positions;
  const bool reversed = positions.front() > positions.back();
  b.lo = std::min(positions.front(), positions.back());
  b.hi = std::max(positions.front(), positions.back());
  for (std::size_t k = 0; k < un; ++k) {
    const std::size_t e = reversed ? un - 1 - k : k;
    b.runIndex[k] = e;
    b.x[k] = positions[static_cast<std::size_t>(run.r->start) + e];
  }

  const bool corrected = run.jacobianMode || run.warpMode;
  for (int o = 0; o < run.outerCount; ++o) {
    const int outer = run.outerNumber(o);
    if (corrected && noCorrTables_ && o > 0) onDemand = rescaleOnDemand(run, outer);
    for (int i = 0; i < run.innerCount; ++i) {
      RescalePlace at;
      if (run.dir == 2) {
        at.s = outer;
        at.y = i;
      }
      if (run.dir == 1) {
        at.s = outer;
        at.xcol = i;
      }
      if (run.dir == 0) {
        at.y = outer;
        at.xcol = i;
      }
      const long long dataSlice = run.oneSlice ? 0 : at.s;
      at.base = dataSlice * run.sliceStride + at.y * rsStrides_[1] + at.xcol * rsStrides_[2];
      if (run.jacobianMode)
        rescaleJacobianRun(run, at, onDemand, b.runIndex);
      else
        rescaleSplineRun(run, at, onDemand, b);
    }
  }
}

double ReconSupport::rescaleCorrection(const RescaleRun& run, const RescalePlace& at,
                                       const std::vector<double>& onDemand, std::size_t e) const {
  long long ps = at.s, py = at.y, px = at.xcol;
  const long long c = run.r->start + static_cast<long long>(e);
  if (run.dir == 2) px = c;
  if (run.dir == 1) py = c;
  if (run.dir == 0) ps = c;
  if (!noCorrTables_) {
    const long long i = run.p * gwCorrDims_[1] + ps * gwCorrDims_[2] + py * gwCorrDims_[3] + px * gwCorrDims_[4] +
                        (run.jacobianMode ? 3 : static_cast<long long>(run.component));
    return gwCorrTable_[static_cast<std::size_t>(i)];
  }
  const long long i = (run.dir == 0 ? ps : py) * rsNx_ + px;
  return onDemand[static_cast<std::size_t>(i)];
}

void ReconSupport::rescaleJacobianRun(const RescaleRun& run, const RescalePlace& at,
                                      const std::vector<double>& onDemand,
                                      const std::vector<std::size_t>& runIndex) const {
  const RescaleRequest& r = *run.r;
  for (const std::size_t e : runIndex) {
    const double J = rescaleCorrection(run, at, onDemand, e);
    const auto index = static_cast<std::size_t>(at.base + static_cast<long long>(e) * run.runStride);
    if (r.complexData != nullptr) {
      std::complex<float>& v = r.complexData[index];
      const float jf = static_cast<float>(J);
      const float re = v.real(), im = v.imag();
      v = {re * jf - im * 0.0f, re * 0.0f + im * jf};
    } else {
      float& v = r.floatData[index];
      v = static_cast<float>(v * J);
    }
  }
}

void ReconSupport::rescaleSplineRun(const RescaleRun& run, const RescalePlace& at,
                                    const std::vector<double>& onDemand, RescaleBuffers& b) const {
  const RescaleRequest& r = *run.r;
  const bool twoChannels = r.complexData != nullptr || r.imageType == 1;
  const long long start = r.start;
  const auto index = [&](std::size_t e) {
    return static_cast<std::size_t>(at.base + static_cast<long long>(e) * run.runStride);
  };
  const std::size_t un = b.runIndex.size();
  for (std::size_t k = 0; k < un; ++k) {
    const std::size_t e = b.runIndex[k];
    if (r.complexData != nullptr) {
      b.ch1[k] = r.complexData[index(e)].real();
      b.ch2[k] = r.complexData[index(e)].imag();
    } else if (r.imageType == 1) {
      const float v = r.floatData[index(e)];
      b.ch1[k] = std::cos(v);
      b.ch2[k] = std::sin(v);
    } else {
      b.ch1[k] = r.floatData[index(e)];
    }
    b.target[k] =
        run.warpMode ? rescaleCorrection(run, at, onDemand, e) : static_cast<double>(start + static_cast<long long>(k));
  }
  SPLINE(b.x, b.ch1, 1e30, 1e30, b.d2a);
  if (twoChannels) SPLINE(b.x, b.ch2, 1e30, 1e30, b.d2b);
  for (std::size_t k = 0; k < un; ++k) {
    double r1 = 0.0, r2 = 0.0;
    const double t = b.target[k];
    if (b.lo <= t && t <= b.hi) {
      SPLINT(b.x, b.ch1, b.d2a, t, r1);
      if (twoChannels) SPLINT(b.x, b.ch2, b.d2b, t, r2);
    }
    const std::size_t e = b.runIndex[k];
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
