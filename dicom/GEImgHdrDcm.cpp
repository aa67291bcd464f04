#include "GEImgHdrDcm.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdicent.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcmetinf.h>

#include "DcmFileFunctions.h"
#include "DcmSupport.h"
#include "GEftype.h"
#include "HdrTypes.h"
#include "NumToStr.h"
#include "PackedUid.h"
#include "WholeHeader.h"

using dcmsupport::hasBit;
using dcmsupport::joinValues;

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
constexpr char MR_STORAGE_UID[] = "1.2.840.10008.5.1.4.1.1.4";

bool beginsWithNul(const std::string& text) { return !text.empty() && text[0] == '\0'; }

template <class T>
bool isEither(const T& x, int a, int b) {
  return x == a || x == b;
}

// The maps a row names in its map column.
namespace rowmap {
constexpr auto META_STR = &GEImgHdrDcm::metaStrTags;
constexpr auto STR = &GEImgHdrDcm::strTags;
constexpr auto OB = &GEImgHdrDcm::obTags;
constexpr auto SS = &GEImgHdrDcm::ssTags;
constexpr auto SL = &GEImgHdrDcm::slTags;
constexpr auto UL = &GEImgHdrDcm::ulTags;
constexpr auto US = &GEImgHdrDcm::usTags;
constexpr auto US_ARRAY = &GEImgHdrDcm::usArrayTags;
}  // namespace rowmap

// Stores a row's value, converted to the map's value type.
template <class Map, class T>
void setRow(Map& map, const DcmTagKey& key, const T& value) {
  map[key] = static_cast<typename Map::mapped_type>(value);
}

// A value of an OB map: bytes, not text.
struct Bytes {
  const std::string& bytes;
};

// One put per kind of value.
OFCondition put(DcmItem& into, const DcmTag& tag, const std::string& text) {
  return into.putAndInsertString(tag, text.c_str());
}
OFCondition put(DcmItem& into, const DcmTag& tag, const Bytes& value) {
  return into.putAndInsertUint8Array(tag, reinterpret_cast<const Uint8*>(value.bytes.data()),
                                     static_cast<unsigned long>(value.bytes.size()));
}
OFCondition put(DcmItem& into, const DcmTag& tag, const std::int16_t& value) {
  return into.putAndInsertSint16(tag, value, 0);
}
OFCondition put(DcmItem& into, const DcmTag& tag, const std::uint16_t& value) {
  return into.putAndInsertUint16(tag, value, 0);
}
OFCondition put(DcmItem& into, const DcmTag& tag, const std::vector<std::uint16_t>& values) {
  return into.putAndInsertUint16Array(tag, values.data(), static_cast<unsigned long>(values.size()));
}
OFCondition put(DcmItem& into, const DcmTag& tag, const std::int32_t& value) {
  return into.putAndInsertSint32(tag, value, 0);
}
OFCondition put(DcmItem& into, const DcmTag& tag, const std::uint32_t& value) {
  return into.putAndInsertUint32(tag, value, 0);
}

// A map value as it goes in: as stored (an OB map gives its values as Bytes).
struct AsStored {
  template <class T>
  const T& operator()(const T& value) const {
    return value;
  }
};

// Puts the maps into a file, reporting every refused put.
class MapWriter {
 public:
  explicit MapWriter(const DcmDataDictionary& dict) : dict_(dict) {}

  // Puts every value of `map` into `into`, each as `as` gives it, in key
  // order; stops at a refused put of `vital` and returns false.
  template <class Map, class As = AsStored>
  bool putAll(DcmItem& into, const Map& map, const DcmTagKey& vital = DcmTagKey(), As as = {}) const {
    for (const auto& [key, value] : map) {
      const OFCondition status = put(into, DcmTag(key), as(value));
      if (status.bad()) {
        report("Couldn't set tag ", key, status);
        if (key == vital) return false;
      }
    }
    return true;
  }

  // Puts each list entry of `sequences` into an item of its own.
  void putSequences(DcmItem& into, const std::map<DcmTagKey, GEImgHdrDcm::ItemList>& sequences) const {
    for (const auto& [key, items] : sequences) {
      for (std::size_t k = 0; k < items.size(); ++k) {
        DcmItem* item = nullptr;
        const OFCondition status = into.findOrCreateSequenceItem(DcmTag(key), item, static_cast<signed long>(k));
        if (status.bad() || item == nullptr) {
          report("Couldn't create sequence ", key, status);
          break;
        }
        putAll(*item, items[k]);
      }
    }
  }

 private:
  void report(const char* what, const DcmTagKey& key, const OFCondition& status) const {
    std::cerr << PREFIX << what << nameOf(key) << " " << key.toString().c_str() << ", " << status.text() << std::endl;
  }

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
  wholehdr::exitUnlessLoaded(GEImgHdr::assign(nameOrBytes), "GEImgHdrDcm::assign");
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
  if (examData.ex_format() == dcmsupport::NON_GE_PRODUCT) return refuse("Can't format a non-GE image!");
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
    const dcmsupport::DictReadLock lock;
    fillTags(colour);
    fillRawTags(rdb, prescan);

    const MapWriter writer(lock.dict());
    // A file whose instance UID is the template's would be a wrong file.
    if (!writer.putAll(*meta, metaStrTags, DCM_MediaStorageSOPInstanceUID)) return std::string(NOT_DEFINED);
    writer.putAll(*data, strTags);
    writer.putAll(*data, obTags, DcmTagKey(), [](const std::string& bytes) { return Bytes{bytes}; });
    writer.putAll(*data, ssTags);
    writer.putAll(*data, usTags);
    writer.putAll(*data, usArrayTags);
    writer.putAll(*data, slTags);
    writer.putAll(*data, ulTags);
    writer.putSequences(*data, seqTags);
  }
  const std::string bytes = dcmUnloadFile(&file);
  return bytes.empty() ? std::string(NOT_DEFINED) : bytes;
}

// ---------------------------------------------------------------- tag filling

void GEImgHdrDcm::fillTags(const int& colour) {
  clearMaps();
  const std::string instanceUid = unpackUid(mrImgData.imageUid());
#include "DcmRowFill.inc"
#include "DcmRowTables.inc"
#include "DcmRowFillEnd.inc"
}

void GEImgHdrDcm::fillRawTags(const GERdbHdr& rdb, const GEPrescanHdr& prescan) {
  const auto rdbAtLeast = [&rdb](double revision) {
    return rdb.size() != 0 && static_cast<double>(rdb.rdbRevision()) >= revision;
  };
  const auto prescanAtLeast = [&](double revision) { return rdbAtLeast(revision) && prescan.size() != 0; };
#include "DcmRowFill.inc"
#include "DcmRawRows.def"
#include "DcmRowFillEnd.inc"
}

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
