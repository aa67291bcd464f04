// Set-up stage 7: the fractional k-space kind, frequency and phase
// zero-padding and trimming, the filter windows, the per-pass Z values, the
// Fermi filter, the rational scale factor, the gradient-warp set-up and the
// list of corner points.
#include <cmath>
#include <iostream>
#include <sstream>

#include "AssignFailures.h"
#include "EndProcess.h"
#include "ReconSupport.h"
#include "ReconValues.h"

// A divisor or square-root argument below 1 counts as 1 (malformed headers).
using reconval::atLeastOne;

int ReconSupport::paddingFiltersScaling() {
  GERdbHdr& rdb = rawHdr_.rdbHdr;
  const int dimX = rawDimX();

  const int flags = rdb.acqFlags();
  fractKMode_ = (flags & 0x800) != 0 ? 1 : ((flags & (0x10 | 0x2000)) != 0 ? 2 : 0);

  freqSize_ = rdb.rhimsize();
  areaFactor_ = 1.0f;
  if (noZeroPad_ != 0) {
    freqSize_ = dimX;
    const float ratio = static_cast<float>(dimX) / static_cast<float>(atLeastOne(static_cast<int>(rdb.rhimsize())));
    areaFactor_ = ratio * ratio;
  }
  frequencyPadding(dimX);

  if (fractKMode_ == 1) {
    rdb.nwin(static_cast<float>(freqFull_ / 2 - fnpad_));
    rdb.ntran(rdb.ntran() * static_cast<float>(dimX) * (1.0f / 256.0f));
    if (rdb.nwin() == 0.0f) {
      std::cout << ASSIGN_PREFIX << "nwin adjustment yielded zero!"
                << " setting to 1" << std::endl;
      rdb.nwin(1.0f);
    }
    if (rdb.ntran() == 0.0f) {
      std::cout << ASSIGN_PREFIX << "ntran adjustment yielded zero!"
                << " setting to 1" << std::endl;
      rdb.ntran(1.0f);
    }
  }

  phasePadding();

  if (fractKMode_ == 2) {
    rdb.nwin(static_cast<float>(rdb.rhhnover()));
    if (rdb.ntran() == 0.0f) rdb.ntran(static_cast<float>(fullyres_) * (1.0f / 256.0f));
  }

  const int npasses = static_cast<int>(passSliceCount_.size());
  for (int i = 0; i < npasses; ++i) {
    const int count = passSliceCount(i);
    if (doZft_ != 0) {
      const int z = numfracZ();
      passZEncodes_.push_back(z);
      passSlices_.push_back(count);
      passZOffset_.push_back((count - z) / 2);
    } else {
      passZEncodes_.push_back(count);
      passSlices_.push_back(count);
      passZOffset_.push_back(0);
    }
  }

  fermiFilter(dimX);
  rationalScale();

  fractKFilter_ = (fractKMode_ != 0 && optionBit1() == 0 && rdb.nwin() != 0.0f && isGridded() == 0) ? 1 : 0;

  if (!optNoGradwarp(params_.optionMask)) gradwarpSetUp();

  cornerList_.clear();
  const int nslices = static_cast<int>(rdb.rhnslices());
  for (int m = 0; m < nslices; ++m) cornerList_.push_back(rawHdr_.acqTab.corner0(m));

  for (int i = 0; i < npasses; ++i) passSlicesPushed_.push_back(passSliceCount(i));
  return 0;
}

void ReconSupport::frequencyPadding(int dimX) {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  if (isGridded() != 0) {
    freqFull_ = static_cast<int>(gridOversampling() * freqSize_);
    if (freqFull_ % 2 != 0) freqFull_ += 1;
    fnpad_ = 0;
    return;
  }
  int g = rdb.frameSize();
  if (hasNavigator_ != 0) g = imgPoints_;
  // Versions without the field read it as -1: only a positive value is on.
  if (rdb.altFrameSizeOn() > 0) g = rdb.altFrameSize();

  freqFull_ = freqSize_;
  fppad_ = (freqSize_ - dimX) / 2;
  frameStart_ = 0;
  frameEnd_ = g;
  fnpad_ = fppad_ + dimX - g;
  if (hasNavigator_ != 0) {
    freqTrim_ = 1;
    frameStart_ = static_cast<int>(rdb.frameSize()) - imgPoints_;
    frameEnd_ = rdb.frameSize();
  }
  if (fppad_ < 0) {
    freqTrim_ = 1;
    frameEnd_ += fppad_;
    fppad_ = 0;
  }
  if (fnpad_ < 0) {
    freqTrim_ = 1;
    frameStart_ -= fnpad_;
    fnpad_ = 0;
  }

  if (optQuiet(params_.optionMask) || dimX % 2 != 0) return;
  if (fppad_ + fnpad_ + g == freqFull_) return;
  std::ostringstream figures;
  figures << "raw_fr_ = " << freqFull_ << '\n'
          << "fppad = " << fppad_ << '\n'
          << "fnpad = " << fnpad_ << '\n'
          << "frame size = " << g << '\n'
          << "starting/ending frame pt = " << frameStart_ << ", " << frameEnd_ << '\n';
  endProcess(assignFailureLine(AssignFailure::ZeroPaddingMismatch), figures.str());
}

