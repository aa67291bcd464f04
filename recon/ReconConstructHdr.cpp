// The header of one reconstructed image: the prepared image header converted
// to the requested version, then overwritten field by field with what
// identifies and places this image, and written out as GE image header bytes
// or rendered as a DICOM file. Everything is done on a working copy.
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

#include "CheckedMath.h"
#include "GEftype.h"
#include "PackedUid.h"
#include "RdbBits.h"
#include "ReconSupport.h"
#include "ReconValues.h"

using reconval::atLeastOne;
using reconval::low16;
using reconval::low32;
using reconval::nulPadded;
using reconval::putSeriesUid;
using reconval::truncToInt;

namespace {

const char* const kPrefix = "ReconSupport::constructHdr: ";
constexpr double kPi = 3.141592653589793;

// Imaging-option bits of the MR image section.
constexpr std::int32_t kFastMultiPhase = 0x8000;
constexpr std::int32_t kEchoGroupsOverPasses = 0x4000000;


// trunc(scale x t x 1000) for a trigger time of t seconds; false when the
// product is no int.
bool triggerTimeOf(float scale, float seconds, int& out) {
  return truncToInt(static_cast<double>(scale) * static_cast<double>(seconds * 1000.0f), out);
}

}  // namespace

std::string ReconSupport::constructHdr(const ImgHdrSettings& S) const {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const bool cardiac = (rdb.acqFlags() & rdbbits::kCardiac) != 0;

  // Cardiac data always use pass 0.
  int pass = 0;
  if (!cardiac && S.pass >= 0 && S.pass < rdb.npasses()) pass = S.pass;

  int v = imgVersion_;
  if (S.headerType == HDR_5X) v = 1;
  if (S.headerType == HDR_LX) v = 3;

  const std::string converted = imgHdr_.retHdr(v);
  // A failed conversion is reported by the conversion; its text must never
  // be taken for a file name.
  if (converted == NOT_DEFINED) return NOT_DEFINED;
  GEImgHdrDcm work(converted);

  const int loc = acqtblLoc(pass, S.section);
  if (loc == UNSET) return NOT_DEFINED;
  const ImgLocation L = genImgLoc(loc);
  const int fd = freqDir(loc);
  work.mrImgData.freqDirection(low16(fd));

  hdrDoubledSize(work, fd);
  hdrSeriesRequest(work, S);
  hdrMatrix(work, fd);
  hdrWindowAndLocation(work, S, L);
  hdrReceiverAndEchoes(work, S);
  if (cardiac)
    hdrCardiacTiming(work, S);
  else
    hdrOtherTiming(work, S, pass);
  hdrStackTypeAndVelocity(work, S, pass);

  GEMRImgData& mr = work.mrImgData;
  if (S.headerType == HDR_DICOM) return work.retDicomHdr(rdb, rawHdr_.prescanHdr, S.colour);
  // The image's own UID is kept only in DICOM output.
  mr.imageUid(std::string(mr.imageUid().size(), '\0'));
  return work.retHdr(UNSET);
}

void ReconSupport::renumberSeries(GEImgHdrDcm& work, std::int16_t n) const {
  GESeriesData& series = work.seriesData;
  // The series number n in both sections, and its UID when one is held.
  series.seriesNumber(n);
  work.mrImgData.seriesNumber(n);
  const auto it = seriesUids_.find(n);
  if (it == seriesUids_.end()) {
    std::cerr << kPrefix << "A series UID for series number " << n << " does not exist!" << std::endl;
    return;
  }
  putSeriesUid(series, it->second);
}

void ReconSupport::hdrDoubledSize(GEImgHdrDcm& work, int fd) const {
  if (keepDoubled_ == 0) return;
  GEMRImgData& mr = work.mrImgData;
  const std::int32_t doubled = 2 * static_cast<std::int32_t>(rawHdr_.rdbHdr.rhimsize());
  if (fd == 2) work.imgCtrl.width(doubled);
  if (fd == 1) work.imgCtrl.height(doubled);
  mr.imatrix_Y(low16(2LL * mr.imatrix_Y()));
  mr.displayFov(2.0f * mr.displayFov());
}

