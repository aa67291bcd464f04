// The value converters of the DICOM rendering: results depend on the
// arguments alone.
#include "GEImgHdrDcm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>
#include <utility>

#include "DcmSupport.h"
#include "GEftype.h"
#include "NumToStr.h"

using dcmsupport::hasBit;
using dcmsupport::joinValues;
using dcmsupport::low16Bits;
using dcmsupport::NON_GE_PRODUCT;

namespace {

constexpr std::int16_t MR_SYSTEM = 6;

// Model names by product code; the MR system's name depends on more.
constexpr const char* MODEL_NAMES[] = {
    "GENESIS_FOREIGN",                     // 0
    "GENESIS_IMAGE",                       // 1
    "GENESIS_TECHNICARE_HPS1440",          // 2
    "GENESIS_TECHNICARE_DELTA_SCAN_2010",  // 3
    "GENESIS_TECHNICARE_DELTA_SCAN_2020",  // 4
    "GENESIS_TECHNICARE_DELTA_SCAN_2060",  // 5
    nullptr,                               // 6: MR systems, chosen below
    "GENESIS_CT9800",                      // 7
    "GENESIS_CT9800_Q",                    // 8
    "GENESIS_CT9800_QHL",                  // 9
    "GENESIS_EMI_9800",                    // 10
    "GENESIS_CT_8880_9800",                // 11
    "GENESIS_CT_9600",                     // 12
    "GENESIS_JUPITER",                     // 13
    "GENESIS_ZEUS",                        // 14
    "GENESIS_ZEUS_VX",                     // 15
    "RESONA",                              // 16
    "VECTRA",                              // 17
    "MR MAX",                              // 18
    "CT MAX",                              // 19
    "CT PACE",                             // 20
    "CT SYTEC 2000",                       // 21
    "CT SYTEC 3000",                       // 22
    "CT SYTEC 4000",                       // 23
    "CT SYTEC 6000",                       // 24
    "CT SYTEC 8000",                       // 25
    "GENESIS_HISPEED_RP",                  // 26
    "SIGNA PERFORMANCE PLUS",              // 27
    "SIGNA ADVANTAGE",                     // 28
    "RESONA PLUS",                         // 29
    "MR MAX PLUS",                         // 30
    "MR MAX COMPACT",                      // 31
    "MRVECTRA",                            // 32
    "SIERRA",                              // 33
    "GENESIS_HISPEED_RP_SLOW",             // 34
    "GENESIS_HISPEED_RP_VX",               // 35
    "GE PRODUCT",                          // 36
    "NON GE PRODUCT",                      // 37
    "RHAPSODE",                            // 38
    "SIGNA VMX",                           // 39
    "SIGNA LIGHTNING",                     // 40
};
constexpr std::int16_t MODEL_FOR_UNKNOWN_CODE = 36;

// ---- pulse-sequence codes and imaging-option bits

// A word and the pulse-sequence codes it stands for, as inclusive ranges.
struct CodeWord {
  const char* word;
  std::vector<std::pair<int, int>> codes;
  bool matches(std::int16_t code) const {
    for (const auto& [first, last] : codes)
      if (code >= first && code <= last) return true;
    return false;
  }
};

// The word of the first entry that lists the code, nullptr when none does.
const char* wordOf(const std::vector<CodeWord>& words, std::int16_t code) {
  for (const CodeWord& w : words)
    if (w.matches(code)) return w.word;
  return nullptr;
}

const std::vector<CodeWord> SCANNING_SEQUENCES = {
    {"SE", {{0, 0}, {19, 19}, {24, 24}, {27, 35}, {55, 55}, {56, 56}, {68, 68}, {72, 72}, {86, 86}}},
    {"IR", {{1, 1}, {6, 6}, {7, 7}, {26, 26}, {58, 58}, {59, 59}, {60, 60}, {78, 78}, {89, 89}, {91, 91}}},
    {"RM", {{2, 2}, {3, 3}}},
    {"GR", {{4, 4}, {5, 5}, {8, 18}, {20, 23}, {48, 48}, {49, 49}, {57, 57}, {62, 67}, {69, 69}, {70, 70},
            {71, 71}, {73, 76}, {79, 79}, {80, 80}, {82, 85}, {87, 87}, {88, 88}, {90, 90}, {92, 92}, {93, 93}}},
};
constexpr const char* OTHER_SCANNING_SEQUENCE = "RM";

const std::vector<CodeWord> SEQUENCE_VARIANTS = {
    {"SS", {{4, 4}, {5, 5}, {8, 8}, {9, 9}, {12, 12}, {13, 13}, {15, 15}, {17, 17}, {20, 20}, {21, 21}, {80, 80},
            {85, 85}, {87, 87}}},
    {"SS\\SP", {{10, 10}, {14, 14}, {16, 16}, {18, 18}, {22, 22}, {23, 23}, {63, 63}, {88, 88}}},
    {"TRSS", {{11, 11}, {57, 57}, {64, 64}}},
};
// Sequences with k-space segmentation.
const CodeWord SEGMENTED = {"SK", {{19, 23}, {26, 26}, {85, 85}}};

const std::vector<CodeWord> SEQUENCE_OPTIONS = {
    {"VASCTOF_GEMS", {{12, 12}, {15, 15}, {16, 16}}},
    {"VASCPC_GEMS", {{13, 13}, {17, 17}, {18, 18}}},
    {"CINE_GEMS", {{14, 14}}},
    {"FAST_GEMS", {{19, 23}, {26, 26}}},
};

// Imaging-option bits and their scan-option words, in the order written.
struct OptionBit {
  std::uint32_t bit;
  const char* word;
};
constexpr OptionBit OPTION_BITS[] = {
    {0x1, "CG"},
    {0x4, "RG"},
    {0x8, "FC"},
    {0x10, "CL_GEMS"},
    {0x20, "SAT_GEMS"},
    {0x40, "PPG"},
    {0x80, "NPW"},
    {0x200, "RT_GEMS"},
    {0x400, "VB_GEMS"},
    {0x1000, "POMP_GEMS"},
    {0x800, "EDR_GEMS"},
    {0x2000, "SEQ_GEMS"},
    {0x4000, "CS_GEMS"},
    {0x8000, "MP_GEMS"},
    {0x10000, "SQPIX_GEMS"},
    {0x20000, "MT_GEMS"},
    {0x4000000, "EPI_GEMS"},
    {0x8000000, "TRF_GEMS"},
    {0x10000000, "RTR_GEMS"},
    {0x20000000, "FT_GEMS"},
    {0x100, "NF_GEMS"},
    {0x400000, "RAMP_RL_GEMS"},
    {0x800000, "RAMP_LR_GEMS"},
    {0x100000, "RAMP_AP_GEMS"},
    {0x200000, "RAMP_PA_GEMS"},
    {0x40000, "RAMP_SI_GEMS"},
    {0x80000, "RAMP_IS_GEMS"},
    {0x1000000, "FC_FREQ_AX_GEMS"},
    {0x2000000, "FC_SLICE_AX_GEMS"},
};
constexpr std::uint32_t OPT_RESPIRATORY_GATING = 0x4;
constexpr std::uint32_t OPT_NO_PHASE_WRAP = 0x80;
constexpr std::uint32_t OPT_SQUARE_PIXELS = 0x10000;
constexpr std::uint32_t OPT_FLIP_RAMPS = 0xFC0000;
constexpr std::uint32_t OPT_ECHO_PLANAR = 0x4000000;
constexpr std::int16_t PSD_FAST_INVERSION_RECOVERY = 26;

// Words joined by "\", a separator only between words.
class WordList {
 public:
  void add(const char* word) {
    if (!out_.str().empty()) out_ << "\\";
    out_ << word;
  }
  std::string text() const { return out_.str(); }
  bool empty() const { return out_.str().empty(); }

