#include "GEImgHdrDcm.h"

#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <type_traits>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdicent.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcmetinf.h>

#include "DcmFileFunctions.h"
#include "GEftype.h"
#include "HdrTypes.h"
#include "NumToStr.h"
#include "PackedUid.h"

namespace {

// The file-meta group of the template, explicit VR little endian, after the
// preamble and "DICM": (0002,0000) UL 198, (0002,0001) OB 00 01, (0002,0002)
// UI MR Image Storage, (0002,0003) UI a placeholder instance UID, (0002,0010)
// UI explicit VR little endian, (0002,0012) UI and (0002,0013) SH an
// implementation UID and name (the toolkit writes its own).
constexpr char TEMPLATE_META_GROUP[] =
    "\x02\x00\x00\x00\x55\x4C\x04\x00\xC6\x00\x00\x00\x02\x00\x01\x00\x4F\x42\x00\x00\x02\x00\x00\x00"
    "\x00\x01\x02\x00\x02\x00\x55\x49\x1A\x00\x31\x2E\x32\x2E\x38\x34\x30\x2E\x31\x30\x30\x30\x38\x2E"
    "\x35\x2E\x31\x2E\x34\x2E\x31\x2E\x31\x2E\x34\x00\x02\x00\x03\x00\x55\x49\x36\x00\x31\x2E\x32\x2E"
    "\x32\x37\x36\x2E\x30\x2E\x37\x32\x33\x30\x30\x31\x30\x2E\x33\x2E\x31\x2E\x34\x2E\x31\x31\x30\x31"
    "\x37\x34\x39\x32\x38\x37\x2E\x32\x34\x30\x34\x38\x2E\x31\x30\x37\x32\x37\x34\x33\x30\x34\x30\x2E"
    "\x31\x00\x02\x00\x10\x00\x55\x49\x14\x00\x31\x2E\x32\x2E\x38\x34\x30\x2E\x31\x30\x30\x30\x38\x2E"
    "\x31\x2E\x32\x2E\x31\x00\x02\x00\x12\x00\x55\x49\x1C\x00\x31\x2E\x32\x2E\x32\x37\x36\x2E\x30\x2E"
    "\x37\x32\x33\x30\x30\x31\x30\x2E\x33\x2E\x30\x2E\x33\x2E\x35\x2E\x32\x00\x02\x00\x13\x00\x53\x48"
    "\x10\x00\x4F\x46\x46\x49\x53\x5F\x44\x43\x4D\x54\x4B\x5F\x33\x35\x32\x20";
static_assert(sizeof(TEMPLATE_META_GROUP) - 1 == 342 - 132, "preamble and DICM prefix make 342 bytes");

constexpr const char* PREFIX = "GEImgHdrDcm::retDicomHdr: ";
constexpr const char* NO_TAG_NAME = "<No Tag Found>";
constexpr std::int16_t NON_GE_PRODUCT = 37;
constexpr std::int16_t MR_SYSTEM = 6;
constexpr char MR_STORAGE_UID[] = "1.2.840.10008.5.1.4.1.1.4";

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

bool beginsWithNul(const std::string& text) { return !text.empty() && text[0] == '\0'; }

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

// Values joined by "\" in a fresh stream with its default settings.
template <class First, class... Rest>
std::string joinValues(const First& first, const Rest&... rest) {
  std::ostringstream out;
  const auto put = [&out](const auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>)
      out << static_cast<double>(value);
    else
      out << value;
  };
  put(first);
  ((out << "\\", put(rest)), ...);
  return out.str();
}

// Stores a row's value, converted to the map's value type.
template <class Map, class T>
void setRow(Map& map, const DcmTagKey& key, const T& value) {
  map[key] = static_cast<typename Map::mapped_type>(value);
}

// Holds the toolkit dictionary's read lock for its lifetime.
class DictReadLock {
 public:
  DictReadLock() : dict_(dcmDataDict.rdlock()) {}
  ~DictReadLock() { dcmDataDict.rdunlock(); }
  DictReadLock(const DictReadLock&) = delete;
  DictReadLock& operator=(const DictReadLock&) = delete;
  const DcmDataDictionary& dict() const { return dict_; }

 private:
  const DcmDataDictionary& dict_;
};

// Puts the maps into a file, reporting every refused put.
class MapWriter {
 public:
  explicit MapWriter(const DcmDataDictionary& dict) : dict_(dict) {}

  // Puts one value; false after reporting a refusal.
  template <class Put>
  bool put(const DcmTagKey& key, Put&& putValue) const {
    const OFCondition status = putValue(DcmTag(key));
    if (status.bad()) report("Couldn't set tag ", key, status);
    return status.good();
  }

  void report(const char* what, const DcmTagKey& key, const OFCondition& status) const {
    std::cerr << PREFIX << what << nameOf(key) << " " << key.toString().c_str() << ", " << status.text() << std::endl;
  }

