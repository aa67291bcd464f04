// Positions for a caller from the object's geometry: a section's first
// corner in its rotated frame, the patient position of a pixel position
// (optionally moved by the gradient warp), a vector turned by location 0's
// rotation, the voxel size and a location's orientation integers; and the
// phase-direction scale of the row positions.
#include <iostream>

#include "ReconSupport.h"

namespace {
const char* const kFPScrn = "ReconSupport::genFPScrn: ";
const char* const kXYZloc = "ReconSupport::genXYZloc: ";
const char* const kRotVec = "ReconSupport::rotVec: ";
}  // namespace

bool ReconSupport::sectionFrame(const char* prefix, const int& section, const int& pass, const Matrix3*& R,
                                const std::vector<float>*& corner) const {
  const int entry = acqtblLoc(pass, section);
  if (entry == UNSET) return false;
  const auto it = rotTable_.find(entry);
  if (it == rotTable_.end()) {
    std::cerr << prefix << "Can't find entry " << entry << " in the rotation matrix table" << std::endl;
    return false;
  }
  if (entry < 0 || entry >= static_cast<int>(cornerList_.size()) ||
      cornerList_[static_cast<std::size_t>(entry)].size() < 3) {
    std::cerr << prefix << "Can't find entry " << entry << " in the corner list" << std::endl;
    return false;
  }
  R = &it->second;
  corner = &cornerList_[static_cast<std::size_t>(entry)];
  return true;
}

std::vector<double> ReconSupport::genFPScrn(const int& section, const int& pass) const {
  std::vector<double> r(3, 0.0);
  const Matrix3* rotation = nullptr;
  const std::vector<float>* corner = nullptr;
  if (!sectionFrame(kFPScrn, section, pass, rotation, corner)) return r;
  const Matrix3& R = *rotation;
  const std::vector<float>& c = *corner;
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) r[i] += R[i][j] * c[j] / 10.0;
  r[0] += gwXcentre_;
  r[1] += gwYcentre_;
  return r;
}

std::vector<double> ReconSupport::genXYZloc(const int& section, const float& row, const float& column, const int& pass,
                                            const int& warp, const int& inPlane) const {
  std::vector<double> p(3, 0.0);
  const Matrix3* rotation = nullptr;
  const std::vector<float>* corner = nullptr;
  if (!sectionFrame(kXYZloc, section, pass, rotation, corner)) return p;
  const Matrix3& R = *rotation;
  const std::vector<float>& c = *corner;
  for (std::size_t i = 0; i < 3; ++i)
    p[i] = c[i] / 10.0 + (gwPixelX_ * column + gwXcentre_) * R[0][i] + (gwPixelY_ * row + gwYcentre_) * R[1][i];
  if (warp == 0) return p;

  std::vector<double> d(3, 0.0);
  gradwarpShift(d, p[0], p[1], p[2]);
  if (inPlane != 0) {
    // Drop the component along the location's normal.
    std::vector<double> t(3, 0.0);
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) t[i] += R[i][j] * d[j];
    t[2] = 0.0;
    for (std::size_t i = 0; i < 3; ++i) d[i] = R[0][i] * t[0] + R[1][i] * t[1] + R[2][i] * t[2];
  }
  for (std::size_t i = 0; i < 3; ++i) p[i] += static_cast<double>(warp) * d[i];
  return p;
}

std::vector<double> ReconSupport::rotVec(const std::vector<double>& v) const {
  std::vector<double> r(3, 0.0);
  const auto it = rotTable_.find(0);
  if (it == rotTable_.end()) {
    std::cerr << kRotVec << "Can't find entry 0 in the rotation matrix table" << std::endl;
    return r;
  }
  if (v.size() < 3) {
    std::cerr << kRotVec << "The vector holds " << v.size() << " values, 3 are needed" << std::endl;
    return r;
  }
  const Matrix3& R0 = it->second;
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) r[i] += v[j] * R0[i][j];
  return r;
}

void ReconSupport::genImgOrient(const int& location, int& freqDir, int& xKept, int& yKept) const {
  const ImgLocation loc = genImgLoc(location);
  freqDir = loc.freqDir;
  xKept = loc.xKept;
  yKept = loc.yKept;
}

void ReconSupport::setPhaseScale(const float& scale) {
  const double m = 0.5 * gwYres_ * (keepDoubled_ + 1);
  for (std::size_t i = 0; i < rsYCoords_.size(); ++i)
    rsYCoords_[i] = static_cast<double>(scale) * static_cast<double>(i) + m * (1.0 - static_cast<double>(scale));
  rawHdr_.rdbHdr.phase_scale(scale);
  if (scale == 1.0f)
    scaleFlags_ &= ~scaleflags::kPhaseScale;
  else if (scaleFlags2_ != 0)
    scaleFlags_ |= scaleflags::kPhaseScale;
}
