// Derived values, header flag tests and accessors of ReconSupport.
#include <cmath>
#include <iostream>
#include <limits>

#include "CheckedMath.h"
#include "RdbBits.h"
#include "ReconSupport.h"
#include "ReconValues.h"

namespace {

using reconval::atLeastOne;
using reconval::truncToInt;

int bit(int word, int n) { return (word >> n) & 1; }
int bits(int word, int first, int last) { return (word >> first) & ((1 << (last - first + 1)) - 1); }

}  // namespace

// ---- setters ----------------------------------------------------------------------------

void ReconSupport::scaleFlags(const int& flags) {
  scaleFlags_ = flags;
  scaleFlags2_ = 0;
}

void ReconSupport::rcvWeight(const int& i, const float& w) {
  if (i >= 0 && i < static_cast<int>(rcvWeights_.size())) rcvWeights_[static_cast<std::size_t>(i)] = w;
}

// ---- per-pass getters ---------------------------------------------------------------------

int ReconSupport::passZEncodes(const int& pass) const { return perPass(passZEncodes_, passOf(pass)); }
int ReconSupport::passSlices(const int& pass) const { return perPass(passSlices_, passOf(pass)); }
int ReconSupport::passZOffset(const int& pass) const { return perPass(passZOffset_, passOf(pass)); }
int ReconSupport::passSliceCount(const int& pass) const { return perPass(passSliceCount_, passOf(pass)); }

int ReconSupport::rawZEncodes(const int& pass) const {
  if (is3D_ == 0) return passZEncodes(pass);
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const std::int64_t a = doZft_ != 0 && zipFactor_ > 1 ? zipFactor_ : 1;
  // In 64 bits: the product of header fields can exceed 32.
  long long e = 2;
  using wide = long long;
  for (const wide f :
       {wide{rdb.nechoes()}, wide{rdb.acqViews()}, wide{rdb.frameSize()}, wide{rdb.pointSize()}, wide{a}})
    if (!checked::mul(e, f, e)) return passZEncodes(pass);
  if (e <= 0) return passZEncodes(pass);
  const std::int64_t r = rcvPassBytes_ / e;
  if (r * e == rcvPassBytes_ && r <= std::numeric_limits<int>::max() && r >= std::numeric_limits<int>::min())
    return static_cast<int>(r);
  return passZEncodes(pass);
}

std::vector<int> ReconSupport::centreIndex(const int& pass) const {
  return {freqFull_ / 2 - fnpad_, phaseFull_ / 2 - ppad_, passSlices(pass) / 2 - passZOffset(pass)};
}

// ---- other accessors --------------------------------------------------------------------

float ReconSupport::rcvWeight(const int& i) const {
  if (i < 0 || i >= numReceivers_ || i >= static_cast<int>(rcvWeights_.size())) return 0.0f;
  return rcvWeights_[static_cast<std::size_t>(i)];
}

int ReconSupport::rawHdrSize() const { return rawHdr_.size(); }

int ReconSupport::rawDimX() const {
  int x = UNSET;
  truncToInt(rawHdr_.mrImgData.dim_X(), x);
  return x;
}

int ReconSupport::baselineViews() const { return rawHdr_.rdbHdr.baselineViews(); }

int ReconSupport::numViews() const { return kacqDim1_ != UNSET ? kacqDim1_ : rawHdr_.rdbHdr.acqViews() - 1; }

int ReconSupport::isMfastPsd(const std::string& name) {
  return name.find("mfast") != std::string::npos || name.find("mm4dflow") != std::string::npos ? 1 : 0;
}

std::string ReconSupport::readLine(std::istream& in) {
  char buf[200];
  in.getline(buf, sizeof buf);
  const std::streamsize n = in.gcount();
  if (n <= 0) return std::string(1, '\0');
  // The end of line counts among the characters taken but is not returned;
  // a line cut by the limit or by the end of the stream keeps them all.
  const bool endOfLineTaken = !in.fail() && !in.eof();
  return std::string(buf, static_cast<std::size_t>(endOfLineTaken ? n - 1 : n));
}

// ---- header flag tests ------------------------------------------------------------------

int ReconSupport::optionBit1() const { return bit(rawHdr_.rdbHdr.optionFlags(), 1); }
int ReconSupport::optionBit7() const { return bit(rawHdr_.rdbHdr.optionFlags(), 7); }
int ReconSupport::isDoubled() const { return bit(rawHdr_.rdbHdr.acqFlags(), 8); }
int ReconSupport::acqIs3D() const { return bit(rawHdr_.rdbHdr.acqFlags(), 6); }
int ReconSupport::acqIs3DOrBit0() const {
  const int f = rawHdr_.rdbHdr.acqFlags();
  return bit(f, 6) != 0 ? 1 : bit(f, 0);
}
int ReconSupport::rdbBit0Clear() const { return bit(rawHdr_.rdbHdr.rdbFlags(), 0) == 0 ? 1 : 0; }
int ReconSupport::isGridded() const {
  const int w = rawHdr_.rdbHdr.gridCtrl();
  return w == UNSET ? 0 : bit(w, 0);
}
double ReconSupport::gridOversampling() const { return bit(rawHdr_.rdbHdr.gridCtrl(), 2) != 0 ? 2.0 : 1.0; }
int ReconSupport::gridCtrlBit3() const { return bit(rawHdr_.rdbHdr.gridCtrl(), 3); }
int ReconSupport::gridCtrlBit4() const { return bit(rawHdr_.rdbHdr.gridCtrl(), 4); }
int ReconSupport::gridCtrlBits6to8() const { return bits(rawHdr_.rdbHdr.gridCtrl(), 6, 8); }
int ReconSupport::gridCtrlBits9to13() const { return bits(rawHdr_.rdbHdr.gridCtrl(), 9, 13); }
int ReconSupport::packedCode0() const { return bits(rawHdr_.rdbHdr.rdbField282(), 0, 2); }
int ReconSupport::packedCode1() const { return bits(rawHdr_.rdbHdr.rdbField282(), 3, 10); }
int ReconSupport::packedCode2() const { return bits(rawHdr_.rdbHdr.rdbField282(), 11, 18); }
int ReconSupport::user2Flag() const {
  int w = 0;
  return truncToInt(rawHdr_.rdbHdr.rhuser2(), w) ? bit(w, 0) : 0;
}