void ReconSupport::phasePadding() {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  fullyres_ = calcFullyres();
  phaseSize_ = (1 + isDoubled()) * rdb.rhimsize();
  if (noZeroPad_ != 0) phaseSize_ = fullyres_;
  if (isGridded() != 0) {
    phaseFull_ = static_cast<int>(rdb.rhimsize() * gridOversampling());
    if (phaseFull_ % 2 != 0) phaseFull_ += 1;
    ppad_ = 0;
    return;
  }
  const int views = numViews();
  phaseFull_ = phaseSize_;
  ppad_ = (phaseSize_ - fullyres_) / 2;
  const int rest = phaseSize_ - ppad_ - views;
  phaseStart_ = 0;
  phaseEnd_ = views;
  if (ppad_ < 0) {
    phaseTrim_ = 1;
    phaseStart_ = -ppad_;
    ppad_ = 0;
  }
  if (rest < 0) {
    phaseTrim_ = 1;
    phaseEnd_ = views + rest;
  }
}

void ReconSupport::fermiFilter(int dimX) {
  GERdbHdr& rdb = rawHdr_.rdbHdr;
  if (isGridded() != 0) {
    if (rdb.fermiRadius() > static_cast<float>(dimX)) rdb.fermiRadius(static_cast<float>(dimX));
  } else if (inPlaneScale_ <= 1.0f) {
    rdb.fermiRadius(rdb.fermiRadius() * inPlaneScale_);
  }
  if (rdb.fermiRadius() == 0.0f) std::cerr << ASSIGN_PREFIX << "!!Warning, fermi radius is zero!!" << std::endl;
  if (rdb.fermiEcc() == 0.0f) std::cerr << ASSIGN_PREFIX << "!!Warning, fermi eccentricity is zero!!" << std::endl;
}

void ReconSupport::rationalScale() {
  GERdbHdr& rdb = rawHdr_.rdbHdr;
  GEMRImgData& m = rawHdr_.mrImgData;
  const float q = inPlaneScale_ * 128.0f / static_cast<float>(atLeastOne(freqFull_));
  const float p = q * q;
  const float base = rawVersion_ > 9 ? rawHdr_.prescanHdr.scaleBase() : rdb.scaleBase();
  if (m.numExcitations() == 0.0f) m.numExcitations(1.0f);
  if (rdb.phase_scale() == 0.0f) rdb.phase_scale(1.0f);

  float r = (base * p * areaFactor_) / (rdb.phase_scale() * rdb.freq_scale() * -64.0f);
  // Fast multi-phase data acquired up to the threshold are not divided by
  // their number of excitations.
  if (isMfastPsd(m.internalPulseSequenceName()) == 0 || rawHdr_.examData.examDateTime() > 1346692653)
    r = r / m.numExcitations();
  r = r * std::sqrt(static_cast<float>(atLeastOne(numReceivers_)));
  if (rdb.extraScale() > 1.0f) r = r * rdb.extraScale();
  if (doZft_ != 0) {
    if (rdb.zftScale() > 0.0f)
      r = r / rdb.zftScale();
    else
      r = r / std::sqrt(atLeastOne(static_cast<float>(slicesPerPass_) / static_cast<float>(zipFactor_)));
  }
  if (r == 0.0f) {
    std::cerr << ASSIGN_PREFIX << "rational scaling ended up as 0!" << std::endl;
    r = 50.0f;
  }
  ratScale_ = r * params_.scaleFactor;
}

// The gradient-warp set-up with the parameters' coefficient file (empty for
// the built-in coefficients).
void ReconSupport::gradwarpSetUp() { gradwarpInit(params_.gwCoefFile); }
