// Set-up stage 3: frequency and phase scales, the field-of-view ratio,
// receivers and their noise weights, the gridding warning, the number of
// cardiac phases and the patient-orientation matrix.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <iterator>

#include "AssignFailures.h"
#include "RdbBits.h"
#include "ReconSupport.h"
#include "ReconValues.h"

using reconval::atLeastOne;

namespace {

using namespace rdbbits;

using IntRows = std::array<std::array<int, 3>, 3>;

constexpr IntRows kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Patient entry: 1 head first, 2 feet first.
constexpr IntRows kEntry[] = {
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
};

// Patient position, by the base-2 logarithm of its code: 1 supine, 2 prone,
// 4 decubitus left, 8 decubitus right.
constexpr IntRows kPosition[] = {
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
    {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
    {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
};

// The matrix of a position code; an unknown code orients nothing.
const IntRows& positionMatrix(std::int32_t code) {
  for (std::size_t k = 0; k < std::size(kPosition); ++k)
    if (code == (1 << k)) return kPosition[k];
  return kIdentity;
}

const IntRows& entryMatrix(std::int32_t code) {
  return code >= 1 && code <= static_cast<std::int32_t>(std::size(kEntry)) ? kEntry[code - 1] : kIdentity;
}

}  // namespace

int ReconSupport::scalesAndOrientation() {
  GERdbHdr& rdb = rawHdr_.rdbHdr;
  settleScales();

  weighReceivers();
  // A receiver count below 1 divides as 1.
  rcvPassBytes_ = rdb.passBytes() / atLeastOne(numReceivers_);

  if (isGridded() != 0 && (rdb.acqFlags() & kFractionalK) != 0)
    std::cerr << ASSIGN_PREFIX << "!Warning! Gridding and fractional k-space are "
              << "both specified" << std::endl;

  if ((rdb.acqFlags() & kCardiac) != 0) {
    const float phases = optionBit1() != 0 ? rdb.cardPhasesAlt() : rdb.cardPhases();
    // A count that is no whole number in the int range is not written.
    if (std::isfinite(phases) && std::fabs(phases) < 2147483648.0f)
      rdb.cheart(static_cast<std::int16_t>(static_cast<int>(phases)));
    if (rawHdr_.mrImgData.cphase() > 1)
      std::cout << ASSIGN_PREFIX << "!!Warning: both rec.cheart() and mrimg.cphase() "
                << "are > 1!!" << std::endl;
  }

  orientPatient();
  return 0;
}

void ReconSupport::settleScales() {
  GERdbHdr& rdb = rawHdr_.rdbHdr;
  if (rdb.phase_scale() == 0.0f) {
    std::cerr << ASSIGN_PREFIX << "setting phase_scale = 1" << std::endl;
    rdb.phase_scale(1.0f);
  }
  if (rdb.freq_scale() == 0.0f) {
    std::cerr << ASSIGN_PREFIX << "setting freq_scale = 1" << std::endl;
    rdb.freq_scale(1.0f);
  }
  const bool doubled = isDoubled() != 0;
  keepDoubled_ = doubled && params_.keepDoubled != 0 ? 1 : 0;
  // Without the doubled size the scale moves to the frequency direction.
  if (!doubled && rdb.phase_scale() > 1.0f) {
    rdb.freq_scale(1.0f / rdb.phase_scale());
    rdb.phase_scale(1.0f);
  }
  if (rdb.phase_scale() > 1.0f) rdb.phase_scale(rdb.phase_scale() * 0.5f);

  const float freqScale = rdb.freq_scale();
  phaseScale_ = rdb.phase_scale();
  scaleFlags_ = (freqScale != 1.0f ? 1 : 0) | (phaseScale_ != 1.0f ? 2 : 0);

  const GEMRImgData& mr = rawHdr_.mrImgData;
  const float displayFov = mr.displayFov(), dfov = mr.dfov();
  if (displayFov != dfov && displayFov != 0.0f && freqScale == 1.0f) phaseFovRatio_ = displayFov / dfov;
}

// Each receiver's noise value v (other than 0 and 1) becomes its share
// (1 / v^2) / sum of all such shares.
void ReconSupport::weighReceivers() {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const std::vector<std::int16_t> range = rdb.rcvRange();
  numReceivers_ = range.size() >= 2 ? range[1] - range[0] + 1 : 0;
  rcvWeights_ = rawVersion_ > 9 ? rawHdr_.prescanHdr.rcvNoiseStd() : rdb.rcvNoiseStd();

  // Only the held values take part.
  const std::size_t n = numReceivers_ < 0 ? 0 : std::min(static_cast<std::size_t>(numReceivers_), rcvWeights_.size());
  auto weighed = [](float v) { return v != 0.0f && v != 1.0f; };
  int count = 0;
  long double sum = 0.0L;
  for (std::size_t i = 0; i < n; ++i) {
    const long double v = rcvWeights_[i];
    if (!weighed(rcvWeights_[i])) continue;
    ++count;
    sum += 1.0L / (v * v);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const long double v = rcvWeights_[i];
    if (weighed(rcvWeights_[i])) rcvWeights_[i] = static_cast<float>(1.0L / (v * v) / sum);
  }
  if (numReceivers_ > 1 && count != numReceivers_)
    std::cerr << ASSIGN_PREFIX << "!!Warning: receiver numbers do not agree: " << count << " vs. " << numReceivers_
              << std::endl;
}

// The patient-orientation matrix P x E, added to what the matrix holds.
void ReconSupport::orientPatient() {
  const GESeriesData& series = rawHdr_.seriesData;
  const IntRows& P = positionMatrix(series.patientPosition());
  const IntRows& E = entryMatrix(series.patientEntry());
  for (std::size_t j = 0; j < 3; ++j)
    for (std::size_t c = 0; c < 3; ++c)
      for (std::size_t l = 0; l < 3; ++l) patientMatrix_[j][c] += P[j][l] * E[l][c];
}
