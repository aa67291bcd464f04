#include "GEImgHdrDcm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>
#include <type_traits>
#include <utility>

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

template <class T>
bool isEither(const T& x, int a, int b) {
  return x == a || x == b;
}

// A text up to its first NUL byte.
std::string beforeNul(const std::string& text) { return text.substr(0, text.find('\0')); }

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

bool hasBit(const std::int32_t& value, std::uint32_t bit) { return (static_cast<std::uint32_t>(value) & bit) != 0; }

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
// beyond the 64-bit range.
std::uint16_t low16Bits(const float& value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(static_cast<double>(value));
  constexpr double LIMIT = 9223372036854775808.0;  // 2^63
  std::int64_t whole;
  if (t >= LIMIT)
    whole = std::numeric_limits<std::int64_t>::max();
  else if (t < -LIMIT)
    whole = std::numeric_limits<std::int64_t>::min();
  else
    whole = static_cast<std::int64_t>(t);
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(whole) & 0xFFFFu);
}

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
      const bool put =
          writer.put(key, [&, &text = text](const DcmTag& tag) { return meta->putAndInsertString(tag, text.c_str()); });
      // A file whose instance UID is the template's would be a wrong file.
      if (!put && key == DCM_MediaStorageSOPInstanceUID) return std::string(NOT_DEFINED);
    }
    for (const auto& [key, text] : strTags)
      writer.put(key, [&, &text = text](const DcmTag& tag) { return data->putAndInsertString(tag, text.c_str()); });
    for (const auto& [key, bytes] : obTags)
      writer.put(key, [&, &bytes = bytes](const DcmTag& tag) {
        return data->putAndInsertUint8Array(tag, reinterpret_cast<const Uint8*>(bytes.data()),
                                            static_cast<unsigned long>(bytes.size()));
      });
    for (const auto& [key, value] : ssTags)
      writer.put(key, [&, &value = value](const DcmTag& tag) { return data->putAndInsertSint16(tag, value, 0); });
    for (const auto& [key, value] : usTags)
      writer.put(key, [&, &value = value](const DcmTag& tag) { return data->putAndInsertUint16(tag, value, 0); });
    for (const auto& [key, values] : usArrayTags)
      writer.put(key, [&, &values = values](const DcmTag& tag) {
        return data->putAndInsertUint16Array(tag, values.data(), static_cast<unsigned long>(values.size()));
      });
    for (const auto& [key, value] : slTags)
      writer.put(key, [&, &value = value](const DcmTag& tag) { return data->putAndInsertSint32(tag, value, 0); });
    for (const auto& [key, value] : ulTags)
      writer.put(key, [&, &value = value](const DcmTag& tag) { return data->putAndInsertUint32(tag, value, 0); });
    for (const auto& [key, items] : seqTags) {
      DcmItem* item = nullptr;
      const OFCondition status = data->findOrCreateSequenceItem(DcmTag(key), item, 0);
      if (status.bad() || item == nullptr) {
        writer.report("Couldn't create sequence ", key, status);
        continue;
      }
      for (const TextMap& entries : items)
        for (const auto& [entryKey, text] : entries)
          writer.put(entryKey,
                     [&, &text = text](const DcmTag& tag) { return item->putAndInsertString(tag, text.c_str()); });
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
#define NE(x, n) ((x) != (n))
#define EQ(x, n) ((x) == (n))
#define EITHER(x, a, b) isEither(x, a, b)
#define BIT(x, bit) hasBit(x, bit)
#define V_GT(n) (version > (n))
#define PICK(condition, a, b) ((condition) ? std::string(a) : std::string(b))
#define FLOAT_SUM(a, b) static_cast<float>((a) + (b))
#define WIDE(x) static_cast<std::int32_t>(x)
#define ECHO_WINDOW_SET autoWindow().has_value()
#define AUTO_WINDOW(value) autoWindow()->value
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
#define US_ARRAY_MAP usArrayTags
#define BEGINS_WITH(text, prefix) ((text).rfind(prefix, 0) == 0)
#define COLOUR (colour != 0)
#define BY_COLOUR(colourValue, greyValue) (COLOUR ? (colourValue) : (greyValue))
#define CHOOSE(condition, a, b) ((condition) ? (a) : (b))
#define NOT_EMPTY(area) (!(area).empty())
#define AREA(area) area
#define SECTION_BYTES(section) section.retHdr(UNSET)
#define DCM_ROW(group, element, name, map, condition, value) \
  if (condition) setRow(map##_MAP, DcmTagKey(group, element), value);
#define DCM_HAND_ROW(group, element, name, map, filler) filler(DcmTagKey(group, element));

void GEImgHdrDcm::fillTags(const int& colour) {
  clearMaps();
  const std::string instanceUid = unpackUid(mrImgData.imageUid());
#define DCM_TABLE(group)
#include "DcmRowTables.inc"
#undef DCM_TABLE
}

void GEImgHdrDcm::fillRawTags(const GERdbHdr& rdb, const GEPrescanHdr& prescan) {
#include "DcmRawRows.def"
}

#undef ALWAYS
#undef V_LE
#undef NOT_NUL_LED
#undef BOTH
#undef GT
#undef NE
#undef EQ
#undef EITHER
#undef BIT
#undef V_GT
#undef PICK
#undef FLOAT_SUM
#undef WIDE
#undef ECHO_WINDOW_SET
#undef AUTO_WINDOW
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
#undef US_ARRAY_MAP
#undef BEGINS_WITH
#undef COLOUR
#undef BY_COLOUR
#undef CHOOSE
#undef NOT_EMPTY
#undef AREA
#undef SECTION_BYTES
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

void GEImgHdrDcm::contrastAgent(const DcmTagKey& key) {
  if (seriesData.contrast() == 0) return;
  if (mrImgData.contrastRoute() == 1)
    strTags[key] = mrImgData.contrastAgentOral();
  else if (mrImgData.contrastRoute() == 2)
    strTags[key] = mrImgData.contrastAgentIv();
  else if (mrImgData.contrastRoute() == 3)
    strTags[key] = beforeNul(mrImgData.contrastAgentOral()) + " & " + beforeNul(mrImgData.contrastAgentIv());
  else if (mrImgData.contrastRoute() != 0)
    strTags[key] = "";
}

void GEImgHdrDcm::contrastRoute(const DcmTagKey& key) {
  if (seriesData.contrast() == 0) return;
  if (mrImgData.contrastRoute() == 1)
    strTags[key] = "Oral";
  else if (mrImgData.contrastRoute() == 2)
    strTags[key] = "IV";
  else if (mrImgData.contrastRoute() == 3)
    strTags[key] = "Oral & IV";
}

void GEImgHdrDcm::scanOptions(const DcmTagKey& key) {
  const GEMRImgData& im = mrImgData;
  std::string options = dcmScanOpt(im.pulseSequence(), im.intensityCorrection(), im.graphicallyPrescribed(),
                                   im.prepPulse(), im.imagingMode(), im.imagingOptions(), im.intSlop7(),
                                   im.angioFlag(), im.numExcitations(), im.fractionalEcho(), im.saturationPlanes(),
                                   im.satFatWaterBone());
  if (version > 10) dcmScanOptExt(options, im.intSlop17(), im.artMode());
  strTags[key] = options;
}

void GEImgHdrDcm::softwareVersions(const DcmTagKey& key) {
  std::string text = beforeNul(examData.swVersion());
  if (version > 8) text += "\\LX\\MR Software release:";
  strTags[key] = text;
}

void GEImgHdrDcm::transmitCoil(const DcmTagKey& key) {
  const std::string coil =
      dcmXmitCoil(mrImgData.transmittingCoil(), mrImgData.surfaceCoilType(), mrImgData.receiveCoilName());
  if (!coil.empty()) strTags[key] = coil;
}

void GEImgHdrDcm::secondEcho(const DcmTagKey& key) {
  const std::int16_t echoes = mrImgData.numberOfEchoes();
  strTags[key] = echoes != -1 && echoes <= 1 ? numToStr(std::int32_t{0}, -1) : numToStr(mrImgData.echoTime2(), -1);
}

void GEImgHdrDcm::echoCount(const DcmTagKey& key) {
  const std::int16_t echoes = mrImgData.numberOfEchoes();
  ssTags[key] = echoes == -1 ? std::int16_t{1} : echoes;
}

void GEImgHdrDcm::stackId(const DcmTagKey& key) {
  if (version > 10 && mrImgData.numStacks() > 0) strTags[key] = numToStr(mrImgData.stackId(), -1);
}

void GEImgHdrDcm::inStackPosition(const DcmTagKey& key) {
  if (!(version > 10 && mrImgData.numStacks() > 0 && version > 12 && mrImgData.inStackPosition() > 0)) return;
  // In 64 bits, so that no image number overflows; the low 32 bits are kept.
  const std::int64_t position = mrImgData.inStackPosition();
  const std::int64_t image = mrImgData.imageNumber();
  const std::int64_t stacks = mrImgData.numStacks();
  ulTags[key] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(position + (image - 1) / (stacks + 1)));
}

std::optional<GEImgHdrDcm::AutoWindow> GEImgHdrDcm::autoWindow() const {
  struct Set {
    float (GESeriesData::*alpha)() const;
    float (GESeriesData::*beta)() const;
    std::uint16_t (GESeriesData::*window)() const;
    std::int16_t (GESeriesData::*level)() const;
  };
  static constexpr Set SETS[] = {
      {&GESeriesData::autoWinAlpha1, &GESeriesData::autoWinBeta1, &GESeriesData::autoWinWidth1,
       &GESeriesData::autoWinLevel1},
      {&GESeriesData::autoWinAlpha2, &GESeriesData::autoWinBeta2, &GESeriesData::autoWinWidth2,
       &GESeriesData::autoWinLevel2},
      {&GESeriesData::autoWinAlpha3, &GESeriesData::autoWinBeta3, &GESeriesData::autoWinWidth3,
       &GESeriesData::autoWinLevel3},
      {&GESeriesData::autoWinAlpha4, &GESeriesData::autoWinBeta4, &GESeriesData::autoWinWidth4,
       &GESeriesData::autoWinLevel4},
      {&GESeriesData::autoWinAlpha5, &GESeriesData::autoWinBeta5, &GESeriesData::autoWinWidth5,
       &GESeriesData::autoWinLevel5},
      {&GESeriesData::autoWinAlpha6, &GESeriesData::autoWinBeta6, &GESeriesData::autoWinWidth6,
       &GESeriesData::autoWinLevel6},
      {&GESeriesData::autoWinAlpha7, &GESeriesData::autoWinBeta7, &GESeriesData::autoWinWidth7,
       &GESeriesData::autoWinLevel7},
      {&GESeriesData::autoWinAlpha8, &GESeriesData::autoWinBeta8, &GESeriesData::autoWinWidth8,
       &GESeriesData::autoWinLevel8},
  };
  const std::int16_t echo = mrImgData.echoNumber();
  if (echo < 1 || echo > 8) return std::nullopt;
  const Set& set = SETS[echo - 1];
  return AutoWindow{(seriesData.*set.alpha)(), (seriesData.*set.beta)(), (seriesData.*set.window)(),
                    (seriesData.*set.level)()};
}

float GEImgHdrDcm::pixelBandwidth(const float& bandwidth, const std::int16_t& matrixX) {
  const float product = bandwidth * 2000.0f;
  const float quotient = product / static_cast<float>(matrixX);
  return quotient;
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

float roundSig(float x, int n) {
  if (n <= 0 || x == 0) return x;
  // Such floats are whole numbers already, and have no integer part to count.
  if (!std::isfinite(x) || std::fabs(x) >= 2147483648.0f) return x;
  const auto whole = static_cast<std::int32_t>(x);
  const std::int32_t magnitude = whole < 0 ? -whole : whole;
  const int integerDigits = magnitude == 0 ? 0 : static_cast<int>(std::log10(static_cast<float>(magnitude))) + 1;
  const float fraction = std::fabs(x - static_cast<float>(whole));
  const int leadingZeros = fraction == 0 ? 0 : -static_cast<int>(std::log10(fraction));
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
