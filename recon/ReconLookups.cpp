// Acquisition-table look-ups: pass and section to location and back, the
// table-order slice numbers, output slice numbers, rotation and transpose.
#include <iostream>
#include <string>

#include "EndProcess.h"
#include "RdbBits.h"
#include "ReconSupport.h"
#include "ReconValues.h"

using reconval::atLeastOne;

namespace {
const char* const kAcqtblLoc = "ReconSupport::acqtblLoc: ";
const char* const kSip = "ReconSupport::sip: ";
const char* const kOslNum = "ReconSupport::oslNum: ";
const char* const kRtVals = "ReconSupport::rtVals: ";

// Slot `index` of a per-pass table, sign-extended; UNSET outside the table.
int slotOf(const std::vector<std::int16_t>& table, long long index) {
  if (index < 0 || index >= static_cast<long long>(table.size())) return UNSET;
  return table[static_cast<std::size_t>(index)];
}
}  // namespace

int ReconSupport::passOf(const int& pass) const {
  // Every pass outside 0 to npasses - 1, UNSET and other negatives alike,
  // reads as pass 0.
  const int npasses = rawHdr_.rdbHdr.npasses();
  return pass < 0 || pass > npasses - 1 ? 0 : pass;
}

int ReconSupport::perPass(const std::vector<int>& v, int pass) {
  return pass >= 0 && pass < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(pass)] : 0;
}

int ReconSupport::acqtblLoc(const int& pass, const int& section) const {
  const int b = passOf(pass);
  const int slot = slotOf(sliceEntry_, static_cast<long long>(section) + static_cast<long long>(b) * slicesPerPass_);
  if (section < 0 || section >= perPass(passSliceCount_, b) || slot == UNSET) {
    std::cerr << kAcqtblLoc << "No such section location in the acqtab array!" << std::endl;
    return UNSET;
  }
  return slot;
}

int ReconSupport::sip(const int& pass, const int& k) const {
  const int b = passOf(pass);
  const int slot = slotOf(acqOrderSlice_, static_cast<long long>(k) + static_cast<long long>(b) * slicesPerPass_);
  if (k < 0 || k >= perPass(passSliceCount_, b) || slot == UNSET) {
    std::cerr << kSip << "No such location in the acqtab array!" << std::endl;
    return UNSET;
  }
  return slot;
}

std::vector<int> ReconSupport::acqtblLoc(const int& location) const {
  std::vector<int> result{UNSET, UNSET};
  const int spp = slicesPerPass_;
  // Only the slots a pass fills take part: a spare slot (0) names no section.
  bool found = false;
  for (std::size_t p = 0; p < passSliceCount_.size(); ++p) {
    const long long count = passSliceCount_[p];
    for (long long k = 0; k < count && k < spp; ++k) {
      if (slotOf(sliceEntry_, static_cast<long long>(p) * spp + k) == location) {
        result = {static_cast<int>(p), static_cast<int>(k)};
        found = true;
      }
    }
  }
  if (found) return result;
  if ((rawHdr_.rdbHdr.rdbFlags() & rdbbits::kSinglePhaseInfo) != 0) {
    if (is3D_ == 0) std::cerr << kAcqtblLoc << "RDB_SINGLE_PHASE_INFO is set for 2D!" << std::endl;
    const int divisor = atLeastOne(spp);
    result = {location / divisor, location % divisor};
    if (result[0] <= rawHdr_.rdbHdr.npasses() - 1) return result;
    endProcess(std::string(kAcqtblLoc) + "Location " + std::to_string(location) + " wants a pass number of " +
               std::to_string(result[0]) + " that doesn't exist!");
  }
  endProcess(std::string(kAcqtblLoc) + "Can't find data for this output slice number!");
}

int ReconSupport::oslNum(const int& pass, const int& slice) const {
  const int b = passOf(pass);
  const int count = perPass(passSliceCount_, b);
  const int e = slotOf(sliceEntry_, static_cast<long long>(b) * slicesPerPass_ + slice);
  if (slice < 0 || slice >= count || e == UNSET) {
    std::cerr << kOslNum << "No such section location in the acqtab array!"
              << " (sl = " << slice << ", pass = " << b << ", slperpa = " << count << ")" << std::endl;
    return UNSET;
  }
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const int k = rdb.kissoffSlices();
  if ((rdb.rdbFlags() & rdbbits::kSinglePhaseInfo) == 0) {
    int r = e - k * (2 * b + 1);
    // A version without the overlap field has no overlap slices.
    const int rhovl = GERdbHdr::rhovlLoc(rdb.getVersion()).offset == UNSET ? 0 : rdb.rhovl();
    if (rhovl != 0) r -= rhovl * b;
    return r;
  }
  const int g = atLeastOne(numSlabs_);
  int r = e - k * (2 * (b % g) + 1);
  for (int i = 0; i < g * (b / g); ++i) r += perPass(passSliceCount_, i) - 2 * k;
  return r;
}

std::vector<int> ReconSupport::rtVals(const int& location) const {
  std::vector<int> result{0, 0};
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  if (rawVersion_ == 0 || rawVersion_ == 2 || rawVersion_ == 4 || rawVersion_ == 5) {
    result = {rdb.rotation(), rdb.transpose()};
  } else if (location >= 0 && location < static_cast<int>(rdb.rhnslices())) {
    result = {rawHdr_.acqTab.rtVal0(location), rawHdr_.acqTab.rtVal1(location)};
  } else {
    std::cerr << kRtVals << "No such location " << location << " in acqtab!" << std::endl;
  }
  return result;
}
