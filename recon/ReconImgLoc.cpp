// Image locations: the display order of a location's corners and where its
// image lies in patient space.
#include <array>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <utility>

#include "ReconSupport.h"

namespace {

using Vec3 = std::array<double, 3>;

const char* const kCrnPrefix = "ReconSupport::crnOrientation: ";
const char* const kLocPrefix = "ReconSupport::genImgLoc: ";

// Source corners of the display corners for rotation code 0; the other
// codes start further along the same cycle.
constexpr std::array<int, 4> kCornerCycle{0, 2, 3, 1};

float asFloat(double v) { return static_cast<float>(v); }

}  // namespace

std::vector<int> ReconSupport::crnOrientation(const int& location) const {
  const std::vector<int> rt = rtVals(location);
  const int r = rt[0];
  int t = rt[1];
  if (t != 0 && t != 3) {
    std::cerr << kCrnPrefix << "!!Warning: transpose value of " << t << " is not implemented" << std::endl;
    t = 0;
  }
  const int start = (r >= 1 && r <= 3) ? r : 0;
  std::vector<int> order(4);
  for (std::size_t i = 0; i < 4; ++i) order[i] = kCornerCycle[(static_cast<std::size_t>(start) + i) % 4];
  // A transposed image shows two opposite corners of the cycle exchanged:
  // which pair follows the header's phase/frequency swap.
  if (t == 3) {
    if (rawHdr_.mrImgData.swapPhaseFrequency() != 0)
      std::swap(order[1], order[3]);
    else
      std::swap(order[0], order[2]);
  }
  return order;
}

ImgLocation ReconSupport::genImgLoc(const int& location) const {
  ImgLocation loc;
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  if (location < 0 || location >= static_cast<int>(rdb.rhnslices())) {
    std::cerr << kLocPrefix << "No such location " << location << " in acqtab!" << std::endl;
    return loc;
  }
  const auto found = rotTable_.find(location);
  // A matrix without three rows of three is no usable rotation either.
  bool wellFormed = found != rotTable_.end() && found->second.size() == 3;
  if (wellFormed)
    for (const auto& row : found->second) wellFormed = wellFormed && row.size() == 3;
  if (!wellFormed) {
    std::cerr << kLocPrefix << "Can't find entry " << location << " in rot. tbl" << std::endl;
    return loc;
  }
  const Matrix3& R = found->second;
  const IntMatrix& pm = patientMatrix_;

  // Corner points in patient coordinates; the fourth closes the rectangle.
  std::array<Vec3, 4> P{};
  for (int k = 0; k < 3; ++k) {
    const std::vector<float> p = rawHdr_.acqTab.gwpt(k, location);
    if (p.size() < 3) {
      // The entry cannot be read: no location can be told.
      std::cerr << kLocPrefix << "No such location " << location << " in acqtab!" << std::endl;
      return loc;
    }
    for (std::size_t j = 0; j < 3; ++j) P[static_cast<std::size_t>(k)][j] = p[j];
  }
  for (std::size_t j = 0; j < 3; ++j) P[3][j] = P[1][j] + P[2][j] - P[0][j];
  for (Vec3& p : P) p[2] += tableOffset_;

  // Logical corners, moved to the centres of the corner pixels.
  std::array<Vec3, 4> L{};
  for (std::size_t c = 0; c < 4; ++c)
    for (std::size_t i = 0; i < 3; ++i) {
      double s = 0.0;
      for (std::size_t j = 0; j < 3; ++j) s += R[i][j] * P[c][j];
      L[c][i] = s;
    }
  const double a = 10.0 * static_cast<double>(gwXcentre_);
  const double b = 10.0 * static_cast<double>(gwYcentre_);
  const std::array<std::array<double, 2>, 4> inward{{{a, b}, {-a, b}, {a, -b}, {-a, -b}}};
  for (std::size_t c = 0; c < 4; ++c) {
    L[c][0] += inward[c][0];
    L[c][1] += inward[c][1];
  }

  // Back to patient coordinates, each product in single precision.
  for (std::size_t c = 0; c < 4; ++c)
    for (std::size_t m = 0; m < 3; ++m) {
      double s = 0.0;
      for (std::size_t n = 0; n < 3; ++n) s += asFloat(L[c][n] * R[n][m]);
      P[c][m] = s;
    }

  loc.center = {asFloat((L[0][0] + L[1][0]) * 0.5), asFloat((L[0][1] + L[2][1]) * 0.5), asFloat(L[0][2])};

  // The corners of one slice lie at one logical slice position.
  const double z0 = roundDecimals(L[0][2], 1);
  for (std::size_t n = 1; n < 4; ++n) {
    const double zn = roundDecimals(L[n][2], 1);
    if (zn != z0)
      std::cerr << kLocPrefix << "Warning: for slice " << location << ", locations of corners 0 and " << n
                << " do not agree (" << z0 << " vs. " << zn << ")" << std::endl;
  }

  // Centre and normal in patient coordinates, in single precision.
  Vec3 T{};
  for (std::size_t u = 0; u < 3; ++u) {
    double s = 0.0;
    for (std::size_t v = 0; v < 3; ++v) s += R[v][u] * static_cast<double>(loc.center[v]);
    T[u] = s;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    float s = 0.0f;
    float nrm = 0.0f;
    for (std::size_t j = 0; j < 3; ++j) {
      s += asFloat(pm[i][j] * T[j]);
      nrm += asFloat(pm[i][j] * R[2][j]);
    }
    loc.center[i] = s;
    loc.normal[i] = nrm;
  }

  static const char* const kLetters[3][2] = {{"R", "L"}, {"A", "P"}, {"S", "I"}};
  for (std::size_t i = 0; i < 3; ++i) loc.rasLetters.emplace_back(kLetters[i][loc.center[i] >= 0.0f ? 0 : 1]);

  float largest = 0.0f;
  for (int k = 0; k < 3; ++k) {
    const float m = std::fabs(loc.normal[static_cast<std::size_t>(k)]);
    if (m > largest) {
      largest = m;
      loc.axis = k;
    }
  }
  loc.location = loc.center[static_cast<std::size_t>(loc.axis)];
  loc.axisLetter = loc.rasLetters[static_cast<std::size_t>(loc.axis)];
  loc.freqDir = freqDir(location);

  const std::vector<int> order = crnOrientation(location);
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec3& p = P[static_cast<std::size_t>(order[i])];
    for (std::size_t r = 0; r < 3; ++r) {
      double s = 0.0;
      for (std::size_t c = 0; c < 3; ++c) s += pm[r][c] * p[c];
      loc.corners[i][r] = asFloat(s);
    }
  }
  // Which acquisition edges the top-left display corner starts.
  static constexpr int kXKept[4] = {1, 0, 1, 0};
  static constexpr int kYKept[4] = {1, 1, 0, 0};
  loc.xKept = kXKept[order[0]];
  loc.yKept = kYKept[order[0]];
  return loc;
}
