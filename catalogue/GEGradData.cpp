#include "GEGradData.h"

#include <iostream>

#include "HdrStatics.h"
#include "SectionClass.h"

PF_SECTION_CLASS_DEFS(GEGradData, SEC_GRAD, nullptr)
PF_SECTION_BYTES_CTOR(GEGradData)

namespace {
// Byte offsets of the arrays; each fills the bytes up to the next one.
constexpr int kGradAmpsOff = 0;
constexpr int kHoecCoefOff = 6144;
constexpr int kArrAOff = 6816;
constexpr int kArrBOff = 7040;
constexpr int kArrCOff = 7264;
constexpr int kTripleBytes = 3 * sizeof(float);
constexpr int kIntBytes = sizeof(std::int32_t);

// Entry index test: a negative index counts as out of range.
bool inRange(const int& i, int entries) { return static_cast<unsigned>(i) < static_cast<unsigned>(entries); }
}  // namespace

// ---- entry access ----

std::vector<float> GEGradData::readTriple(int base, int entries, const int& i) const {
  if (!inRange(i, entries)) return {-1.0f, -1.0f, -1.0f};
  return readAt(base + kTripleBytes * i, kTripleBytes);
}

int GEGradData::writeTriple(int base, int entries, const int& i, const std::vector<float>& vals, const char* method) {
  if (!inRange(i, entries)) return UNSET;
  std::vector<float> v(vals);
  if (v.size() > 3) {
    std::cerr << name << "::" << method << ": Will only write 3 of " << v.size() << " elements!" << std::endl;
    v.resize(3);
  }
  return writeAt(base + kTripleBytes * i, v);
}

std::int32_t GEGradData::readInt(int base, const int& i) const {
  if (!inRange(i, kCoefEntries)) return UNSET;
  return readAt<std::int32_t>(base + kIntBytes * i);
}

int GEGradData::writeInt(int base, const int& i, const std::int32_t& val) {
  if (!inRange(i, kCoefEntries)) return UNSET;
  return writeAt(base + kIntBytes * i, std::vector<std::int32_t>{val});
}

std::vector<float> GEGradData::gradAmps(const int& i) const { return readTriple(kGradAmpsOff, kGradAmpsEntries, i); }
int GEGradData::gradAmps(const int& i, const std::vector<float>& vals) {
  return writeTriple(kGradAmpsOff, kGradAmpsEntries, i, vals, "gradAmps");
}

std::vector<float> GEGradData::hoecCoef(const int& i) const { return readTriple(kHoecCoefOff, kCoefEntries, i); }
int GEGradData::hoecCoef(const int& i, const std::vector<float>& vals) {
  return writeTriple(kHoecCoefOff, kCoefEntries, i, vals, "hoecCoef");
}

std::int32_t GEGradData::gradArrA(const int& i) const { return readInt(kArrAOff, i); }
int GEGradData::gradArrA(const int& i, const std::int32_t& val) { return writeInt(kArrAOff, i, val); }
std::int32_t GEGradData::gradArrB(const int& i) const { return readInt(kArrBOff, i); }
int GEGradData::gradArrB(const int& i, const std::int32_t& val) { return writeInt(kArrBOff, i, val); }
std::int32_t GEGradData::gradArrC(const int& i) const { return readInt(kArrCOff, i); }
int GEGradData::gradArrC(const int& i, const std::int32_t& val) { return writeInt(kArrCOff, i, val); }
