// A GE image header that renders itself as a DICOM file. The attribute
// values are staged in nine maps, one per kind of value, keyed by tag; the
// rendering puts them into a file over a built-in file-meta template.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctagkey.h>

#include "GEImgHdr.h"
#include "GEPrescanHdr.h"
#include "GERdbHdr.h"

// The file-meta information every rendering starts from: a Part 10 file
// without a data set, explicit VR little endian, MR Image Storage.
extern const std::string DCM_FILE_META_TEMPLATE;

class GEImgHdrDcm : public GEImgHdr {
 public:
  using TextMap = std::map<DcmTagKey, std::string>;
  using ItemList = std::vector<TextMap>;

  // An empty header set up by assign(ver, order); its result is not looked at.
  GEImgHdrDcm(const int& ver, const int& order);
  // A header read from a file or header bytes; fatal when it cannot be read.
  explicit GEImgHdrDcm(const std::string& nameOrBytes);

  // Empties the maps and resets the header for `ver` (GEImgHdr::init's result).
  int assign(const int& ver, const int& order);
  // Reads the header (fatal on failure), then empties the maps. Always 0.
  int assign(const std::string& nameOrBytes);

  // The DICOM file of this header without pixel data, with the attributes of
  // the raw-data file's rdb and prescan sections; "Not Defined" when the
  // header is no GE MR image, the dictionary is not loaded or the file cannot
  // be produced. Leaves the maps filled.
  std::string retDicomHdr(const GERdbHdr& rdb, const GEPrescanHdr& prescan, const int& colour);
  // The same with empty rdb and prescan sections and greyscale data.
  std::string retDicomHdr();

  // Empties the maps and fills them from the header sections.
  void fillTags(const int& colour);
  // Adds the attributes read from the rdb and prescan sections.
  void fillRawTags(const GERdbHdr& rdb, const GEPrescanHdr& prescan);

  // ---- value converters: results depend on the arguments alone ----
  // Seconds since 1970 (UTC) as YYYYMMDD, HHMMSS and YYYYMMDDHHMMSS.
  static std::string dcmDate(const std::int32_t& seconds);
  static std::string dcmTime(const std::int32_t& seconds);
  static std::string dcmDateTime(const std::int32_t& seconds);
  // "M" for 1, "F" for 2, else empty.
  static std::string dcmSex(const std::int16_t& sex);
  // Three or more digits and Y, M, D or W by the unit code; empty for other units.
  static std::string dcmAge(const std::int16_t& age, const std::int16_t& unit);
  // "HF"/"FF" by the entry, then "S", "P" or "DL" by the position; empty
  // unless both are known.
  static std::string dcmPatPos(const std::int32_t& position, const std::int32_t& entry);
  // "GE MEDICAL SYSTEMS" except for a product not made by GE (37).
  static std::string dcmManufacturer(const std::int16_t& format);
  // The model name of a product code; MR systems (6) by version code,
  // software version and field strength.
  static std::string dcmModel(const std::int16_t& format, const std::string& swVersion, const std::int32_t& ver,
                              const std::int32_t& fieldStrength);
  // The Image Type values of a series type and projection kind.
  static std::string dcmImgType(const std::int16_t& seriesType, const std::int16_t& projection);

  // ---- scanning sequence and scan options ----
  // "SE", "IR", "GR" or "RM" by the pulse sequence, behind "EP\" for echo planar.
  static std::string dcmScanSeq(const std::int16_t& pulseSequence, const std::int32_t& options);
  // Sequence variant words; "NONE" when no word applies.
  static std::string dcmSeqVar(const std::int16_t& pulseSequence, const std::int16_t& prepPulse,
                               const std::int32_t& options);
  // Scan option words, DICOM's and GE's own ("_GEMS"); "NONE" when no word applies.
  static std::string dcmScanOpt(const std::int16_t& pulseSequence, const std::int16_t& intensityCorrection,
                                const std::int16_t& graphicallyPrescribed, const std::int16_t& prepPulse,
                                const std::int16_t& imagingMode, const std::int32_t& options,
                                const std::int32_t& intSlop7, const std::int16_t& angioFlag,
                                const float& numExcitations, const std::int16_t& fractionalEcho,
                                const std::int16_t& saturationPlanes, const std::int16_t& satFatWaterBone);
  // Appends the option words of the later systems, each after a "\".
  static void dcmScanOptExt(std::string& scanOptions, const std::int32_t& intSlop17, const std::int16_t& artMode);
  // "2D", "3D" or empty by the imaging mode.
  static std::string dcmAcqType(const std::int16_t& imagingMode);
  // The receive coil's name when it also transmits, else empty.
  static std::string dcmXmitCoil(const std::int16_t& transmitCoil, const std::int16_t& surfaceCoilType,
                                 const std::string& receiveCoilName);
  // "Y" when a flip-angle ramp is in the options, else "N".
  static std::string dcmVarFlip(const std::int32_t& options);