void ReconSupport::hdrSeriesRequest(GEImgHdrDcm& work, const ImgHdrSettings& S) const {
  if (S.seriesMult != 0 || S.seriesOffset != 0)
    renumberSeries(work,
                   low16(static_cast<long long>(work.mrImgData.seriesNumber()) * S.seriesMult + low16(S.seriesOffset)));

  if (S.seriesDescEdit.empty()) return;
  GESeriesData& series = work.seriesData;
  const std::string whole = series.seriesDesc();
  const std::string base = beforeNul(whole);
  const std::string& e = S.seriesDescEdit;
  std::string desc;
  if (e[0] == '+')
    desc = base + e.substr(1);
  else if (e[0] == '-')
    desc = e.substr(1) + base;
  else
    desc = e;
  series.seriesDesc(nulPadded(desc, whole.size()));
}

void ReconSupport::hdrMatrix(GEImgHdrDcm& work, int fd) const {
  if (noZeroPad_ == 0) return;
  GEMRImgData& mr = work.mrImgData;
  GEImgCtrl& ctrl = work.imgCtrl;
  const double f = isDoubled() != 0 && keepDoubled_ == 0 ? 0.5 : 1.0;
  const int ny = static_cast<int>(std::trunc(phaseSize_ * f));
  mr.dim_X(static_cast<float>(freqSize_));
  mr.dim_Y(static_cast<float>(ny));
  mr.imatrix_X(low16(freqSize_));
  mr.imatrix_Y(low16(ny));
  mr.pixelSpacingX(static_cast<float>(gwPixelX_ * 10.0));
  mr.pixelSpacingY(static_cast<float>(std::fabs(gwPixelY_) * 10.0));
  if (fd == 2) {
    ctrl.height(freqSize_);
    ctrl.width(ny);
  } else if (fd == 1) {
    ctrl.height(ny);
    ctrl.width(freqSize_);
  }
}

void ReconSupport::hdrWindowAndLocation(GEImgHdrDcm& work, const ImgHdrSettings& S, const ImgLocation& L) const {
  GEMRImgData& mr = work.mrImgData;
  GEImgCtrl& ctrl = work.imgCtrl;
  // The level is half the window, not the middle of the range.
  const long long window = static_cast<long long>(S.maxValue) - S.minValue;
  ctrl.defaultWindow(low32(window));
  ctrl.defaultLevel(low32(window / 2));
  work.histData.minPixel(low16(S.minValue));
  work.histData.maxPixel(low16(S.maxValue));

  mr.imageNumber(low16(S.imageNumber));
  mr.imageUid(newPackedUid());

  mr.rasLetter(L.axisLetter);
  mr.sliceLocation(L.location);
  mr.centerR(L.center[0]);
  mr.centerA(L.center[1]);
  mr.centerS(L.center[2]);
  mr.normalR(L.normal[0]);
  mr.normalA(L.normal[1]);
  mr.normalS(L.normal[2]);
  mr.topLeftR(L.corners[0][0]);
  mr.topLeftA(L.corners[0][1]);
  mr.topLeftS(L.corners[0][2]);
  mr.topRightR(L.corners[1][0]);
  mr.topRightA(L.corners[1][1]);
  mr.topRightS(L.corners[1][2]);
  mr.bottomRightR(L.corners[2][0]);
  mr.bottomRightA(L.corners[2][1]);
  mr.bottomRightS(L.corners[2][2]);
}

