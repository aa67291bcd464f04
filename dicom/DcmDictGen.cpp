// Build tool: writes the data-dictionary entries that the DICOM rendering
// and the DICOM file functions can ever look up, as rows of a C++ table
// (see DcmOwnDictionary.h).
//
//   dcm_dictgen <GE private dictionary> <output>
//
// The standard dictionary is the toolkit's, the first file of the default
// list the installed toolkit was configured with.
// The entries come from the toolkit's own loader, so each is exactly the
// one the full dictionaries would give for the tag:
//   - the standard entry of every tag of the attribute tables (image header
//     and raw header rows, exact or repeating, such as the private group
//     lengths and creators), of every tag a hand-written row puts inside a
//     sequence item, of the pixel functions and of the file meta header;
//   - every entry of the GE private dictionary.
#include <algorithm>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcdicent.h>
#include <dcmtk/dcmdata/dchashdi.h>

namespace {

// The tags of the attribute tables.
const DcmTagKey ROW_TAGS[] = {
#define DCM_TABLE(group)
#define DCM_ROW(group, element, name, map, condition, value) DcmTagKey(group, element),
#define DCM_HAND_ROW(group, element, name, map, filler) DcmTagKey(group, element),
#include "DcmRowTables.inc"
#include "DcmRawRows.def"
#undef DCM_TABLE
#undef DCM_ROW
#undef DCM_HAND_ROW
};

// Tags used outside the tables: the items of the reference sequences, and
// the pixel data with its sample size (the file meta header is taken whole).
const DcmTagKey OTHER_TAGS[] = {DCM_ReferencedSOPClassUID, DCM_ReferencedSOPInstanceUID, DCM_PixelData,
                                DCM_BitsAllocated};

const char* rangeName(DcmDictRangeRestriction r) {
  switch (r) {
    case DcmDictRange_Odd:
      return "DcmDictRange_Odd";
    case DcmDictRange_Even:
      return "DcmDictRange_Even";
    default:
      return "DcmDictRange_Unspecified";
  }
}

// One table row: the tag or tag range, its restrictions, VR, name, VM and version.
std::string row(const DcmDictEntry& e) {
  std::ostringstream out;
  const auto hex4 = [&out](unsigned value) -> std::ostringstream& {
    out << "0x" << std::hex << std::uppercase << std::setw(4) << std::setfill('0') << (value & 0xFFFFu) << std::dec
        << ", ";
    return out;
  };
  out << "{";
  hex4(e.getGroup());
  hex4(e.getElement());
  hex4(e.getUpperGroup());
  hex4(e.getUpperElement());
  out << rangeName(e.getGroupRangeRestriction()) << ", " << rangeName(e.getElementRangeRestriction()) << ", EVR_"
      << e.getVR().getVRName() << ", \"" << e.getTagName() << "\", " << e.getVMMin() << ", " << e.getVMMax()
      << ", \"" << e.getStandardVersion() << "\"},";
  return out.str();
}

// The first file of the toolkit's default dictionary list.
std::string standardDictionary() {
  const std::string list = DCM_DICT_DEFAULT_PATH;
  return list.substr(0, list.find(ENVIRONMENT_PATH_SEPARATOR));
}

bool load(DcmDataDictionary& dict, const std::string& path) {
  if (dict.loadDictionary(path.c_str())) return true;
  std::cerr << "dcm_dictgen: cannot load " << path << std::endl;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dcm_dictgen <GE private dictionary> <output>" << std::endl;
    return 2;
  }
  const std::string standardPath = standardDictionary();
  // Every dictionary starts with the toolkit's few built-in entries (items,
  // delimiters, generic group lengths); they are not written again.
  const DcmDataDictionary builtIn(OFFalse, OFFalse);
  DcmDataDictionary standard(OFFalse, OFFalse);
  DcmDataDictionary gems(OFFalse, OFFalse);
  if (!load(standard, standardPath) || !load(gems, argv[1])) return 1;

  // The standard entries in use, each once (a repeating entry serves many tags).
  std::set<const DcmDictEntry*> used;
  std::vector<DcmTagKey> tags(std::begin(ROW_TAGS), std::end(ROW_TAGS));
  tags.insert(tags.end(), std::begin(OTHER_TAGS), std::end(OTHER_TAGS));
  for (const DcmTagKey& tag : tags) {
    const DcmDictEntry* e = standard.findEntry(tag, nullptr);
    const DcmDictEntry* b = builtIn.findEntry(tag, nullptr);
    if (e != nullptr && !(b != nullptr && std::string(b->getTagName()) == e->getTagName())) used.insert(e);
  }
  for (auto it = standard.normalBegin(); it != standard.normalEnd(); ++it)
    if ((*it)->getGroup() == 0x0002) used.insert(*it);

  std::vector<std::string> rows;
  for (const DcmDictEntry* e : used) rows.push_back(row(*e));
  std::sort(rows.begin(), rows.end());
  std::vector<std::string> privateRows;
  for (auto it = gems.normalBegin(); it != gems.normalEnd(); ++it)
    if ((*it)->getGroup() % 2 == 1) privateRows.push_back(row(**it));
  std::sort(privateRows.begin(), privateRows.end());

  std::ofstream out(argv[2], std::ios::trunc);
  out << "// Generated by dcm_dictgen from " << standardPath << " and " << argv[1] << ": do not edit.\n"
      << "// " << rows.size() << " standard entries, then " << privateRows.size() << " GE private entries.\n";
  for (const std::string& r : rows) out << r << "\n";
  for (const std::string& r : privateRows) out << r << "\n";
  out.close();
  if (!out) {
    std::cerr << "dcm_dictgen: cannot write " << argv[2] << std::endl;
    return 1;
  }
  return 0;
}