 private:
  std::ostringstream out_;
};

// ---- sampling

// The number of excitations, halved once for no phase wrap, respiratory
// gating of more than one excitation or fast inversion recovery.
double effectiveExcitations(const float& numExcitations, const std::int32_t& options,
                            const std::int16_t& pulseSequence) {
  const double x = numExcitations;
  if (hasBit(options, OPT_NO_PHASE_WRAP) || (hasBit(options, OPT_RESPIRATORY_GATING) && numExcitations > 1.0f) ||
      pulseSequence == PSD_FAST_INVERSION_RECOVERY)
    return x * 0.5;
  return x;
}

// A real number as a default output stream writes it.
std::string general(const double& x) { return numToStr(x, -1); }

// numerator / denominator, or 0 after "<operation>: <what> is zero!".
double quotientOr0(const double& numerator, const double& denominator, const char* operation, const char* what) {
  if (denominator == 0) {
    std::cerr << operation << ": " << what << " is zero!" << std::endl;
    return 0;
  }
  return numerator / denominator;
}

// The low 16 bits of a float truncated toward zero; 0 for NaN, saturating

// A direction cosine: 0 below 1e-5, else rounded to 3 significant digits
// below 0.1 and to 6 from there on.
float directionCosine(const double& v) {
  // A zero row or column length gives no direction: one NaN text for all.
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  if (std::fabs(v) < 1e-5f) return 0.0f;
  const float f = static_cast<float>(v);
  return roundSig(f, std::fabs(f) < 0.1f ? 3 : 6);
}

// Calendar fields of a time stamp, broken down in UTC.
std::tm utcFields(const std::int32_t& seconds) {
  const std::time_t t = seconds;
  std::tm fields{};
  gmtime_r(&t, &fields);
  return fields;
}

void putField(std::ostringstream& out, int value, int width) { out << std::setfill('0') << std::setw(width) << value; }

void putDate(std::ostringstream& out, const std::tm& f) {
  putField(out, f.tm_year + 1900, 4);
  putField(out, f.tm_mon + 1, 2);
  putField(out, f.tm_mday, 2);
}

void putTime(std::ostringstream& out, const std::tm& f) {
  putField(out, f.tm_hour, 2);
  putField(out, f.tm_min, 2);
  putField(out, f.tm_sec, 2);
}


}  // namespace

