// The value records that carry requests into the reconstruction support: how
// a raw header is prepared (ReconParams), which image header is wanted
// (ImgHdrSettings) and one rescaling request (RescaleRequest). Every field
// not given holds UNSET, or 0 where 0 means "the header's value".
#pragma once

#include <complex>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HdrTypes.h"

// One rule of the series-UID list: series number x multiplier + offset (in
// 16-bit arithmetic) receives a series UID of its own.
struct UidRule {
  std::int32_t multiplier = 0;
  std::int16_t offset = 0;
  bool operator==(const UidRule&) const = default;
};

// A host program's record of reconstruction options, fields in its own
// order, from which a ReconParams can be built.
struct ReconOptionsRecord {
  // One per-pass entry: thirteen words, the second of which is the pass.
  struct PassEntry {
    std::int32_t words[13] = {};
  };
  std::string pfileName;
  std::string reconVersion;
  std::string gwCoefFile;
  std::string seriesDescEdit;
  std::string auxName1;
  std::string auxName2;
  std::string kacqName;
  std::int32_t forceCardiac = 0;
  std::int32_t seriesNumber = 0;
  std::int32_t seriesIsOffset = 0;
  std::int32_t imageTypeBits = UNSET;
  std::int32_t zipMultiplier = UNSET;
  std::int32_t doZft = UNSET;
  std::int32_t noZeroPad = 0;
  std::int32_t keepDoubled = 0;
  std::int32_t imageSize = 0;
  std::int32_t noOverlap = 0;
  std::int32_t noKissoff = 0;
  std::uint8_t noCorrTables = 0;
  float cardWinStart = 0.0f;
  float cardWinEnd = 1.0f;
  float scaleFactor = 1.0f;
  std::vector<PassEntry> passEntries;
};

class ReconParams {
 public:
  ReconParams() = default;
  explicit ReconParams(const ReconOptionsRecord& record) { assign(record); }
  ReconParams(const ReconParams&) = default;
  ReconParams& operator=(const ReconParams&) = default;
  ~ReconParams() = default;

  // Every field back to its default, the texts and containers emptied.
  void reset();
  // reset, then the record's values; the pass only when the record holds
  // exactly one per-pass entry. The option mask, series UIDs and UID rules
  // keep their defaults.
  void assign(const ReconOptionsRecord& record);

  std::string reconVersion;
  std::int32_t zipMultiplier = UNSET;
  std::int32_t imageTypeBits = UNSET;
  std::int32_t pass = UNSET;
  std::int32_t seriesNumber = 0;
  std::string seriesDescEdit;
  std::int32_t seriesIsOffset = 0;
  std::int32_t forceCardiac = 0;
  std::int32_t imageSize = 0;
  std::int32_t noZeroPad = 0;
  std::int32_t keepDoubled = 0;
  // Bit 0: both of the others; bit 1: quiet notes and lenient checks; bit 2:
  // no gradient-warp set-up.
  std::int32_t optionMask = 0;
  bool noCorrTables = false;
  std::int32_t doZft = UNSET;
  std::int32_t noOverlap = 0;
  std::int32_t noKissoff = 0;
  float scaleFactor = 1.0f;
  float cardWinStart = 0.0f;
  float cardWinEnd = 1.0f;
  std::string pfileName;
  std::string gwCoefFile;
  std::string kacqName;
  std::string auxName1;
  std::string auxName2;
  std::map<std::int16_t, std::string> seriesUids;
  std::vector<UidRule> uidRules;
};

// Option-mask bits as the set-up reads them: bit 0 stands for both others.
inline constexpr std::int32_t OPT_ALL = 1;
inline constexpr std::int32_t OPT_QUIET = 2;
inline constexpr std::int32_t OPT_NO_GRADWARP = 4;
inline bool optQuiet(std::int32_t mask) { return (mask & (OPT_ALL | OPT_QUIET)) != 0; }
inline bool optNoGradwarp(std::int32_t mask) { return (mask & (OPT_ALL | OPT_NO_GRADWARP)) != 0; }

// Header type codes of ImgHdrSettings::headerType.
inline constexpr std::int32_t HDR_5X = 2;
inline constexpr std::int32_t HDR_LX = 4;
inline constexpr std::int32_t HDR_DICOM = 8;

// The request for one output image header.
struct ImgHdrSettings {
  std::int16_t rawDataSize = UNSET;
  std::int16_t collapseType = UNSET;
  std::int32_t seriesMult = 0;
  std::int32_t seriesOffset = 0;
  std::int32_t headerType = HDR_5X;
  std::int32_t imageNumber = 1;
  std::int32_t receiverNumber = UNSET;
  std::int32_t echoIndex = 0;
  std::int32_t minValue = 0;
  std::int32_t maxValue = 1000;
  std::int32_t echoCombined = 0;
  std::int32_t colour = 0;
  std::string seriesDescEdit;
  std::int32_t pass = UNSET;
  std::int32_t respPhase = UNSET;
  std::int32_t cardiacPhase = UNSET;
  std::int32_t section = UNSET;
  std::int32_t spareValues[2] = {0, 0};
  std::vector<std::string> spareTexts;
  std::vector<float> sectionTrigTimes;
};

// One request of the rescaling; it points at data it does not own.
// Directions: 0 slice, 1 phase, 2 frequency.
struct RescaleRequest {
  std::uint32_t direction = static_cast<std::uint32_t>(UNSET);
  std::int32_t gradwarp = 0;
  std::int32_t jacobian = 0;
  std::int32_t pass = UNSET;
  std::int32_t slice = UNSET;
  std::int32_t imageType = 2;
  std::int32_t count = UNSET;
  std::int32_t start = 0;
  std::uint32_t spareWords[4] = {0, 0, 0, 0};
  float* floatData = nullptr;
  std::complex<float>* complexData = nullptr;
};
