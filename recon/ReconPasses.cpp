// Set-up stages 2 and 4: the 3-D acquisition-table reset, passes, slabs,
// slices, overlap, kiss-off and baseline counts (2); the per-pass slice
// tables, rotation tables and Maxwell-term coefficients (4).
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>

#include "AssignFailures.h"
#include "OneTimeNotes.h"
#include "RdbBits.h"
#include "ReconSupport.h"
#include "ReconValues.h"

using reconval::atLeastOne;

namespace {

using namespace rdbbits;

// v brought into the int range.
int clampToInt(long long v) {
  constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

// The Maxwell-term coefficients of the rdb header: row r, column c.
using CoefGetter = float (GERdbHdr::*)() const;
constexpr CoefGetter kMaxwellCoefs[3][7] = {
    {&GERdbHdr::mbCoef00, &GERdbHdr::mbCoef01, &GERdbHdr::mbCoef02, &GERdbHdr::mbCoef03, &GERdbHdr::mbCoef04,
     &GERdbHdr::mbCoef05, &GERdbHdr::mbCoef06},
    {&GERdbHdr::mbCoef10, &GERdbHdr::mbCoef11, &GERdbHdr::mbCoef12, &GERdbHdr::mbCoef13, &GERdbHdr::mbCoef14,
     &GERdbHdr::mbCoef15, &GERdbHdr::mbCoef16},
    {&GERdbHdr::mbCoef20, &GERdbHdr::mbCoef21, &GERdbHdr::mbCoef22, &GERdbHdr::mbCoef23, &GERdbHdr::mbCoef24,
     &GERdbHdr::mbCoef25, &GERdbHdr::mbCoef26},
};

ReconSupport::Matrix3 toRows(const GEDataAcqTab::Matrix& m) {
  ReconSupport::Matrix3 rows;
  for (const auto& r : m) rows.emplace_back(r.begin(), r.end());
  return rows;
}

}  // namespace

// ---- stage 2 ------------------------------------------------------------------------------

int ReconSupport::passesAndSlabs() {
  GERdbHdr& rdb = rawHdr_.rdbHdr;
  GEMRImgData& mr = rawHdr_.mrImgData;

  resetAcqtabFor3D();

  // A pass count below 1 is no count at all.
  if (rdb.npasses() < 1) {
    std::cerr << ASSIGN_PREFIX << "!!Warning, npasses is zero, setting to 1" << std::endl;
    rdb.npasses(std::int16_t{1});
  }
  // A pass beyond the last, or a negative one, asks for none.
  const int pass = params_.pass;
  reqPass_ = pass >= 0 && pass <= rdb.npasses() - 1 ? static_cast<std::int16_t>(pass) : std::int16_t{UNSET};

  if (rdb.rhnslices() == 0) return assignFailure(AssignFailure::NoSlices);
  if (mr.numSlabs() == 0) mr.numSlabs(1);

  unfoldPasses();

  const int npasses = atLeastOne<int>(rdb.npasses());
  const int slices = rdb.rhnslices();
  slicesPerPass_ = slices / npasses + (slices % npasses != 0 ? 1 : 0);

  // A malformed interpolation factor below 1 divides as 1.
  const int zip = atLeastOne<int>(rdb.zipFactor());
  if (mr.scanSpacing() < 0.0f)
    mr.locationsInAcquisition(static_cast<std::int16_t>((slices - 2 * rdb.kissoffSlices()) / zip));

  if (is3D_ == 0) rdb.kissoffSlices(std::int16_t{0});
  if (params_.noOverlap != 0) rdb.rhovl(std::int16_t{0});
  if (params_.noKissoff != 0) rdb.kissoffSlices(std::int16_t{0});
  const std::int16_t kissoff = rdb.kissoffSlices();
  if (rdb.rhovl() > 0 && kissoff > rdb.rhovl()) {
    std::cerr << ASSIGN_PREFIX << "!!Warning, there are more kiss-off slices than "
              << "overlap slices!!" << std::endl;
    std::cerr << ASSIGN_PREFIX << "Resetting rhovl to " << kissoff << std::endl;
    rdb.rhovl(kissoff);
  }

  settleBaselineView();
  return 0;
}

void ReconSupport::resetAcqtabFor3D() {
  if (is3D_ == 0) return;
  GERdbHdr& rdb = rawHdr_.rdbHdr;
  const bool repeat = params_.zipMultiplier != UNSET && params_.zipMultiplier > 0;
  const float acqRepeat = rdb.acqRepeat();
  const bool fastMultiPhase =
      isMfastPsd(rawHdr_.mrImgData.internalPulseSequenceName()) != 0 && acqRepeat > 1.0f && rdb.zipFactor() == 1;
  if (!repeat && !fastMultiPhase) return;

  // Counts beyond the int range stay beyond any table: the reset refuses them.
  long long factor = 1;
  if (fastMultiPhase)
    factor = std::isfinite(acqRepeat) && acqRepeat < 2147483648.0f ? static_cast<long long>(acqRepeat)
                                                                    : std::numeric_limits<int>::max();
  if (repeat) factor = clampToInt(factor * params_.zipMultiplier);
  const int locations = clampToInt(factor * rdb.rhnslices());
  const int zip = clampToInt(factor * rdb.zipFactor());
  if (rawHdr_.resetAcqtab(locations, zip) != 0) assignFailure(AssignFailure::AcqtabResetFailed);
}

// Data whose several passes were stored as one pass: the header is rewritten
// as the passes it holds and marked as unfolded.
void ReconSupport::unfoldPasses() {
  GERdbHdr& rdb = rawHdr_.rdbHdr;
  GEMRImgData& mr = rawHdr_.mrImgData;
  const std::int16_t multiPasses = rdb.multiPasses();
  if ((rdb.acqFlags() & kCardiac) != 0 || multiPasses <= 1 || rdb.npasses() != 1) return;

  OneTimeNotes& notes = oneTimeNotes();
  if (notes.multiPassNote) {
    std::cout << "This Pfile appears to contain multiple passes..." << std::endl;
    notes.multiPassNote = false;
  }
  const std::int32_t slabs = mr.numSlabs();
  if (slabs != 0 && multiPasses % slabs != 0)
    std::cerr << "!Warning: Number of passes is not divisible by the "
              << "number of slabs" << std::endl;
  const int s = slabs > 0 ? slabs : 1;
  rdb.npasses(multiPasses);
  rdb.rhnslices(static_cast<std::uint16_t>(multiPasses * (rdb.rhnslices() / s)));
  mr.locationsInAcquisition(static_cast<std::int16_t>(mr.locationsInAcquisition() / s));
  rdb.rdbFlags(static_cast<std::int16_t>(rdb.rdbFlags() | kSinglePhaseInfo));
}

void ReconSupport::settleBaselineView() {
  GERdbHdr& rdb = rawHdr_.rdbHdr;
  if (rdb.baselineViews() != 0) return;
  if ((rdb.rhdacqctrl() & kRawData) == 0) {
    rdb.baselineViews(std::int16_t{1});
    return;
  }
  // Raw data of cardiac acquisitions keep no baseline view.
  if ((rdb.acqFlags() & kCardiac) != 0) return;
  rdb.baselineViews(std::int16_t{1});
  int& counter = oneTimeNotes().baselineCounter;
  if (counter == 0) return;
  if (++counter == 3) {
    std::cerr << "Warning: Setting a baseline view despite RHDC_RAWDATA being "
              << "set in rhdacqctrl" << std::endl;
    counter = 0;
  }
}

// ---- stage 4 ------------------------------------------------------------------------------

int ReconSupport::sliceTables() {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const GEDataAcqTab& tab = rawHdr_.acqTab;
  const int npasses = atLeastOne<int>(rdb.npasses());
  const int spp = slicesPerPass_;
  const std::size_t slots = static_cast<std::size_t>(npasses) * static_cast<std::size_t>(spp);
  sliceEntry_.assign(slots, 0);
  acqOrderSlice_.assign(slots, 0);
  acqOrderEntry_.assign(slots, 0);
  passSliceCount_.assign(static_cast<std::size_t>(npasses), 0);
  numSlabs_ = rawHdr_.mrImgData.numSlabs() > 1 ? rawHdr_.mrImgData.numSlabs() : 1;

  // Entries met per pass, those without a slot included (for the warning);
  // passSliceCount_ counts the entries that found one.
  std::vector<long long> met(static_cast<std::size_t>(npasses), 0);
  const bool folded = (rdb.rdbFlags() & kSinglePhaseInfo) != 0;
  const long long foldedEntries = static_cast<long long>(spp) * numSlabs_;
  const unsigned locations = spp < 1 ? 0u : rdb.rhnslices();
  for (unsigned m = 0; m < locations; ++m) {
    const long long pass = folded ? m / spp : tab.passNum(static_cast<int>(m));
    const int entry = folded ? static_cast<int>(m % foldedEntries) : static_cast<int>(m);
    const int s = tab.sliceInPass(entry);
    // An entry outside the passes, or outside its pass's slices, has no slot.
    if (pass < 0 || pass >= npasses || s < 1 || s > spp) continue;
    const auto p = static_cast<std::size_t>(pass);
    ++met[p];
    const int k = passSliceCount_[p];
    if (k >= spp) continue;
    const std::size_t row = p * static_cast<std::size_t>(spp);
    sliceEntry_[row + static_cast<std::size_t>(s - 1)] = static_cast<std::int16_t>(entry);
    acqOrderSlice_[row + static_cast<std::size_t>(k)] = static_cast<std::int16_t>(s - 1);
    acqOrderEntry_[row + static_cast<std::size_t>(k)] = static_cast<std::int16_t>(entry);
    passSliceCount_[p] = k + 1;
  }
  for (std::size_t i = 0; i < met.size(); ++i)
    if (met[i] > spp)
      std::cerr << ASSIGN_PREFIX << "!!Warning: At pass " << i << ", counted " << met[i]
                << " slices, max should be " << spp << std::endl;

  fillRotationTables();

  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 7; ++c) maxwellCoefs_[r][c] = static_cast<double>((rdb.*kMaxwellCoefs[r][c])());
  return 0;
}

// The rotation of every location a pass uses, and with option bit 1 the same
// permuted by the patient orientation; a location's first matrix stays.
void ReconSupport::fillRotationTables() {
  const GEDataAcqTab& tab = rawHdr_.acqTab;
  const bool permuted = optionBit1() != 0;
  GEDataAcqTab::AxisMatrix orientation{};
  for (std::size_t j = 0; j < 3; ++j)
    for (std::size_t c = 0; c < 3; ++c) orientation[j][c] = patientMatrix_[j][c];
  for (std::size_t p = 0; p < passSliceCount_.size(); ++p) {
    for (int n = 0; n < passSliceCount_[p]; ++n) {
      const int loc = acqtblLoc(static_cast<int>(p), n);
      if (loc == UNSET) continue;
      if (!rotTable_.contains(loc)) rotTable_[loc] = toRows(tab.rotMatrix(loc));
      if (permuted && !rxRotTable_.contains(loc)) rxRotTable_[loc] = toRows(tab.permRotMatrix(orientation, loc));
    }
  }
}