std::string GEImgHdrDcm::dcmDate(const std::int32_t& seconds) {
  std::ostringstream out;
  putDate(out, utcFields(seconds));
  return out.str();
}

std::string GEImgHdrDcm::dcmTime(const std::int32_t& seconds) {
  std::ostringstream out;
  putTime(out, utcFields(seconds));
  return out.str();
}

std::string GEImgHdrDcm::dcmDateTime(const std::int32_t& seconds) {
  std::ostringstream out;
  const std::tm fields = utcFields(seconds);
  putDate(out, fields);
  putTime(out, fields);
  return out.str();
}

std::string GEImgHdrDcm::dcmSex(const std::int16_t& sex) {
  if (sex == 1) return "M";
  if (sex == 2) return "F";
  return "";
}

std::string GEImgHdrDcm::dcmAge(const std::int16_t& age, const std::int16_t& unit) {
  static constexpr char UNITS[] = {'Y', 'M', 'D', 'W'};
  if (unit < 0 || unit > 3) return numToStr(std::string(), -1);
  std::ostringstream out;
  out << std::setfill('0') << std::setw(3) << age << UNITS[unit];
  return numToStr(out.str(), -1);
}

std::string GEImgHdrDcm::dcmPatPos(const std::int32_t& position, const std::int32_t& entry) {
  std::string text;
  if (entry == 1) text = "HF";
  if (entry == 2) text = "FF";
  if (!text.empty()) {
    if (position == 1)
      text += "S";
    else if (position == 2)
      text += "P";
    else if (position == 4)
      text += "DL";
    else
      text.clear();
  }
  return numToStr(text, -1);
}

std::string GEImgHdrDcm::dcmManufacturer(const std::int16_t& format) {
  return format == NON_GE_PRODUCT ? "" : "GE MEDICAL SYSTEMS";
}

std::string GEImgHdrDcm::dcmModel(const std::int16_t& format, const std::string& swVersion, const std::int32_t& ver,
                                  const std::int32_t& fieldStrength) {
  constexpr int count = static_cast<int>(sizeof(MODEL_NAMES) / sizeof(MODEL_NAMES[0]));
  if (format < 0 || format >= count) {
    std::cerr << "GEImgHdrDcm::dcmModel: map ex_format = " << format << " to an appropriate string!" << std::endl;
    return MODEL_NAMES[MODEL_FOR_UNKNOWN_CODE];
  }
  if (format != MR_SYSTEM) return MODEL_NAMES[format];
  if (ver <= 14) return std::strtol(swVersion.c_str(), nullptr, 10) > 10 ? "SIGNA EXCITE" : "GENESIS_SIGNA";
  if (ver == 15) return "SIGNA HDxt";
  if (ver == 16) return "SIGNA";
  if (fieldStrength == 15000) return "DISCOVERY MR450";
  if (fieldStrength == 30000) return "DISCOVERY MR750";
  if (fieldStrength == 70000) return "DISCOVERY MR950";
  return "DISCOVERY MR";
}