  // ---- sampling, resolution and geometry ----
  // Messages on stderr for a zero divisor, whose quotient becomes 0.
  static std::string dcmNumAvg(const float& numExcitations, const std::int32_t& options,
                               const std::int32_t& intSlop17, const std::int16_t& pulseSequence);
  static std::string dcmPerSamp(const float& numExcitations, const std::int32_t& options,
                                const std::int16_t& pulseSequence, const std::int16_t& matrixY);
  static std::string dcmPerPfov(const std::int32_t& options, const std::int16_t& matrixY, const std::int16_t& matrixX,
                                const float& phaseFov, const float& displayFov);
  static std::string dcmSpaRes(const float& pixelX, const float& pixelY, const std::int16_t& matrixX,
                               const std::int16_t& matrixY, const float& dimX, const float& dimY);
  // (X, 0, 0, Y) for frequency direction 1, (0, X, Y, 0) for 2, else empty.
  static std::vector<std::uint16_t> dcmAcqMatrix(const std::int16_t& freqDirection, const float& dimX,
                                                 const float& dimY);
  // The top-left corner in patient axes, three decimals.
  static std::string dcmImgPos(const float& r, const float& a, const float& s);
  // Row and column direction cosines from three corners of the image.
  static std::string dcmImgOrient(const float& topLeftR, const float& topLeftA, const float& topLeftS,
                                  const float& topRightR, const float& topRightA, const float& topRightS,
                                  const float& bottomRightR, const float& bottomRightA, const float& bottomRightS,
                                  const float& pixelX, const std::int32_t& matrixX, const float& pixelY,
                                  const std::int32_t& matrixY, const std::int32_t& freqDirection);
  // "Y\X", three decimals each.
  static std::string dcmPixSpacing(const float& pixelX, const float& pixelY);

  // ---- safety modes, content kind and parameter lists
  // The governing body ("IEC", "FDA", "MHLW") and the words of its two
  // operating modes, joined by "\"; an unknown body has no word of its own.
  static std::string dcmSarMode(const std::int16_t& governingBody, const std::int16_t& operatingMode1,
                                const std::int16_t& operatingMode2);
  // The words of the SAR definitions in use; empty when none is.
  static std::string dcmSarDef(const std::int16_t& sarDefinition);
  // The values of the SAR definitions in use, from a list of four; empty
  // for a list of another length.
  static std::string dcmSarValues(const std::int16_t& sarDefinition, const std::vector<float>& sarValues);
  // "PRODUCT", "RESEARCH", "SERVICE" or empty.
  static std::string dcmContentKind(const std::int16_t& contentKind);
  // Nine items joined by "\": the positive values, three cleaned texts, the
  // fixed "100", "0", "0" and the fourth text as it is.
  static std::string dcmParamList(const std::int16_t& value1, const std::int16_t& value2, const std::string& text1,
                                  const std::string& text2, const std::string& text3, const std::string& text4);

  // ---- the tag maps, in put order of their kinds (see retDicomHdr) ----
  TextMap metaStrTags;
  TextMap strTags;
  std::map<DcmTagKey, std::string> obTags;
  std::map<DcmTagKey, std::int16_t> ssTags;
  std::map<DcmTagKey, std::int32_t> slTags;
  std::map<DcmTagKey, std::uint32_t> ulTags;
  std::map<DcmTagKey, std::uint16_t> usTags;
  std::map<DcmTagKey, std::vector<std::uint16_t>> usArrayTags;
  std::map<DcmTagKey, ItemList> seqTags;

 private:
  void clearMaps();
  // Hand-written rows.
  void studyReference(const DcmTagKey& key);
  void seriesReference(const DcmTagKey& key);
  void patientAge(const DcmTagKey& key);
  void contrastAgent(const DcmTagKey& key);
  void contrastRoute(const DcmTagKey& key);
  void scanOptions(const DcmTagKey& key);
  void softwareVersions(const DcmTagKey& key);
  void transmitCoil(const DcmTagKey& key);
  void secondEcho(const DcmTagKey& key);
  void echoCount(const DcmTagKey& key);
  void stackId(const DcmTagKey& key);
  void inStackPosition(const DcmTagKey& key);
  // The echo's auto window/level set (1 to 8); nullopt for other echoes.
  struct AutoWindow {
    float alpha, beta;
    std::uint16_t window;
    std::int16_t level;
  };
  std::optional<AutoWindow> autoWindow() const;
  // Bandwidth times 2000 over the matrix width, in float steps.
  static float pixelBandwidth(const float& bandwidth, const std::int16_t& matrixX);
  // Locations times echoes, one echo when the echo count is absent (-1).
  static std::int32_t echoLocations(const std::int16_t& locations, const std::int16_t& echoes);
};

// static_cast<int>(std::log10(y)) for a finite y > 0 up to 2^31, without a
// call into the maths library.
int log10Trunc(float y);

// x rounded to n significant digits of its fraction (integer digits are
// kept); x itself when n <= 0, x is 0, not finite or of magnitude 2^31 or more.
float roundSig(float x, int n);
