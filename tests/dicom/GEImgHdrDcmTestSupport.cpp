#include "GEImgHdrDcmTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include "DcmFileFunctions.h"
#include "DicomTestSupport.h"
#include "HdrStatics.h"
#include "HdrTables.h"

namespace dcmfix {

std::string standardDictionary() {
  const std::string defaults = DCM_DICT_DEFAULT_PATH;
  return defaults.substr(0, defaults.find(':'));
}

std::string privateDictionary() { return GEMS_PRIVATE_DICTIONARY; }

std::string testDictionaryPath() { return standardDictionary() + ":" + privateDictionary(); }

std::vector<int> imageVersions() {
  std::vector<int> out;
  for (const auto& [v, kind] : VerFile())
    if (kind == FILE_KIND_IMG) out.push_back(v);
  return out;
}

float revisionOf(int raw) { return hdrLayout().RawRevs.at(raw).front(); }

namespace {
// Runs before main, so before the toolkit first reads its dictionary. A child
// process of a death test runs it again and may choose another one before
// its first look-up.
const bool kDictionaryChosen = setenv("DCMDICTPATH", testDictionaryPath().c_str(), 1) == 0;

std::optional<std::string> valueOf(DcmItem* item, const DcmTagKey& key) {
  DcmElement* element = nullptr;
  if (item == nullptr || item->findAndGetElement(key, element).bad() || element == nullptr) return std::nullopt;
  OFString text;
  if (element->getLength() == 0) return std::string();
  if (element->getOFStringArray(text).bad()) return std::nullopt;
  return std::string(text.c_str(), text.length());
}
}  // namespace

ParsedDicom::ParsedDicom(const std::string& bytes) {
  static_cast<void>(kDictionaryChosen);
  ok_ = dcmLoadStr(bytes, &file_) == 0;
}

std::optional<std::string> ParsedDicom::value(const DcmTagKey& key) const { return valueOf(file_.getDataset(), key); }

std::optional<std::string> ParsedDicom::metaValue(const DcmTagKey& key) const {
  return valueOf(file_.getMetaInfo(), key);
}

std::optional<std::string> ParsedDicom::bytes(const DcmTagKey& key) const {
  const Uint8* data = nullptr;
  unsigned long count = 0;
  if (file_.getDataset()->findAndGetUint8Array(key, data, &count).bad()) return std::nullopt;
  return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), count);
}

int ParsedDicom::itemCount(const DcmTagKey& seq) const {
  DcmSequenceOfItems* sequence = nullptr;
  if (file_.getDataset()->findAndGetSequence(seq, sequence).bad() || sequence == nullptr) return -1;
  return static_cast<int>(sequence->card());
}

std::vector<std::pair<DcmTagKey, std::string>> ParsedDicom::itemValues(const DcmTagKey& seq, int item) const {
  std::vector<std::pair<DcmTagKey, std::string>> out;
  DcmItem* entry = nullptr;
  if (file_.getDataset()->findAndGetSequenceItem(seq, entry, item).bad() || entry == nullptr) return out;
  for (unsigned long i = 0; i < entry->card(); ++i) {
    DcmElement* element = entry->getElement(i);
    out.emplace_back(element->getTag(), valueOf(entry, element->getTag()).value_or("?"));
  }
  return out;
}

std::vector<DcmTagKey> ParsedDicom::tags() const {
  std::vector<DcmTagKey> out;
  DcmDataset* data = file_.getDataset();
  for (unsigned long i = 0; i < data->card(); ++i) out.push_back(data->getElement(i)->getTag());
  return out;
}

namespace {
std::string joinQuoted(const std::vector<std::string>& paths) {
  std::string out;
  for (const std::string& p : paths) out += " " + dicomtest::shellQuote(p);
  return out;
}
}  // namespace

ReaderRun dumpAll(const std::vector<std::string>& paths) {
  const dicomtest::CommandResult r = dicomtest::run("dcmdump" + joinQuoted(paths) + " 2>&1");
  const bool errors = r.output.find("\nE: ") != std::string::npos || r.output.rfind("E: ", 0) == 0;
  return {r.status == 0 && !errors, r.output};
}

ReaderRun pydicomAll(const std::vector<std::string>& paths) {
  static const char* script =
      "import sys, pydicom\n"
      "for p in sys.argv[1:]:\n"
      "    d = pydicom.dcmread(p)\n"
      "    for e in d.iterall():\n"
      "        e.value\n"
      "    m = d.file_meta\n"
      "    same = m.MediaStorageSOPInstanceUID == d.SOPInstanceUID\n"
      "    print('FILE', p, 'SAME' if same else 'DIFFERENT', m.ImplementationClassUID, "
      "m.ImplementationVersionName)\n";
  const char* python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const dicomtest::CommandResult r =
      dicomtest::run(std::string(python) + " -c " + dicomtest::shellQuote(script) + joinQuoted(paths));
  return {r.status == 0, r.output};
}

}  // namespace dcmfix
