// The receiver list of a reconstruction and the gradient-warp set-up: the
// coefficients of the gradient-field model, the pixel sizes and pixel-centre
// offsets of the image plane, and the slice spacing and per-pass slice
// direction.
#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <string_view>

#include "GEheader.h"
#include "ProcessConstants.h"
#include "ReconSupport.h"
#include "ReconValues.h"

namespace {

const char* const kRecListPrefix = "ReconSupport::genRecList: ";
const char* const kGwPrefix = "ReconSupport::gradwarpInit: ";

// One built-in coefficient set: its name and the six coefficients that are
// not 0 (X3, X5, Y3, Y5, Z3, Z5).
struct GwCoefSet {
  const char* name;
  std::array<double, 6> odd;
};

enum class GwSetId {
#define GW_SET(id, name, x3, x5, y3, y5, z3, z5) id,
#include "GwCoefSets.def"
#undef GW_SET
};

constexpr GwCoefSet kGwSets[] = {
#define GW_SET(id, name, x3, x5, y3, y5, z3, z5) {name, {x3, x5, y3, y5, z3, z5}},
#include "GwCoefSets.def"
#undef GW_SET
};

const GwCoefSet& gwSet(GwSetId id) { return kGwSets[static_cast<int>(id)]; }

// The fifteen coefficients in the order of gwCoefs: the key in the file and
// the start of the message for a coefficient the file does not give.
struct GwKey {
  const char* key;
  const char* missing;
};
constexpr std::array<GwKey, 15> kGwKeys = {{
    {"X1", "Can't find SCALEX1 in "},
    {"X2", "Can't find SCALEX2 in "},
    {"X3", "Can't find SCALEX3 in "},
    {"X4", "Can't find SCALEX4 in "},
    {"X5", "Can't find SCALEX5 in "},
    {"Y1", "Can't find SCALEY1 in "},
    {"Y2", "Can't find SCALEY2 in "},
    {"Y3", "Can't find SCALEY3 in "},
    {"Y4", "Can't find SCALEY4 in "},
    {"Y5", "Can't find SCALEY5 in "},
    {"Z1", "Can't find SCALEZ1 in "},
    {"Z2", "Can't find SCALEZ2 in "},
    {"Z3", "Can't find SCALEZ3 in "},
    {"Z4", "Can't find SCALEZ4 in "},
    {"Z5", "Can't find SCALEZ5 in "},
}};

bool beginsWith(const std::string& text, std::string_view entry) {
  return text.size() >= entry.size() && std::string_view(text).substr(0, entry.size()) == entry;
}

using Matrix3 = ReconSupport::Matrix3;
using Vec3 = std::array<double, 3>;

// R times p, each component summed in order.
Vec3 rotate(const Matrix3& R, const Vec3& p) {
  Vec3 v{};
  for (std::size_t i = 0; i < 3; ++i) {
    double s = 0.0;
    for (std::size_t j = 0; j < 3; ++j) s += R[i][j] * p[j];
    v[i] = s;
  }
  return v;
}

bool isMatrix3(const Matrix3& m) {
  if (m.size() != 3) return false;
  for (const auto& row : m)
    if (row.size() != 3) return false;
  return true;
}

}  // namespace

using reconval::atLeastOne;

// ---- receiver list ----------------------------------------------------------------------

std::vector<int> ReconSupport::genRecList(const std::vector<int>& requested) const {
  const int n = numReceivers_;
  std::vector<int> list;
  if (requested.empty()) {
    for (int i = 0; i < n; ++i) list.push_back(i);
    return list;
  }
  if (static_cast<long long>(requested.size()) > n) {
    std::cerr << kRecListPrefix << "Too many receivers (" << requested.size() << ") have been specified! (" << n
              << " possible)" << std::endl;
    return list;
  }
  for (const int r : requested) {
    // A negative number names no receiver either.
    if (r >= 0 && r < n)
      list.push_back(r);
    else
      std::cerr << kRecListPrefix << "Ignoring request to use receiver "
                << "number " << r << std::endl;
  }
  return list;
}

// ---- gradient-warp set-up ----------------------------------------------------------------

void ReconSupport::gradwarpInit(const std::string& coefFile) {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  gwXres_ = rdb.rhimsize();
  gwYres_ = gwXres_;
  if (noZeroPad_ != 0) {
    gwXres_ = static_cast<std::int16_t>(rawDimX());
    gwYres_ = static_cast<std::int16_t>(fullyres_ / (isDoubled() + 1));
  }
  gwChooseCoefs(coefFile);
  gwPixelGeometry();
  gwSliceSpacing();
}