 private:
  const char* nameOf(const DcmTagKey& key) const {
    const DcmDictEntry* entry = dict_.findEntry(key, nullptr);
    return entry != nullptr ? entry->getTagName() : NO_TAG_NAME;
  }

  const DcmDataDictionary& dict_;
};

}  // namespace

const std::string DCM_FILE_META_TEMPLATE =
    std::string(128, '\0') + "DICM" + std::string(TEMPLATE_META_GROUP, sizeof(TEMPLATE_META_GROUP) - 1);

// ---------------------------------------------------------------- object

GEImgHdrDcm::GEImgHdrDcm(const int& ver, const int& order) : GEImgHdr(UNSET, UNSET) { assign(ver, order); }

GEImgHdrDcm::GEImgHdrDcm(const std::string& nameOrBytes) : GEImgHdr(UNSET, UNSET) { assign(nameOrBytes); }

void GEImgHdrDcm::clearMaps() {
  metaStrTags.clear();
  strTags.clear();
  obTags.clear();
  ssTags.clear();
  slTags.clear();
  ulTags.clear();
  usTags.clear();
  usArrayTags.clear();
  seqTags.clear();
}

int GEImgHdrDcm::assign(const int& ver, const int& order) {
  clearMaps();
  return init(ver, order);
}

int GEImgHdrDcm::assign(const std::string& nameOrBytes) {
  if (GEImgHdr::assign(nameOrBytes) != 0) {
    std::cerr << "GEImgHdrDcm::assign: Can't init, leaving..." << std::endl;
    std::exit(1);
  }
  clearMaps();
  return 0;
}

// ---------------------------------------------------------------- rendering

std::string GEImgHdrDcm::retDicomHdr() {
  const GERdbHdr rdb(UNSET, UNSET);
  const GEPrescanHdr prescan(UNSET, UNSET);
  const int colour = 0;
  return retDicomHdr(rdb, prescan, colour);
}

std::string GEImgHdrDcm::retDicomHdr(const GERdbHdr& rdb, const GEPrescanHdr& prescan, const int& colour) {
  const auto refuse = [](const char* text) {
    std::cerr << PREFIX << text << std::endl;
    return std::string(NOT_DEFINED);
  };
  if (version == UNSET) return refuse("No Genesis version number has been set!");
  if (examData.ex_format() == NON_GE_PRODUCT) return refuse("Can't format a non-GE image!");
  if (examData.modality().find("MR") != 0) return refuse("sop_uid and se_typ are not recognized!");
  const std::int16_t seriesType = seriesData.se_typ();
  const bool knownSeriesType =
      seriesType == 1 || seriesType == 4 || seriesType == 9 || seriesType == 21 || seriesType == 22;
  if (unpackUid(mrImgData.sop_uid()).rfind(MR_STORAGE_UID, 0) != 0 && !knownSeriesType)
    return refuse("sop_uid and se_typ are not recognized!");
  if (!dcmDataDict.isDictionaryLoaded()) return refuse("Dictionary is not loaded!  Set DCMDICTPATH appropriately");

  DcmFileFormat file;
  dcmLoadStr(DCM_FILE_META_TEMPLATE, &file);
  file.loadAllDataIntoMemory();
  DcmMetaInfo* meta = file.getMetaInfo();
  DcmDataset* data = file.getDataset();
  {
    const DictReadLock lock;
    fillTags(colour);
    fillRawTags(rdb, prescan);

    const MapWriter writer(lock.dict());
    for (const auto& [key, text] : metaStrTags) {
      const bool put = writer.put(key, [&](const DcmTag& tag) { return meta->putAndInsertString(tag, text.c_str()); });
      // A file whose instance UID is the template's would be a wrong file.
      if (!put && key == DCM_MediaStorageSOPInstanceUID) return std::string(NOT_DEFINED);
    }
    for (const auto& [key, text] : strTags)
      writer.put(key, [&](const DcmTag& tag) { return data->putAndInsertString(tag, text.c_str()); });
    for (const auto& [key, bytes] : obTags)
      writer.put(key, [&](const DcmTag& tag) {
        return data->putAndInsertUint8Array(tag, reinterpret_cast<const Uint8*>(bytes.data()),
                                            static_cast<unsigned long>(bytes.size()));
      });
    for (const auto& [key, value] : ssTags)
      writer.put(key, [&](const DcmTag& tag) { return data->putAndInsertSint16(tag, value, 0); });
    for (const auto& [key, value] : usTags)
      writer.put(key, [&](const DcmTag& tag) { return data->putAndInsertUint16(tag, value, 0); });
    for (const auto& [key, values] : usArrayTags)
      writer.put(key, [&](const DcmTag& tag) {
        return data->putAndInsertUint16Array(tag, values.data(), static_cast<unsigned long>(values.size()));
      });
    for (const auto& [key, value] : slTags)
      writer.put(key, [&](const DcmTag& tag) { return data->putAndInsertSint32(tag, value, 0); });
    for (const auto& [key, value] : ulTags)
      writer.put(key, [&](const DcmTag& tag) { return data->putAndInsertUint32(tag, value, 0); });
    for (const auto& [key, items] : seqTags) {
      DcmItem* item = nullptr;
      const OFCondition status = data->findOrCreateSequenceItem(DcmTag(key), item, 0);
      if (status.bad() || item == nullptr) {
        writer.report("Couldn't create sequence ", key, status);
        continue;
      }
      for (const TextMap& entries : items)
        for (const auto& [entryKey, text] : entries)
          writer.put(entryKey, [&](const DcmTag& tag) { return item->putAndInsertString(tag, text.c_str()); });
    }
  }
  const std::string bytes = dcmUnloadFile(&file);
  return bytes.empty() ? std::string(NOT_DEFINED) : bytes;
}

