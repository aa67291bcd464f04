// Set-up stages 5 and 6: the reconstructed pulse-sequence name, the series
// numbers and their identifiers, the series description; the table offset
// and the decision to transform 3-D data in the slice direction.
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>

#include "AssignFailures.h"
#include "PackedUid.h"
#include "ProcessConstants.h"
#include "RdbBits.h"
#include "ReconSupport.h"
#include "ReconValues.h"

using reconval::nulPadded;
using reconval::putSeriesUid;

// ---- stage 5 ---------------------------------------------------------------------------

int ReconSupport::seriesIdentifiers() {
  markPulseSequenceName();
  applySeriesNumber();
  addSeriesKeys();
  editSeriesDescription();
  return 0;
}

void ReconSupport::ensureSeriesUid(std::int16_t key) {
  if (seriesUids_.find(key) == seriesUids_.end()) seriesUids_[key] = newPackedUid();
}

void ReconSupport::markPulseSequenceName() {
  GEMRImgData& m = rawHdr_.mrImgData;
  const std::string whole = m.pulseSequenceName();
  std::string name = beforeNul(whole) + std::string(OR_SUFFIX) + "v" + params_.reconVersion;
  m.pulseSequenceName(nulPadded(name, whole.size()));
}

void ReconSupport::applySeriesNumber() {
  GEMRImgData& m = rawHdr_.mrImgData;
  GESeriesData& s = rawHdr_.seriesData;
  const std::int16_t s0 = m.seriesNumber();
  const int r = params_.seriesNumber;
  if (r == UNSET) {
    ensureSeriesUid(s0);
    putSeriesUid(s, seriesUids_[s0]);
  } else if (r >= 1) {
    const auto n = static_cast<std::int16_t>(params_.seriesIsOffset != 0 ? r + s0 : r);
    s.seriesNumber(n);
    m.seriesNumber(n);
    ensureSeriesUid(n);
    putSeriesUid(s, seriesUids_[n]);
  }
}

void ReconSupport::addSeriesKeys() {
  const std::int16_t S = rawHdr_.mrImgData.seriesNumber();
  if (seriesUids_.find(S) == seriesUids_.end()) seriesUids_[S] = rawHdr_.seriesData.seriesUid();
  ensureSeriesUid(1);

  const int phases = respPhases();
  if (phases > 1) {
    respUidMult_ = phases > 9 ? 100 : 10;
    for (int i = 0; i < phases; ++i) ensureSeriesUid(static_cast<std::int16_t>(S * respUidMult_ + i));
  }
  if (optionBit1() != 0 && is3D_ != 0)
    for (int j = 0; j < 5; ++j) ensureSeriesUid(static_cast<std::int16_t>(rxUidMult_ * S + j));
  for (const UidRule& rule : uidRules_)
    ensureSeriesUid(static_cast<std::int16_t>(S * rule.multiplier + rule.offset));
}

void ReconSupport::editSeriesDescription() {
  const std::string& t = params_.seriesDescEdit;
  if (t.empty()) return;
  GESeriesData& s = rawHdr_.seriesData;
  const std::string whole = s.seriesDesc();
  const std::string d = beforeNul(whole);
  std::string edited;
  if (t[0] == '+')
    edited = d + ": " + t.substr(1);
  else if (t[0] == '-')
    edited = t.substr(1) + ": " + d;
  else
    edited = t;
  // A shorter description must not keep the old one's tail.
  s.seriesDesc(nulPadded(edited, whole.size()));
}

// ---- stage 6 ---------------------------------------------------------------------------

int ReconSupport::tableOffsetAndZft() {
  deriveTableOffset();
  decideZft();
  return 0;
}

void ReconSupport::deriveTableOffset() {
  const GEMRImgData& m = rawHdr_.mrImgData;
  const float tl[3] = {m.topLeftR(), m.topLeftA(), m.topLeftS()};
  float c[3] = {0.0f, 0.0f, 0.0f};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t k = 0; k < 3; ++k) c[i] += static_cast<float>(patientMatrix_[k][i]) * tl[k];

  const int K = rawHdr_.rdbHdr.kissoffSlices();
  const auto unusable = [this] {
    std::cerr << ASSIGN_PREFIX << "Cannot calculate a table offset for these data" << std::endl;
    tableOffset_ = 0.0f;
  };
  // The chosen entry must lie inside the table and be readable.
  if (K < 0 || K >= static_cast<int>(rawHdr_.rdbHdr.rhnslices())) return unusable();
  std::vector<float> pts[3];
  for (int k = 0; k < 3; ++k) {
    pts[k] = rawHdr_.acqTab.gwpt(k, K);
    if (pts[k].size() < 3) return unusable();
  }
  const std::vector<int> order = crnOrientation(K);
  float g[3];
  for (std::size_t j = 0; j < 3; ++j)
    g[j] = order[0] == 3 ? pts[1][j] + pts[2][j] - pts[0][j] : pts[order[0]][j];

  tableOffset_ = c[2] - g[2];
  const double rc0 = roundDecimals(c[0], 1), rg0 = roundDecimals(g[0], 1);
  const double rc1 = roundDecimals(c[1], 1), rg1 = roundDecimals(g[1], 1);
  if (std::fabs(rc0 - rg0) > 1.0 && std::fabs(rc1 - rg1) > 1.0) {
    std::cerr << ASSIGN_PREFIX << "Cannot calculate a table offset for these data" << std::endl
              << "img_c_xyz[0] = " << rc0 << ", should be equal to img_g_xyz[0] = " << rg0 << std::endl
              << "img_c_xyz[1] = " << rc1 << ", should be equal to img_g_xyz[1] = " << rg1 << std::endl;
    tableOffset_ = 0.0f;
  }
}

void ReconSupport::decideZft() {
  doZft_ = 0;
  if (is3D_ != 0) {
    const GERdbHdr& rdb = rawHdr_.rdbHdr;
    const std::string internal = rawHdr_.mrImgData.internalPulseSequenceName();
    const std::string name = rawHdr_.mrImgData.pulseSequenceName();
    const bool user2 = user2Flag() != 0;
    const auto has = [](const std::string& s, const char* part) { return s.find(part) != std::string::npos; };
    if ((rdb.reconCtrl() & 0x4000) != 0) {
      doZft_ = 1;
    } else if ((rdb.acqFlags() & rdbbits::kCardiac) != 0 && user2) {
      doZft_ = 1;
    } else if (has(internal, "mfast") && user2) {
      doZft_ = 1;
      if ((rdb.optionFlags() & (0x80000 | 0x100000)) != 0) {
        doZft_ = 0;
        std::cerr << ASSIGN_PREFIX << "No Z-ft will be done: opproject appears"
                  << " to have been set !!" << std::endl;
      }
    } else if (has(internal, "mm4dflow") && user2) {
      doZft_ = 1;
    } else if (has(name, "metal") && user2) {
      doZft_ = 1;
      std::cout << ASSIGN_PREFIX << "doing FT in Z for metal3d..." << std::endl;
    } else if (has(name, "semac") && user2) {
      doZft_ = 1;
      std::cout << ASSIGN_PREFIX << "doing FT in Z for semac..." << std::endl;
    }
    if (params_.doZft == 1) doZft_ = 1;
    if (params_.doZft == 0) doZft_ = 0;
  }
}