std::string GEImgHdrDcm::dcmImgType(const std::int16_t& seriesType, const std::int16_t& projection) {
  switch (seriesType) {
    case 1:
      if (projection == 1 || projection == 13) return "DERIVED\\PRIMARY\\PROJECTION IMAGE\\COLLAPSE";
      if (projection == 6) return "DERIVED\\PRIMARY\\PROJECTION IMAGE\\VASCULAR";
      return "ORIGINAL\\PRIMARY\\OTHER";
    case 4:
      return "DERIVED\\SECONDARY\\REFORMATTED";
    case 9:
      return "DERIVED\\PRIMARY\\PROJECTION IMAGE\\IVI";
    case 21:
      return "DERIVED\\SECONDARY\\COMB";
    case 22:
      return "DERIVED\\SECONDARY\\PROC";
    default:
      std::cerr << "GEImgHdrDcm::dcmImgType: Warning! Unknown image type: " << seriesType << std::endl;
      return "ORIGINAL\\SECONDARY\\SCREEN SAVE";
  }
}

// ---------------------------------------------------------------- sequence words

std::string GEImgHdrDcm::dcmScanSeq(const std::int16_t& pulseSequence, const std::int32_t& options) {
  std::ostringstream out;
  if (hasBit(options, OPT_ECHO_PLANAR)) out << "EP\\";
  const char* word = wordOf(SCANNING_SEQUENCES, pulseSequence);
  out << (word != nullptr ? word : OTHER_SCANNING_SEQUENCE);
  return out.str();
}

std::string GEImgHdrDcm::dcmSeqVar(const std::int16_t& pulseSequence, const std::int16_t& prepPulse,
                                   const std::int32_t& options) {
  WordList words;
  if (const char* word = wordOf(SEQUENCE_VARIANTS, pulseSequence)) words.add(word);
  if (SEGMENTED.matches(pulseSequence)) words.add(SEGMENTED.word);
  if (prepPulse == 1 || prepPulse == 2) words.add("MP");
  if (hasBit(options, OPT_NO_PHASE_WRAP)) words.add("OSP");
  if (words.empty()) words.add("NONE");
  return words.text();
}

std::string GEImgHdrDcm::dcmScanOpt(const std::int16_t& pulseSequence, const std::int16_t& intensityCorrection,
                                    const std::int16_t& graphicallyPrescribed, const std::int16_t& prepPulse,
                                    const std::int16_t& imagingMode, const std::int32_t& options,
                                    const std::int32_t& intSlop7, const std::int16_t& angioFlag,
                                    const float& numExcitations, const std::int16_t& fractionalEcho,
                                    const std::int16_t& saturationPlanes, const std::int16_t& satFatWaterBone) {
  WordList words;
  if (const char* word = wordOf(SEQUENCE_OPTIONS, pulseSequence)) words.add(word);
  if (intensityCorrection != 0) words.add("IIC_GEMS");
  if (graphicallyPrescribed != 0) words.add("GRAPH_GEMS");
  if (prepPulse == 1) words.add("IRP_GEMS");
  if (prepPulse == 2) words.add("DEP_GEMS");
  if (hasBit(imagingMode, 0x4)) words.add("CINE_GEMS");
  for (const OptionBit& option : OPTION_BITS)
    if (hasBit(options, option.bit)) words.add(option.word);
  if (hasBit(intSlop7, 0x1)) words.add("SS_GEMS");
  if (angioFlag == 1) words.add("VASCTOF_GEMS");
  if (angioFlag == 2) words.add("VASCPC_GEMS");
  if (angioFlag == 3) words.add("VASCANGIO_GEMS");
  if (fractionalEcho != 0) words.add("PFF");
  if (numExcitations < 1.0f) words.add("PFP");
  if (saturationPlanes > 0) words.add("SP");
  if (hasBit(satFatWaterBone, 0x1)) words.add("FS");
  if (hasBit(satFatWaterBone, 0x2)) words.add("WS");
  if (words.empty()) words.add("NONE");
  return words.text();
}