void ReconSupport::hdrReceiverAndEchoes(GEImgHdrDcm& work, const ImgHdrSettings& S) const {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  GEMRImgData& mr = work.mrImgData;
  if (S.receiverNumber != UNSET) {
    const std::string whole = mr.receiveCoilName();
    const std::string name = cleanHdrStr(whole) + "_r" + std::to_string(S.receiverNumber);
    mr.receiveCoilName(nulPadded(name, whole.size()));
  }

  const long long te1 = rdb.echoTime(), te2 = rdb.echoTime2();
  if (S.echoIndex > 0) {
    mr.echoTime(low32(mr.echoTime() + (te2 - te1) * S.echoIndex));
    mr.echoNumber(low16(static_cast<long long>(S.echoIndex) + 1));
    mr.fractionalEcho(std::int16_t{0});
  }

  if (S.echoCombined != 0) {
    mr.numberOfEchoes(std::int16_t{-1});
    mr.echoNumber(std::int16_t{1});
    if (S.echoIndex == 0) mr.echoTime(low32(te1));
    if (S.echoIndex == 1) mr.echoTime(low32(te2));
    if (S.echoIndex == -1) mr.echoTime(low32(static_cast<long long>(std::trunc((te1 + te2) * 0.5))));
    const std::int32_t images = low32(static_cast<long long>(rdb.rhnslices()) - 2LL * rdb.kissoffSlices());
    work.seriesData.numImages(images);
    work.seriesData.lastImageNum(images);
  }
}

void ReconSupport::hdrCardiacTiming(GEImgHdrDcm& work, const ImgHdrSettings& S) const {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  GEMRImgData& mr = work.mrImgData;
  const int section = S.section;
  mr.cphase(rdb.cheart());
  const int k = S.cardiacPhase == UNSET ? 0 : S.cardiacPhase;
  mr.cardiacPhaseNumber(low16(static_cast<long long>(k) + 1));
  const float seconds = section >= 0 && static_cast<std::size_t>(section) < S.sectionTrigTimes.size()
                            ? S.sectionTrigTimes[static_cast<std::size_t>(section)]
                            : phaseTime(k);
  int t = 0;
  if (triggerTimeOf(rdb.trigTimeScale(), seconds, t)) mr.triggerTime(t);
  if (respPhases() > 1) {
    // A respiratory phase not given is the first.
    const long long r = S.respPhase == UNSET ? 0 : S.respPhase;
    renumberSeries(work, low16(static_cast<long long>(mr.seriesNumber()) * respUidMult_ + r));
  }
  if (optionBit1() != 0 && is3D_ != 0) {
    int step = 0;
    switch (S.collapseType) {
      case 3: step = 1; break;
      case 4: step = 2; break;
      case 5: step = 3; break;
      case 7: step = 4; break;
      default: break;
    }
    renumberSeries(work, low16(static_cast<long long>(mr.seriesNumber()) * rxUidMult_ + step));
  }
}

void ReconSupport::hdrOtherTiming(GEImgHdrDcm& work, const ImgHdrSettings& S, int pass) const {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  GEMRImgData& mr = work.mrImgData;
  const std::int32_t options = mr.imagingOptions();
  if (mr.cphase() > 1 && S.cardiacPhase != UNSET) {
    mr.cardiacPhaseNumber(low16(static_cast<long long>(S.cardiacPhase) + 1));
    int t = 0;
    if (triggerTimeOf(rdb.trigTimeScale(), phaseTime(S.cardiacPhase), t)) mr.triggerTime(t);
  } else if ((options & kEchoGroupsOverPasses) != 0) {
    hdrEchoGroupTiming(work, S, pass);
  } else if ((options & kFastMultiPhase) != 0) {
    mr.temporalPosition(low16(pass / atLeastOne(rawHdr_.mrImgData.numSlabs()) + 1));
    long long ms = 0;
    if (acqTimeMs(pass, S.section, ms)) mr.triggerTime(low32(ms));
  }
}