// ---- derived values ---------------------------------------------------------------------

int ReconSupport::calcFullyres() const {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const int v = kacqDim1_ != UNSET ? kacqDim1_ + 1 : rdb.acqViews();
  const int flags = rdb.acqFlags();
  const int hnover = rdb.rhhnover();
  if ((flags & 0x10) != 0) return 2 * (v - hnover) - 2;
  if ((flags & 0x2000) != 0) {
    if (hnover != 0)
      std::cerr << "ReconSupport::calcFullyres: "
                << "rhhnover is not zero, and should be!" << std::endl;
    return (4 * (v - hnover) - 4) / 3;
  }
  return v - 1;
}

int ReconSupport::numfracZ() const {
  const std::string name = rawHdr_.mrImgData.internalPulseSequenceName();
  int r = 0;
  if (isMfastPsd(name) != 0 && user2Flag() == 1 && truncToInt(rawHdr_.rdbHdr.rhuser2(), r)) {
    r >>= 1;
    if (r != 0) return r;
  }
  // A malformed interpolation factor below 1 divides as 1.
  const int zip = rawHdr_.rdbHdr.zipFactor();
  r = passSliceCount(UNSET) / atLeastOne(zip);
  if (r < 1)
    std::cerr << "ReconSupport::numfracZ: "
              << "The number of Z-encodes " << r << " is bad. Update rhuser2" << std::endl;
  return r;
}

int ReconSupport::phaseFovFactor() const {
  const float f = static_cast<float>((isDoubled() + 1) * phaseFovRatio_) / rawHdr_.rdbHdr.phase_scale();
  int r = UNSET;
  truncToInt(f + 0.5, r);
  return r;
}

std::vector<int> ReconSupport::scaledPhaseRange() const {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const int a = keepDoubled_ != 0 ? 0 : isDoubled();
  const int b = phaseSize_ / (a + 1);
  const float scale = rdb.phase_scale();
  const double x = (1.0f - scale) * static_cast<double>(rdb.rhimsize() * 0.5) * (keepDoubled_ + 1);
  int first = UNSET, last = UNSET;
  if (truncToInt(x, first) && x != std::trunc(x)) first += 1;
  truncToInt(static_cast<float>(b - 1) * scale + x, last);
  return {first, last};
}

float ReconSupport::phaseTime(const int& index) const { return phaseTime(index, cardWinStart_, cardWinEnd_); }

float ReconSupport::phaseTime(const int& index, const float& start, const float& end) const {
  int n = rawHdr_.rdbHdr.cheart();
  if (n <= 1) {
    n = rawHdr_.mrImgData.cphase();
    if (n <= 1) return 0.0f;
  }
  if (start == 0.0f && end == 1.0f) return static_cast<float>((end - start) * (index + 0.5) / n) + start;
  return start + (end - start) * static_cast<float>(index) / static_cast<float>(n - 1);
}

int ReconSupport::respPhases() const {
  if ((rawHdr_.rdbHdr.acqFlags() & rdbbits::kCardiac) == 0) return UNSET;
  const std::int32_t examTime = rawHdr_.examData.examDateTime();
  int r = 0;
  if (optionBit1() != 0) {
    if (examTime < 1082060368) return 1;
    if (!truncToInt(rawHdr_.mrImgData.user4(), r)) r = 0;
  } else {
    if (examTime < 1061899901) return 1;
    if (!truncToInt(rawHdr_.mrImgData.user6(), r)) r = 0;
  }
  if (r >= 1) return r;
  std::cerr << "!Warning! Respiratory phases was " << r << ", setting to 1" << std::endl;
  return 1;
}

int ReconSupport::freqDir(const int& location) const {
  const std::vector<int> rt = rtVals(location);
  const int r = rt[0], t = rt[1];
  const bool even = r == 0 || r == 2;
  return (t == 3 && even) || (t != 3 && !even) ? 1 : 2;
}

int ReconSupport::acqAxis(const unsigned& axis, const int& entry) const {
  if (axis > 2) return UNSET;
  GEDataAcqTab::AxisMatrix pm{};
  for (std::size_t j = 0; j < 3; ++j)
    for (std::size_t c = 0; c < 3; ++c) pm[j][c] = patientMatrix_[j][c];
  const GEDataAcqTab::AxisMatrix m = rawHdr_.acqTab.axisPerm(pm, entry);
  for (int k = 0; k < 3; ++k)
    if (m[axis][static_cast<std::size_t>(k)] != 0) return k;
  return UNSET;
}

double ReconSupport::roundDecimals(const double& value, const int& places) {
  double power = 1.0;
  // Integer powers of ten; beyond 400 places the power is infinite or 0 anyway.
  const long long n = places < 0 ? -static_cast<long long>(places) : places;
  for (long long i = 0; i < n && i < 400; ++i) power *= 10.0;
  const double p = places >= 0 ? power : 1.0 / power;
  return std::floor(value * p + 0.5) / p;
}