// ---------------------------------------------------------------- tag filling

// Forms of the attribute rows' conditions and values.
#define ALWAYS true
#define V_LE(n) (version <= (n))
#define NOT_NUL_LED(text) (!beginsWithNul(text))
#define BOTH(a, b) ((a) && (b))
#define GT(x, n) ((x) > (n))
#define RDB_REV(r) (rdb.size() != 0 && static_cast<double>(rdb.rdbRevision()) >= (r))
#define PRESCAN_REV(r) (RDB_REV(r) && prescan.size() != 0)
#define FIELD(section, getter) section.getter()
#define CONV(converter, ...) converter(__VA_ARGS__)
#define VERSION version
#define LIT(value) value
#define INSTANCE_UID instanceUid
#define NUM(x, decimals) numToStr(x, decimals)
#define PER(x, divisor) (static_cast<double>(x) / (divisor))
#define JOIN(...) joinValues(__VA_ARGS__)
#define META_STR_MAP metaStrTags
#define STR_MAP strTags
#define OB_MAP obTags
#define SS_MAP ssTags
#define SL_MAP slTags
#define UL_MAP ulTags
#define US_MAP usTags
#define DCM_ROW(group, element, name, map, condition, value) \
  if (condition) setRow(map##_MAP, DcmTagKey(group, element), value);
#define DCM_HAND_ROW(group, element, name, map, filler) filler(DcmTagKey(group, element));

void GEImgHdrDcm::fillTags(const int& colour) {
  static_cast<void>(colour);  // read by the pixel-description rows only
  clearMaps();
  const std::string instanceUid = unpackUid(mrImgData.imageUid());
#include "DcmRows0002.def"
#include "DcmRows0008.def"
#include "DcmRows0009.def"
#include "DcmRows0010.def"
#include "DcmRows0011.def"
}

void GEImgHdrDcm::fillRawTags(const GERdbHdr& rdb, const GEPrescanHdr& prescan) {
#include "DcmRawRows.def"
}

#undef ALWAYS
#undef V_LE
#undef NOT_NUL_LED
#undef BOTH
#undef GT
#undef RDB_REV
#undef PRESCAN_REV
#undef FIELD
#undef CONV
#undef VERSION
#undef LIT
#undef INSTANCE_UID
#undef NUM
#undef PER
#undef JOIN
#undef META_STR_MAP
#undef STR_MAP
#undef OB_MAP
#undef SS_MAP
#undef SL_MAP
#undef UL_MAP
#undef US_MAP
#undef DCM_ROW
#undef DCM_HAND_ROW

void GEImgHdrDcm::studyReference(const DcmTagKey& key) {
  if (beginsWithNul(examData.refSopInstUid())) return;
  TextMap item;
  item[DCM_ReferencedSOPClassUID] = unpackUid(examData.refSopClassUid());
  item[DCM_ReferencedSOPInstanceUID] = unpackUid(examData.refSopInstUid());
  seqTags[key] = ItemList{item};
}

void GEImgHdrDcm::seriesReference(const DcmTagKey& key) {
  if (beginsWithNul(seriesData.refSopInstUid())) return;
  TextMap item;
  item[DCM_ReferencedSOPClassUID] = unpackUid(seriesData.refSopClassUid());
  item[DCM_ReferencedSOPInstanceUID] = unpackUid(seriesData.refSopInstUid());
  seqTags[key] = ItemList{item};
}

void GEImgHdrDcm::patientAge(const DcmTagKey& key) {
  const std::string age = dcmAge(examData.patientAge(), examData.patientAgeUnit());
  if (!beginsWithNul(age)) strTags[key] = age;
}

std::int32_t GEImgHdrDcm::echoLocations(const std::int16_t& locations, const std::int16_t& echoes) {
  const std::int32_t factor = echoes == -1 ? 1 : echoes;
  return static_cast<std::int32_t>(locations) * factor;
}

// ---------------------------------------------------------------- converters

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