void ReconSupport::hdrEchoGroupTiming(GEImgHdrDcm& work, const ImgHdrSettings& S, int pass) const {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  GEMRImgData& mr = work.mrImgData;
  const long long te1 = rdb.echoTime(), te2 = rdb.echoTime2();
  int E = 1, B = 1;
  if (!truncToInt(mr.user15(), E) || E < 1) E = 1;
  if (!truncToInt(rdb.rdbField284(), B) || B < 1) B = 1;
  // The count is written as it is; as a divisor it is at least 1.
  const long long groupEchoes = rdb.nechoes() / E;
  mr.numberOfEchoes(low16(groupEchoes));
  const long long ne = atLeastOne(groupEchoes);
  const long long en = mr.echoNumber();
  mr.echoNumber(low16((en - 1) % ne + 1));
  const long long g = (en - 1) / ne;
  mr.echoTime(low32(te1 + (te2 - te1) * (mr.echoNumber() - 1)));
  const long long idx = ((pass / B) * static_cast<long long>(E) + g) * B + pass % B;
  const std::int16_t ctl = rdb.rdbField329();
  if (ctl == UNSET || ctl == 0) {
    const long long tr = mr.repetitionTime() / 1000;
    const long long sh = mr.numEpiShots();
    const long long res = mr.temporalResolution();
    const long long s = sip(pass, S.section);
    const long long count = atLeastOne(perPass(passSliceCount_, pass));
    mr.triggerTime(low32(mr.triggerTime() + (res + tr * sh) * idx + (tr * sh * s) / count));
  }
}

void ReconSupport::hdrStackTypeAndVelocity(GEImgHdrDcm& work, const ImgHdrSettings& S, int pass) const {
  const GEMRImgData& rawMr = rawHdr_.mrImgData;
  GEMRImgData& mr = work.mrImgData;
  if (rawVersion_ > 9 && rawMr.numStacks() > 1 && is3D_ != 0) {
    mr.stackId(low16(rawMr.stackId() - pass % rawMr.numStacks()));
    mr.inStackPosition(low16(static_cast<long long>(S.section) + 1));
  }

  // A size of 0 or below has no logarithm: no raw data type for it.
  if (S.rawDataSize != UNSET && S.rawDataSize > 0)
    mr.rawDataType(low16(static_cast<long long>(std::trunc(std::log(S.rawDataSize) / std::log(2.0) + 0.5))));
  if (S.collapseType != UNSET) mr.collapseType(S.collapseType);

  if (optionBit1() != 0 && mr.velocityEncoding() == 0) {
    int venc = 0;
    if (truncToInt(mr.velocityEncodeScale() * kPi, venc)) mr.velocityEncoding(low16(venc));
  }
}

int ReconSupport::sliceAcqTime(const int& pass, const int& section) const {
  long long ms = 0;
  acqTimeMs(pass, section, ms);
  return static_cast<int>(ms);
}

bool ReconSupport::acqTimeMs(int pass, int section, long long& out) const {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const GEMRImgData& m = rawHdr_.mrImgData;
  const long long n = rdb.npasses();
  const long long p = pass < 0 || pass > n - 1 ? 0 : pass;
  const float dur = m.acquisitionDuration();
  const long long d = m.passDelay() < 0 ? 0 : m.passDelay();
  const bool mfast = m.internalPulseSequenceName().find("mfast") != std::string::npos;
  const long long k = mfast ? n : n - 1;
  float g = dur - static_cast<float>(k * d);

  // Counts from a malformed header divide as 1 when below 1; a time that is
  // no int is not given. The sums of int-sized terms fit in 64 bits; a
  // product by the pass that does not fit is far beyond the int range.
  int mi = 0;
  long long ms = 0;
  if (is3D_ != 0) {
    if (!mfast) g -= 120000.0f;
    if (!truncToInt(g / static_cast<float>(atLeastOne(n)), mi)) return false;
    if (!checked::mul(p, mi + d, ms)) return false;
  } else {
    const long long h = rdb.rhnslices();
    int seq = 1;
    if (h > 1) seq = oslNum(0, 1) == oslNum(0, 0) + 1 ? 1 : 0;
    if (!truncToInt(g / static_cast<float>(atLeastOne(h)), mi)) return false;
    const long long s = sip(static_cast<int>(p), section);
    const long long tt = seq == 1 ? static_cast<long long>(m.fastPhases()) : m.locationsInAcquisition();
    long long perPass = 0;
    if (!checked::mul(p, tt * mi + d, perPass) || !checked::add(s * mi, perPass, ms)) return false;
  }
  ms /= 1000;
  if (ms < std::numeric_limits<int>::min() || ms > std::numeric_limits<int>::max()) return false;
  out = ms;
  return true;
}