void GEImgHdrDcm::dcmScanOptExt(std::string& scanOptions, const std::int32_t& intSlop17, const std::int16_t& artMode) {
  WordList words;
  if (hasBit(intSlop17, 0x4) && artMode == 1) words.add("ARTM_GEMS");
  if (hasBit(intSlop17, 0x4) && artMode == 2) words.add("ARTH_GEMS");
  if (hasBit(intSlop17, 0x40)) words.add("ACC_GEMS");
  if (hasBit(intSlop17, 0x20)) words.add("MRCP_GEMS");
  if (hasBit(intSlop17, 0x8)) words.add("IDEAL_GEMS");
  if (words.empty()) return;
  if (!scanOptions.empty()) scanOptions += "\\";
  scanOptions += words.text();
}

std::string GEImgHdrDcm::dcmAcqType(const std::int16_t& imagingMode) {
  if (imagingMode == 1 || imagingMode == 4 || imagingMode == 6) return "2D";
  if (imagingMode == 2 || imagingMode == 9) return "3D";
  return "";
}

std::string GEImgHdrDcm::dcmXmitCoil(const std::int16_t& transmitCoil, const std::int16_t& surfaceCoilType,
                                     const std::string& receiveCoilName) {
  if (transmitCoil == 1 || transmitCoil == 2 || (transmitCoil == 3 && surfaceCoilType == 1)) return receiveCoilName;
  return "";
}

std::string GEImgHdrDcm::dcmVarFlip(const std::int32_t& options) { return hasBit(options, OPT_FLIP_RAMPS) ? "Y" : "N"; }

// ---------------------------------------------------------------- sampling and geometry

std::string GEImgHdrDcm::dcmNumAvg(const float& numExcitations, const std::int32_t& options,
                                   const std::int32_t& intSlop17, const std::int16_t& pulseSequence) {
  double averages = effectiveExcitations(numExcitations, options, pulseSequence);
  if (hasBit(intSlop17, 0x8)) averages /= 3;
  return general(averages);
}

std::string GEImgHdrDcm::dcmPerSamp(const float& numExcitations, const std::int32_t& options,
                                    const std::int16_t& pulseSequence, const std::int16_t& matrixY) {
  const double x = effectiveExcitations(numExcitations, options, pulseSequence);
  double percent = 100;
  if (x <= 0.5)
    percent = quotientOr0(x * matrixY + 8, matrixY, "GEImgHdrDcm::dcmPerSamp", "imatrix_Y") * 100;
  else if (x < 1.0)
    percent = x * 100;
  return general(percent);
}

std::string GEImgHdrDcm::dcmPerPfov(const std::int32_t& options, const std::int16_t& matrixY,
                                    const std::int16_t& matrixX, const float& phaseFov, const float& displayFov) {
  double percent = 100;
  if (hasBit(options, OPT_SQUARE_PIXELS))
    percent = quotientOr0(matrixY, matrixX, "GEImgHdrDcm::dcmPerPfov", "imatrix_X") * 100;
  else if (phaseFov > 0)
    percent = quotientOr0(phaseFov, displayFov, "GEImgHdrDcm::dcmPerPfov", "dfov") * 100;
  return general(percent);
}

std::string GEImgHdrDcm::dcmSpaRes(const float& pixelX, const float& pixelY, const std::int16_t& matrixX,
                                   const std::int16_t& matrixY, const float& dimX, const float& dimY) {
  const auto a = static_cast<float>(
      quotientOr0(static_cast<double>(matrixX) * pixelX, dimX, "GEImgHdrDcm::dcmSpaRes", "dim_X"));
  const auto b = static_cast<float>(
      quotientOr0(static_cast<double>(matrixY) * pixelY, dimY, "GEImgHdrDcm::dcmSpaRes", "dim_Y"));
  return numToStr(a > b ? a : b, -1);
}

std::vector<std::uint16_t> GEImgHdrDcm::dcmAcqMatrix(const std::int16_t& freqDirection, const float& dimX,
                                                     const float& dimY) {
  if (freqDirection == 1) return {low16Bits(dimX), 0, 0, low16Bits(dimY)};
  if (freqDirection == 2) return {0, low16Bits(dimX), low16Bits(dimY), 0};
  return {};
}

std::string GEImgHdrDcm::dcmImgPos(const float& r, const float& a, const float& s) {
  return numToStr(-r, 3) + "\\" + numToStr(-a, 3) + "\\" + numToStr(s, 3);
}

