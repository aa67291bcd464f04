// Test access to the members of a ReconSupport that have no getter; the
// look-up tests also set the per-pass tables directly, in shapes no header
// gives.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ReconSupport.h"

class ReconSupportTestAccess {
 public:
  static void setTables(ReconSupport& r, int slicesPerPass, const std::vector<int>& passSliceCount,
                        const std::vector<std::int16_t>& sliceEntry,
                        const std::vector<std::int16_t>& acqOrderSlice = {}) {
    r.slicesPerPass_ = slicesPerPass;
    r.passSliceCount_ = passSliceCount;
    r.sliceEntry_ = sliceEntry;
    r.acqOrderSlice_ = acqOrderSlice;
  }
  static void setNumSlabs(ReconSupport& r, int n) { r.numSlabs_ = n; }
  static void setSizes(ReconSupport& r, int freqFull, int fnpad, int phaseFull, int ppad, int phaseSize) {
    r.freqFull_ = freqFull;
    r.fnpad_ = fnpad;
    r.phaseFull_ = phaseFull;
    r.ppad_ = ppad;
    r.phaseSize_ = phaseSize;
  }
  static void setPassZ(ReconSupport& r, const std::vector<int>& zEncodes, const std::vector<int>& slices,
                       const std::vector<int>& zOffset) {
    r.passZEncodes_ = zEncodes;
    r.passSlices_ = slices;
    r.passZOffset_ = zOffset;
  }
  static void setZ(ReconSupport& r, int is3D, int doZft, int zipFactor, std::int64_t rcvPassBytes) {
    r.is3D_ = is3D;
    r.doZft_ = doZft;
    r.zipFactor_ = zipFactor;
    r.rcvPassBytes_ = rcvPassBytes;
  }
  static void setReceivers(ReconSupport& r, int numReceivers, const std::vector<float>& weights) {
    r.numReceivers_ = numReceivers;
    r.rcvWeights_ = weights;
  }
  static void setKeepDoubled(ReconSupport& r, int k) { r.keepDoubled_ = k; }
  // The geometry the image locations read: one rotation, the patient
  // matrix, the table offset and the pixel-centre offsets (cm).
  static void setGeometry(ReconSupport& r, int location, const ReconSupport::Matrix3& rot,
                          const ReconSupport::IntMatrix& patient, float tableOffset, float xCentre = 0.0f,
                          float yCentre = 0.0f) {
    r.rotTable_[location] = rot;
    r.patientMatrix_ = patient;
    r.tableOffset_ = tableOffset;
    r.gwXcentre_ = xCentre;
    r.gwYcentre_ = yCentre;
  }
  static void dropRotation(ReconSupport& r, int location) { r.rotTable_.erase(location); }
  static void setRotation(ReconSupport& r, int location, const ReconSupport::Matrix3& m) { r.rotTable_[location] = m; }
  // The tests read and set the set-up's members by name: those init sets
  // back, and those it leaves as they are.
  static const ReconSupportState& state(const ReconSupport& r) { return r; }
  static ReconSupportState& state(ReconSupport& r) { return r; }
  static const ReconSupportKept& kept(const ReconSupport& r) { return r; }
  static ReconSupportKept& kept(ReconSupport& r) { return r; }
  static std::size_t emptiedContainers(const ReconSupport& r) {
    return r.passSliceCount_.size() + r.passSlices_.size() + r.passZEncodes_.size() + r.passZOffset_.size() +
           r.vencs_.size() + r.maxwellMatrices_.size() + r.seriesUids_.size() + r.uidRules_.size() +
           r.rotTable_.size() + r.rxRotTable_.size() + r.gwCoefNote_.size() + r.gwCorrTable_.size() +
           r.maxwellCorrTable_.size() + r.passSlicesPushed_.size() + r.passSliceDir_.size();
  }
};

namespace reconfix {

// What one set-up returned and wrote.
struct Outcome {
  int result;
  std::string err;
  std::string out;
};

// Sets `rs` up from the header bytes (or file) with the parameters `p`.
inline Outcome runAssign(ReconSupport& rs, ReconParams p, const std::string& bytesOrName) {
  p.pfileName = bytesOrName;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int result = rs.assign(p);
  std::string err = testing::internal::GetCapturedStderr();
  std::string out = testing::internal::GetCapturedStdout();
  return {result, err, out};
}

// What `f` writes on the standard error stream.
template <class F>
std::string stderrOf(F f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// A pattern matching exactly the text `s` (for the checks of a child's
// standard error stream).
inline std::string exactly(const std::string& s) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  std::string pattern = "^";
  pattern += std::regex_replace(s, special, R"(\$&)");
  pattern += "$";
  return pattern;
}

}  // namespace reconfix