void ReconSupport::gwChooseCoefs(const std::string& coefFile) {
  if (!coefFile.empty()) {
    gwCoefNote_ = "using coefficients from file " + coefFile;
    for (std::size_t i = 0; i < kGwKeys.size(); ++i) gwCoefs_[i] = GEheader::rdGwC(coefFile, kGwKeys[i].key);
    for (std::size_t i = 0; i < kGwKeys.size(); ++i) {
      if (gwCoefs_[i] != static_cast<double>(UNSET)) continue;
      std::cerr << kGwPrefix << kGwKeys[i].missing << coefFile << " , setting coefficient to zero" << std::endl;
      gwCoefs_[i] = 0.0;
    }
    return;
  }

  const std::string institution = rawHdr_.examData.institutionName();
  GwSetId id;
  // The institution names are the site table's first three rows.
  if (beginsWith(institution, siteTable[2]) || beginsWith(institution, siteTable[0]) ||
      beginsWith(institution, siteTable[1])) {
    id = GwSetId::CRM;
  } else if (rawVersion_ > 15) {
    // The station identifiers are rows 7 and 8.
    const std::string service = rawHdr_.examData.serviceId();
    id = beginsWith(service, siteTable[6]) || beginsWith(service, siteTable[7]) ? GwSetId::XRMW : GwSetId::XRMB;
  } else {
    const int coil = rawHdr_.rdbHdr.gradCoilType();
    id = coil == 0 ? GwSetId::BRM : (coil == 2 ? GwSetId::TwinZoom : GwSetId::TwinWholeBody);
  }
  const GwCoefSet& set = gwSet(id);
  gwCoefNote_ = std::string("using ") + set.name + " coefficients";
  gwCoefs_.fill(0.0);
  // X3, X5, Y3, Y5, Z3, Z5: entries 2 and 4 of each axis's five.
  for (std::size_t axis = 0; axis < 3; ++axis) {
    gwCoefs_[axis * 5 + 2] = set.odd[axis * 2];
    gwCoefs_[axis * 5 + 4] = set.odd[axis * 2 + 1];
  }
}

ReconSupport::Matrix3 ReconSupport::gwRotation(int entry) const {
  const auto found = rotTable_.find(entry);
  if (found != rotTable_.end() && isMatrix3(found->second)) return found->second;
  // Without a usable matrix the plane is taken as it lies.
  return Matrix3{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
}

std::array<double, 3> ReconSupport::gwPoint(int k, int entry) const {
  const std::vector<float> p = rawHdr_.acqTab.gwpt(k, entry);
  std::array<double, 3> v{};
  if (p.size() >= 3)
    for (std::size_t j = 0; j < 3; ++j) v[j] = p[j];
  return v;
}

void ReconSupport::gwPixelGeometry() {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const Matrix3 R0 = gwRotation(0);
  const Vec3 A = rotate(R0, gwPoint(0, 0));
  const Vec3 B = rotate(R0, gwPoint(1, 0));
  const Vec3 C = rotate(R0, gwPoint(2, 0));

  const double dx = B[0] - A[0];
  const double dy = C[1] - A[1];
  gwPixelX_ = dx / (atLeastOne(gwXres_) * 10.0);
  gwPixelY_ = dy / (atLeastOne(gwYres_) * 10.0);
  const float F = static_cast<float>(std::fabs(dy / 10.0));

  float X = 0.0f;
  float Y = 0.0f;
  if (noZeroPad_ != 0) {
    const double fs = rdb.freq_scale();
    const double ps = rdb.phase_scale();
    gwPixelX_ *= fs;
    gwPixelY_ *= ps;
    X = static_cast<float>(dx * (1.0 - fs) / 20.0);
    Y = static_cast<float>(dy * (1.0 - ps) / 20.0);
  }
  gwXcentre_ = static_cast<float>(X + 0.5 * gwPixelX_);
  gwYcentre_ = static_cast<float>(0.5 * gwPixelY_ + Y + keepDoubled_ * (Y + 0.5 * F));
}

void ReconSupport::gwSliceSpacing() {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const GEMRImgData& mr = rawHdr_.mrImgData;
  const double spacing = mr.scanSpacing();
  const double thickness = mr.sliceThickness();
  const double E = spacing < 0.0 ? std::fabs(spacing) / 10.0 : (thickness + spacing) / 10.0;

  const int npasses = rdb.npasses() > 0 ? rdb.npasses() : 0;
  passSliceDir_.assign(static_cast<std::size_t>(npasses), 1);
  if (is3D_ == 0) {
    gwSliceGap_ = thickness / 10.0;
    return;
  }

  for (int p = 0; p < npasses; ++p) {
    double s = 0.0;
    const int n = p < static_cast<int>(passSliceCount_.size()) ? passSliceCount_[static_cast<std::size_t>(p)] : 0;
    double zPrevious = 0.0;
    for (int k = 0; k < n; ++k) {
      const std::size_t slot = static_cast<std::size_t>(p) * static_cast<std::size_t>(slicesPerPass_) +
                               static_cast<std::size_t>(k);
      int e = slot < acqOrderEntry_.size() ? acqOrderEntry_[slot] : UNSET;
      if (!rotTable_.contains(e)) {
        std::cerr << kGwPrefix << "For pass " << p << ", can't find entry " << e
                  << " for rotation matrix. Will use 0" << std::endl;
        e = 0;
      }
      const double z = rotate(gwRotation(e), gwPoint(0, e))[2];
      if (k >= 1) s += (z - zPrevious) / ((n - 1) * 10.0);
      zPrevious = z;
    }
    passSliceDir_[static_cast<std::size_t>(p)] = s < 0.0 ? -1 : 1;
    const double d = std::fabs(s);
    if (d - E > 0.01) {
      std::cerr << kGwPrefix << "!!Warning: for pass " << p << ", the slice spacing of " << d << " does not match"
                << std::endl;
      std::cerr << "\t  the value of " << E << " determined from the "
                << "header variables..." << std::endl;
    }
  }
  gwSliceGap_ = E;

  for (int i = 1; i < npasses; ++i)
    if (passSliceDir_[static_cast<std::size_t>(i)] != passSliceDir_[0])
      std::cout << kGwPrefix << "Slice ordering direction has changed in "
                << "pass " << i << std::endl;
}