std::string GEImgHdrDcm::dcmImgOrient(const float& topLeftR, const float& topLeftA, const float& topLeftS,
                                      const float& topRightR, const float& topRightA, const float& topRightS,
                                      const float& bottomRightR, const float& bottomRightA,
                                      const float& bottomRightS, const float& pixelX, const std::int32_t& matrixX,
                                      const float& pixelY, const std::int32_t& matrixY,
                                      const std::int32_t& freqDirection) {
  auto rowLength = static_cast<float>((static_cast<double>(matrixX) - 1) * pixelX);
  auto columnLength = static_cast<float>((static_cast<double>(matrixY) - 1) * pixelY);
  if (freqDirection != 1) std::swap(rowLength, columnLength);
  const auto along = [](double from, double to, float length) { return directionCosine((from - to) / length); };
  return joinValues(along(topLeftR, topRightR, rowLength), along(topLeftA, topRightA, rowLength),
                    along(topRightS, topLeftS, rowLength), along(topRightR, bottomRightR, columnLength),
                    along(topRightA, bottomRightA, columnLength), along(bottomRightS, topRightS, columnLength));
}

std::string GEImgHdrDcm::dcmPixSpacing(const float& pixelX, const float& pixelY) {
  return numToStr(pixelY, 3) + "\\" + numToStr(pixelX, 3);
}

// ---------------------------------------------------------------- safety modes, content kind, lists

namespace {
// The word of a code in a list indexed from 0; nullptr outside it.
template <std::size_t N>
const char* wordAt(const char* const (&words)[N], const std::int16_t& code) {
  return code >= 0 && static_cast<std::size_t>(code) < N ? words[code] : nullptr;
}

constexpr const char* GOVERNING_BODIES[] = {"IEC", "FDA", "MHLW"};
constexpr const char* IEC_MODES[] = {"IEC_NORMAL", "IEC_FIRST_LEVEL", "IEC_SECOND_LEVEL"};
constexpr const char* MHLW_MODES[] = {"MHLW_DISCRETE", "MHLW_ABSOLUTE"};

// SAR definition bits with their words, in the order written; a SAR value
// list holds one value per bit, in the same order.
constexpr OptionBit SAR_DEFINITIONS[] = {
    {0x1, "WHOLE_BODY_6_MIN"},
    {0x2, "LOCAL_PEAK_6_MIN"},
    {0x4, "PARTIAL_BODY_6MIN"},
    {0x8, "HEAD_AVG_6_MIN"},
};
constexpr std::size_t SAR_VALUE_COUNT = 4;

constexpr const char* CONTENT_KINDS[] = {nullptr, "PRODUCT", "RESEARCH", "SERVICE"};
}  // namespace

std::string GEImgHdrDcm::dcmSarMode(const std::int16_t& governingBody, const std::int16_t& operatingMode1,
                                    const std::int16_t& operatingMode2) {
  std::ostringstream out;
  const auto put = [&out](const char* word) {
    if (word != nullptr) out << word;
  };
  const auto separate = [&out] {
    if (!out.str().empty()) out << "\\";
  };
  put(wordAt(GOVERNING_BODIES, governingBody));
  separate();
  const bool iec = static_cast<std::uint16_t>(governingBody) <= 1;
  const auto mode = [iec](const std::int16_t& code) {
    return iec ? wordAt(IEC_MODES, code) : wordAt(MHLW_MODES, code);
  };
  put(mode(operatingMode1));
  separate();
  put(mode(operatingMode2));
  return out.str();
}

std::string GEImgHdrDcm::dcmSarDef(const std::int16_t& sarDefinition) {
  WordList words;
  for (const OptionBit& definition : SAR_DEFINITIONS)
    if (hasBit(sarDefinition, definition.bit)) words.add(definition.word);
  return words.text();
}

std::string GEImgHdrDcm::dcmSarValues(const std::int16_t& sarDefinition, const std::vector<float>& sarValues) {
  if (sarValues.size() != SAR_VALUE_COUNT) return "";
  WordList values;
  for (std::size_t k = 0; k < SAR_VALUE_COUNT; ++k)
    if (hasBit(sarDefinition, SAR_DEFINITIONS[k].bit)) values.add(general(sarValues[k]).c_str());
  return values.text();
}

std::string GEImgHdrDcm::dcmContentKind(const std::int16_t& contentKind) {
  const char* word = wordAt(CONTENT_KINDS, contentKind);
  return word != nullptr ? word : "";
}

