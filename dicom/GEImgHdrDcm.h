// A GE image header that renders itself as a DICOM file. The attribute
// values are staged in nine maps, one per kind of value, keyed by tag; the
// rendering puts them into a file over a built-in file-meta template.
#pragma once

#include <cstdint>
#include <map>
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
  // Locations times echoes, one echo when the echo count is absent (-1).
  static std::int32_t echoLocations(const std::int16_t& locations, const std::int16_t& echoes);
};