std::string GEImgHdrDcm::dcmParamList(const std::int16_t& value1, const std::int16_t& value2, const std::string& text1,
                                      const std::string& text2, const std::string& text3, const std::string& text4) {
  std::ostringstream out;
  const auto positive = [&out](const std::int16_t& value) {
    if (value > 0) out << value;
  };
  positive(value1);
  out << "\\";
  positive(value2);
  out << "\\" << cleanHdrStr(text1) << "\\" << cleanHdrStr(text2) << "\\" << cleanHdrStr(text3);
  out << "\\100\\0\\0\\" << text4;
  return out.str();
}

namespace {

// Where the integer part of log10f changes, so that it is found by
// comparison instead of a call into the maths library (whose pages a DICOM
// run would otherwise map for four calls). log10f rounds its result to
// float, so a value just below a power of ten already reaches it: the steps
// are log10f's, not the powers of ten. From 1 up: the least float at which
// the integer part reaches 1, 2, .. 9 (2^31 has 9).
constexpr float kLog10StepsUp[] = {
    0x1.4p+3f, 0x1.8ffffcp+6f, 0x1.f3fff4p+9f, 0x1.387ffcp+13f, 0x1.869ff2p+16f, 0x1.e847eep+19f,
    0x1.312cf6p+23f, 0x1.7d7832p+26f, 0x1.dcd62cp+29f,
};
// Below 1: the greatest float at which the integer part reaches -1, -2, ..
// -44 (the least subnormal float has -44).
constexpr float kLog10StepsDown[] = {
    0x1.99999ap-4f, 0x1.47ae18p-7f, 0x1.0624e2p-10f, 0x1.a36e36p-14f, 0x1.4f8b64p-17f, 0x1.0c6f84p-20f,
    0x1.ad7f38p-24f, 0x1.5798fap-27f, 0x1.12e0d2p-30f, 0x1.b7ce1cp-34f, 0x1.5fd816p-37f, 0x1.1979acp-40f,
    0x1.c25c46p-44f, 0x1.6849d2p-47f, 0x1.203b0ep-50f, 0x1.cd2b4ap-54f, 0x1.70ef88p-57f, 0x1.272606p-60f,
    0x1.d83cd8p-64f, 0x1.79ca48p-67f, 0x1.2e3b6cp-70f, 0x1.e39246p-74f, 0x1.82db6cp-77f, 0x1.357c56p-80f,
    0x1.ef2d56p-84f, 0x1.8c2444p-87f, 0x1.3ce9dp-90f, 0x1.fb0fb4p-94f, 0x1.95a62ap-97f, 0x1.4484eep-100f,
    0x1.039d8cp-103f, 0x1.9f6278p-107f, 0x1.4c4ef6p-110f, 0x1.09d8c4p-113f, 0x1.a95ad6p-117f,
    0x1.5448aap-120f, 0x1.103a22p-123f, 0x1.b39034p-127f, 0x1.5c734p-130f, 0x1.16c2p-133f, 0x1.bep-137f,
    0x1.648p-140f, 0x1.1cp-143f, 0x1.cp-147f,
};

}  // namespace

int log10Trunc(float y) {
  int k = 0;
  if (y >= 1.0f) {
    while (k < static_cast<int>(std::size(kLog10StepsUp)) && y >= kLog10StepsUp[k]) ++k;
    return k;
  }
  while (k < static_cast<int>(std::size(kLog10StepsDown)) && y <= kLog10StepsDown[k]) ++k;
  return -k;
}

float roundSig(float x, int n) {
  if (n <= 0 || x == 0) return x;
  // Such floats are whole numbers already, and have no integer part to count.
  if (!std::isfinite(x) || std::fabs(x) >= 2147483648.0f) return x;
  const auto whole = static_cast<std::int32_t>(x);
  const std::int32_t magnitude = whole < 0 ? -whole : whole;
  const int integerDigits = magnitude == 0 ? 0 : log10Trunc(static_cast<float>(magnitude)) + 1;
  const float fraction = std::fabs(x - static_cast<float>(whole));
  const int leadingZeros = fraction == 0 ? 0 : -log10Trunc(fraction);
  int decimals = std::max(n - integerDigits, 0);
  if (integerDigits == 0) decimals += leadingZeros;
  // More decimals than a float's exact expansion change nothing.
  decimals = std::min(decimals, 160);
  char format[32];
  std::snprintf(format, sizeof format, "%%%d.%df", integerDigits, decimals);
  char printed[256];
  std::snprintf(printed, sizeof printed, format, static_cast<double>(x));
  return static_cast<float>(std::strtod(printed, nullptr));
}
