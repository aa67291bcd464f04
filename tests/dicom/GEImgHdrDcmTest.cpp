#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcdicent.h>
#include <dcmtk/dcmdata/dcerror.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "DcmFileFunctions.h"
#include "DicomTestSupport.h"
#include "GEImgHdrDcm.h"
#include "GEImgHdrDcmFixtures.h"
#include "GEImgHdrDcmTestSupport.h"
#include "HdrStatics.h"
#include "PackedUid.h"

using dcmfix::ParsedDicom;

namespace {

template <class F>
std::string stderrOf(F&& call) {
  testing::internal::CaptureStderr();
  call();
  return testing::internal::GetCapturedStderr();
}

using dcmfix::imageVersions;
using dcmfix::revisionOf;

std::string tagText(const DcmTagKey& key) { return key.toString().c_str(); }

std::size_t mapEntries(const GEImgHdrDcm& h) {
  return h.metaStrTags.size() + h.strTags.size() + h.obTags.size() + h.ssTags.size() + h.slTags.size() +
         h.ulTags.size() + h.usTags.size() + h.usArrayTags.size() + h.seqTags.size();
}

// A copy of the nine maps, to see whether an operation touched them.
struct MapsCopy {
  GEImgHdrDcm::TextMap meta, str, ob;
  std::map<DcmTagKey, std::int16_t> ss;
  std::map<DcmTagKey, std::int32_t> sl;
  std::map<DcmTagKey, std::uint32_t> ul;
  std::map<DcmTagKey, std::uint16_t> us;
  std::map<DcmTagKey, std::vector<std::uint16_t>> usArray;
  std::map<DcmTagKey, GEImgHdrDcm::ItemList> seq;
  explicit MapsCopy(const GEImgHdrDcm& h)
      : meta(h.metaStrTags),
        str(h.strTags),
        ob(h.obTags),
        ss(h.ssTags),
        sl(h.slTags),
        ul(h.ulTags),
        us(h.usTags),
        usArray(h.usArrayTags),
        seq(h.seqTags) {}
  bool operator==(const MapsCopy&) const = default;
};

// One entry in every map, as no filling would leave them.
void markMaps(GEImgHdrDcm& h) {
  const DcmTagKey key(0x7777, 0x0001);
  h.metaStrTags[key] = "meta";
  h.strTags[key] = "text";
  h.obTags[key] = std::string("\0\1", 2);
  h.ssTags[key] = -1;
  h.slTags[key] = -2;
  h.ulTags[key] = 3;
  h.usTags[key] = 4;
  h.usArrayTags[key] = {5, 6};
  h.seqTags[key] = {{{key, "item"}}};
}

// ---------------------------------------------------------------- the object

TEST(GEImgHdrDcm, ConstructedEmptyHasNoVersionAndEmptyMaps) {
  const GEImgHdrDcm h(UNSET, UNSET);
  EXPECT_EQ(h.version, UNSET);
  EXPECT_EQ(mapEntries(h), 0u);
}

TEST(GEImgHdrDcm, AssignByVersionEmptiesTheMapsAndReturnsTheInitResult) {
  const struct {
    int ver;
    int result;
    int version;
  } cases[] = {{3, 0, 3}, {29, 0, 29}, {30, UNSET, UNSET}, {2, 0, UNSET}, {UNSET, UNSET, UNSET}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ver);
    GEImgHdrDcm h(11, 1);
    markMaps(h);
    EXPECT_EQ(h.assign(c.ver, 0), c.result);
    EXPECT_EQ(h.version, c.version);
    EXPECT_EQ(mapEntries(h), 0u);
  }
}

TEST(GEImgHdrDcm, AssignFromHeaderBytesReadsTheHeaderAndEmptiesTheMaps) {
  for (int v : {1, 3, 11, 29}) {
    SCOPED_TRACE(v);
    GEImgHdrDcm source(UNSET, UNSET);
    dcmfix::fillMr(source, v, 0);
    const std::string bytes = source.retHdr(UNSET);

    GEImgHdrDcm h(UNSET, UNSET);
    markMaps(h);
    EXPECT_EQ(h.assign(bytes), 0);
    EXPECT_EQ(h.version, v);
    EXPECT_EQ(mapEntries(h), 0u);
    EXPECT_EQ(h.examData.patientName().substr(0, 9), std::string("DOE^JANE\0", 9));

    const GEImgHdrDcm built(bytes);
    EXPECT_EQ(built.version, v);
    EXPECT_EQ(mapEntries(built), 0u);
  }
}

TEST(GEImgHdrDcmDeathTest, ConstructionFromUnreadableBytesEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(GEImgHdrDcm("neither a file nor an image header"), testing::ExitedWithCode(1),
              dicomtest::regexQuote("GEImgHdrDcm::assign: Can't init, leaving...\n"));
}

// ---------------------------------------------------------------- rendering

TEST(GEImgHdrDcmRendering, TemplateHoldsTheFileMetaGroupOfAnMrImage) {
  const std::string& t = DCM_FILE_META_TEMPLATE;
  ASSERT_EQ(t.size(), 342u);
  EXPECT_EQ(t.substr(0, 132), std::string(128, '\0') + "DICM");
  const struct {
    std::size_t offset;
    Uint16 element;
    const char* vr;
    std::string value;
  } elements[] = {
      {132, 0x0000, "UL", std::string("\xC6\0\0\0", 4)},
      {144, 0x0001, "OB", std::string("\0\1", 2)},
      {158, 0x0002, "UI", std::string("1.2.840.10008.5.1.4.1.1.4\0", 26)},
      {192, 0x0003, "UI", std::string("1.2.276.0.7230010.3.1.4.1101749287.24048.1072743040.1\0", 54)},
      {254, 0x0010, "UI", std::string("1.2.840.10008.1.2.1\0", 20)},
      {282, 0x0012, "UI", std::string("1.2.276.0.7230010.3.0.3.5.2\0", 28)},
      {318, 0x0013, "SH", "OFFIS_DCMTK_352 "},
  };
  for (const auto& e : elements) {
    SCOPED_TRACE(e.element);
    const std::string tag{'\x02', '\0', static_cast<char>(e.element & 0xFF), static_cast<char>(e.element >> 8)};
    EXPECT_EQ(t.substr(e.offset, 4), tag);
    EXPECT_EQ(t.substr(e.offset + 4, 2), e.vr);
    const bool ob = std::string(e.vr) == "OB";
    const std::size_t lengthAt = e.offset + (ob ? 8 : 6);
    const std::size_t length = static_cast<unsigned char>(t[lengthAt]) | static_cast<unsigned char>(t[lengthAt + 1])
                                                                             << 8;
    EXPECT_EQ(length, e.value.size());
    EXPECT_EQ(t.substr(lengthAt + (ob ? 4 : 2), e.value.size()), e.value);
  }
}

const std::vector<int> kRenderedVersions = {1, 3, 7, 9, 11, 29};

TEST(GEImgHdrDcmRendering, FilesOfEveryLayoutParseAndCarryTheToolkitsMetaInformation) {
  dicomtest::TempDir dir;
  std::vector<std::string> paths;
  for (int v : kRenderedVersions) {
    SCOPED_TRACE(v);
    GEImgHdrDcm h(UNSET, UNSET);
    dcmfix::fillMr(h, v, 1);
    const dcmfix::RawSections raw(10, 1, revisionOf(10));
    std::string file;
    EXPECT_EQ(stderrOf([&] { file = h.retDicomHdr(raw.rdb, raw.prescan, 0); }), "");
    ASSERT_NE(file, NOT_DEFINED);
    EXPECT_EQ(file.substr(0, 128), std::string(128, '\0'));
    EXPECT_EQ(file.substr(128, 4), "DICM");

    const ParsedDicom parsed(file);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.metaValue(DCM_MediaStorageSOPInstanceUID), dcmfix::INSTANCE_UID);
    EXPECT_EQ(parsed.value(DCM_SOPInstanceUID), dcmfix::INSTANCE_UID);
    EXPECT_EQ(parsed.metaValue(DCM_FileMetaInformationVersion), "00\\01");
    EXPECT_EQ(parsed.metaValue(DCM_MediaStorageSOPClassUID), dcmfix::MR_STORAGE);
    EXPECT_EQ(parsed.metaValue(DCM_TransferSyntaxUID), UID_LittleEndianExplicitTransferSyntax);
    EXPECT_EQ(parsed.metaValue(DCM_ImplementationClassUID), OFFIS_IMPLEMENTATION_CLASS_UID);
    EXPECT_EQ(parsed.metaValue(DCM_ImplementationVersionName), OFFIS_DTK_IMPLEMENTATION_VERSION_NAME);

    paths.push_back(dir.file("v" + std::to_string(v) + ".dcm"));
    dicomtest::writeFile(paths.back(), file);
  }
  const dcmfix::ReaderRun dump = dcmfix::dumpAll(paths);
  EXPECT_TRUE(dump.ok) << dump.log;
  const dcmfix::ReaderRun py = dcmfix::pydicomAll(paths);
  ASSERT_TRUE(py.ok) << py.log;
  for (const std::string& p : paths)
    EXPECT_NE(py.log.find("FILE " + p + " SAME " + OFFIS_IMPLEMENTATION_CLASS_UID + " " +
                          OFFIS_DTK_IMPLEMENTATION_VERSION_NAME + "\n"),
              std::string::npos)
        << py.log;
}

TEST(GEImgHdrDcmRendering, ByteOrderOfTheHeaderAndRepeatedRenderingsChangeNothing) {
  for (int v : imageVersions()) {
    SCOPED_TRACE(v);
    GEImgHdrDcm little(UNSET, UNSET), big(UNSET, UNSET);
    dcmfix::fillMr(little, v, 1);
    dcmfix::fillMr(big, v, 0);
    const dcmfix::RawSections rawLittle(10, 1, revisionOf(10)), rawBig(10, 0, revisionOf(10));
    const std::string first = little.retDicomHdr(rawLittle.rdb, rawLittle.prescan, 0);
    ASSERT_NE(first, NOT_DEFINED);
    const MapsCopy maps(little);
    EXPECT_EQ(little.retDicomHdr(rawLittle.rdb, rawLittle.prescan, 0), first);
    EXPECT_TRUE(MapsCopy(little) == maps) << "a second filling starts from empty maps";
    EXPECT_EQ(big.retDicomHdr(rawBig.rdb, rawBig.prescan, 0), first);
    EXPECT_TRUE(MapsCopy(big) == maps);
    // Colour data change the pixel description alone.
    ASSERT_NE(little.retDicomHdr(rawLittle.rdb, rawLittle.prescan, 1), NOT_DEFINED);
    MapsCopy colour(little), greyscale = maps;
    for (const DcmTagKey& key : {DCM_SamplesPerPixel, DCM_BitsAllocated, DCM_BitsStored, DCM_HighBit,
                                 DCM_PixelRepresentation, DCM_PlanarConfiguration}) {
      colour.us.erase(key);
      greyscale.us.erase(key);
    }
    colour.str.erase(DCM_PhotometricInterpretation);
    greyscale.str.erase(DCM_PhotometricInterpretation);
    EXPECT_TRUE(colour == greyscale);
  }
}

TEST(GEImgHdrDcmRendering, FormWithoutArgumentsEqualsEmptySectionsInGreyscale) {
  GEImgHdrDcm h(UNSET, UNSET);
  dcmfix::fillMr(h, 11, 1);
  const GERdbHdr rdb(UNSET, UNSET);
  const GEPrescanHdr prescan(UNSET, UNSET);
  const std::string withArguments = h.retDicomHdr(rdb, prescan, 0);
  ASSERT_NE(withArguments, NOT_DEFINED);
  EXPECT_EQ(h.retDicomHdr(), withArguments);
  EXPECT_EQ(h.strTags.count(DcmTagKey(0x0043, 0x1083)), 0u);
  EXPECT_EQ(h.usTags.count(DcmTagKey(0x0043, 0x107D)), 0u);
}

TEST(GEImgHdrDcmRendering, TextValuesAreCutAtTheirFirstNulInTheFileOnly) {
  GEImgHdrDcm h(UNSET, UNSET);
  dcmfix::fillMr(h, 11, 1);
  h.examData.institutionName(std::string("NORTH\0SOUTH", 11));
  const std::string file = h.retDicomHdr();
  ASSERT_NE(file, NOT_DEFINED);
  EXPECT_EQ(h.strTags.at(DCM_InstitutionName).substr(0, 11), std::string("NORTH\0SOUTH", 11));
  EXPECT_EQ(ParsedDicom(file).value(DCM_InstitutionName), "NORTH");
}

// ---------------------------------------------------------------- the checks

struct CheckCase {
  const char* label;
  std::function<void(GEImgHdrDcm&)> change;
  const char* line;  // nullptr: the rendering succeeds
};

TEST(GEImgHdrDcmRendering, HeadersThatAreNoGeMrImageAreRefused) {
  const char* const notMr = "GEImgHdrDcm::retDicomHdr: sop_uid and se_typ are not recognized!\n";
  const auto sopClass = [](const char* uid, std::int16_t seriesType) {
    return [=](GEImgHdrDcm& h) {
      h.mrImgData.sop_uid(std::string(32, '\0'));
      h.mrImgData.sop_uid(packUid(uid));
      h.seriesData.se_typ(seriesType);
    };
  };
  const CheckCase cases[] = {
      {"no version", [](GEImgHdrDcm& h) { h.assign(UNSET, UNSET); },
       "GEImgHdrDcm::retDicomHdr: No Genesis version number has been set!\n"},
      {"raw version code", [](GEImgHdrDcm& h) { h.assign(2, 1); },
       "GEImgHdrDcm::retDicomHdr: No Genesis version number has been set!\n"},
      {"product of another maker, modality CT",
       [](GEImgHdrDcm& h) {
         h.examData.ex_format(std::int16_t{37});
         h.examData.modality("CT");
       },
       "GEImgHdrDcm::retDicomHdr: Can't format a non-GE image!\n"},
      {"modality CT", [](GEImgHdrDcm& h) { h.examData.modality("CT"); }, notMr},
      {"modality ' MR'", [](GEImgHdrDcm& h) { h.examData.modality(" MR"); }, notMr},
      {"modality MRI", [](GEImgHdrDcm& h) { h.examData.modality("MRI"); }, nullptr},
      {"enhanced MR class, series type 2", sopClass("1.2.840.10008.5.1.4.1.1.4.1", 2), nullptr},
      {"secondary capture, series type 21", sopClass("1.2.840.10008.5.1.4.1.1.7", 21), nullptr},
      {"secondary capture, series type 2", sopClass("1.2.840.10008.5.1.4.1.1.7", 2), notMr},
      {"CT class, series type 9", sopClass("1.2.840.10008.5.1.4.1.1.2", 9), nullptr},
      {"CT class, series type 0", sopClass("1.2.840.10008.5.1.4.1.1.2", 0), notMr},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.label);
    GEImgHdrDcm h(UNSET, UNSET);
    dcmfix::fillMr(h, 11, 1);
    c.change(h);
    markMaps(h);
    const MapsCopy before(h);
    std::string result;
    const std::string err = stderrOf([&] { result = h.retDicomHdr(); });
    if (c.line == nullptr) {
      EXPECT_NE(result, NOT_DEFINED);
      EXPECT_EQ(h.strTags.count(DcmTagKey(0x7777, 0x0001)), 0u) << "filled afresh";
      continue;
    }
    EXPECT_EQ(err, c.line);
    EXPECT_EQ(result, NOT_DEFINED);
    EXPECT_TRUE(MapsCopy(h) == before);
  }
}

// The tests below choose the toolkit's dictionary in a child process of
// their own, before its first look-up there.

void useDictionary(const std::string& path) { setenv("DCMDICTPATH", path.c_str(), 1); }

// Renders a marked MR header and exits 0 when it gave "Not Defined" and left
// the maps as they were.
[[noreturn]] void renderRefused() {
  GEImgHdrDcm h(UNSET, UNSET);
  dcmfix::fillMr(h, 11, 1);
  markMaps(h);
  const MapsCopy before(h);
  const std::string out = h.retDicomHdr();
  std::exit(out == NOT_DEFINED && MapsCopy(h) == before ? 0 : 2);
}

// Renders an MR header whose instance UID cannot be put and exits 0 when it
// gave "Not Defined".
[[noreturn]] void renderWithoutStandardDictionary() {
  GEImgHdrDcm h(UNSET, UNSET);
  dcmfix::fillMr(h, 11, 1);
  std::exit(h.retDicomHdr() == NOT_DEFINED ? 0 : 2);
}

TEST(GEImgHdrDcmDeathTest, DictionaryProblemsGiveNotDefined) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT((useDictionary("/nonexistent-dictionary-folder/missing.dic"), renderRefused()),
              testing::ExitedWithCode(0),
              dicomtest::regexQuote("GEImgHdrDcm::retDicomHdr: Dictionary is not loaded!  Set DCMDICTPATH "
                                    "appropriately\n"));
  // Without the standard dictionary the instance UID of the meta
  // information has no VR: its put fails, and the file would carry the
  // template's UID.
  EXPECT_EXIT(
      (useDictionary(dcmfix::privateDictionary()), renderWithoutStandardDictionary()), testing::ExitedWithCode(0),
      dicomtest::regexQuote("GEImgHdrDcm::retDicomHdr: Couldn't set tag <No Tag Found> (0002,0003), ") + ".+\n");
}

// The private elements in the maps of a rendering.
std::set<DcmTagKey> privateElements(const GEImgHdrDcm& h) {
  std::set<DcmTagKey> out;
  const auto collect = [&out](const auto& map) {
    for (const auto& entry : map)
      if (entry.first.getGroup() % 2 == 1 && entry.first.getElement() >= 0x1000) out.insert(entry.first);
  };
  collect(h.strTags);
  collect(h.obTags);
  collect(h.ssTags);
  collect(h.slTags);
  collect(h.ulTags);
  collect(h.usTags);
  collect(h.usArrayTags);
  return out;
}

// A rendering that writes every private row of the image and raw headers.
std::string renderAllPrivateRows(GEImgHdrDcm& h) {
  dcmfix::fillMr(h, 1, 1);
  const dcmfix::RawSections raw(10, 1, revisionOf(10));
  return h.retDicomHdr(raw.rdb, raw.prescan, 0);
}

// Under the toolkit's default dictionary: one failure line per private
// element, nothing else, and the file still has the private groups' lengths
// and creators. Exits 0 when all of that holds.
[[noreturn]] void renderUnderDefaultDictionary() {
  unsetenv("DCMDICTPATH");
  GEImgHdrDcm h(UNSET, UNSET);
  std::string file;
  const std::string err = stderrOf([&] { file = renderAllPrivateRows(h); });
  std::set<std::string> expected;
  for (const DcmTagKey& key : privateElements(h))
    expected.insert("GEImgHdrDcm::retDicomHdr: Couldn't set tag <No Tag Found> " + tagText(key) + ", " +
                    OFCondition(EC_UnknownVR).text());
  std::multiset<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  bool ok = file != NOT_DEFINED && lines.size() == expected.size() &&
            std::set<std::string>(lines.begin(), lines.end()) == expected && !expected.empty();
  const ParsedDicom parsed(file);
  for (std::uint16_t group : {0x0009, 0x0011}) {
    ok = ok && parsed.value(DcmTagKey(group, 0x0000)).has_value();
    ok = ok && parsed.value(DcmTagKey(group, 0x0010)).has_value();
  }
  ok = ok && parsed.value(DcmTagKey(0x0009, 0x0010)) == "GEMS_IDEN_01" &&
       parsed.value(DcmTagKey(0x0011, 0x0010)) == "GEMS_PATI_01";
  if (!ok) std::cerr << "unexpected:\n" << err;
  std::exit(ok ? 0 : 2);
}

TEST(GEImgHdrDcmDeathTest, DefaultDictionaryRefusesEachPrivateElementOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(renderUnderDefaultDictionary(), testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- private dictionary

struct DictLine {
  DcmTagKey key;
  std::string vr;
};

// The rows of the dictionary file: "(gggg,eeee)", VR, name, VM and version,
// separated by tabs, upper-case hexadecimal tags.
std::vector<DictLine> privateDictionaryLines() {
  std::ifstream in(dcmfix::privateDictionary());
  EXPECT_TRUE(in.good());
  std::vector<DictLine> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    const std::string& tag = fields[0];
    const bool wellFormed = fields.size() == 5 && tag.size() == 11 && tag[0] == '(' && tag[5] == ',' &&
                            tag[10] == ')' && tag.find_first_not_of("0123456789ABCDEF(,)") == std::string::npos &&
                            fields[1].size() == 2;
    EXPECT_TRUE(wellFormed) << line;
    if (!wellFormed) continue;
    out.push_back({DcmTagKey(static_cast<Uint16>(std::stoul(tag.substr(1, 4), nullptr, 16)),
                             static_cast<Uint16>(std::stoul(tag.substr(6, 4), nullptr, 16))),
                   fields[1]});
  }
  return out;
}

// Longest value of each text VR the dictionary may give a text row.
const std::map<std::string, std::size_t> kTextVrLimits = {{"DS", 16}, {"IS", 12}, {"UI", 64}, {"SH", 16},
                                                          {"DT", 26}, {"LO", 64}, {"LT", 10240}};

TEST(GemsPrivateDictionary, ListsThePrivateElementsOfTheMapsWithFittingVrs) {
  // The 5X layout and the latest one between them write every private row:
  // the former the rows of the early layouts, the latter those of the later
  // ones; both with every optional row given.
  std::set<DcmTagKey> fromMaps;
  std::vector<std::unique_ptr<GEImgHdrDcm>> renderings;
  for (int v : {1, 29}) {
    auto& h = *renderings.emplace_back(std::make_unique<GEImgHdrDcm>(UNSET, UNSET));
    dcmfix::fillMr(h, v, 1);
    h.userDataArea = "USER";
    const dcmfix::RawSections raw(10, 1, revisionOf(10));
    ASSERT_NE(h.retDicomHdr(raw.rdb, raw.prescan, 0), NOT_DEFINED);
    const std::set<DcmTagKey> elements = privateElements(h);
    fromMaps.insert(elements.begin(), elements.end());
  }

  std::set<DcmTagKey> listed;
  for (const DictLine& line : privateDictionaryLines()) {
    SCOPED_TRACE(tagText(line.key) + " " + line.vr);
    EXPECT_TRUE(listed.insert(line.key).second) << "listed once";
    const DcmTagKey& k = line.key;
    const GEImgHdrDcm& h = renderings[0]->obTags.count(k) || renderings[0]->strTags.count(k) ||
                                   renderings[0]->ssTags.count(k) || renderings[0]->slTags.count(k) ||
                                   renderings[0]->ulTags.count(k) || renderings[0]->usTags.count(k)
                               ? *renderings[0]
                               : *renderings[1];
    // The VR of each numeric map is its own kind.
    const std::pair<bool, const char*> numeric[] = {{h.ssTags.count(k) > 0, "SS"},      {h.slTags.count(k) > 0, "SL"},
                                                    {h.ulTags.count(k) > 0, "UL"},      {h.usTags.count(k) > 0, "US"},
                                                    {h.usArrayTags.count(k) > 0, "US"}, {h.obTags.count(k) > 0, "OB"}};
    for (const auto& [held, vr] : numeric) {
      if (held) {
        EXPECT_EQ(line.vr, vr);
      }
    }
    if (h.strTags.count(k)) {
      ASSERT_EQ(kTextVrLimits.count(line.vr), 1u);
      std::string text = h.strTags.at(k);
      text = text.substr(0, text.find('\0'));
      std::size_t longest = 0;
      for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = line.vr == "LT" ? text.size() : std::min(text.find('\\', start), text.size());
        longest = std::max(longest, end - start);
        start = end + 1;
      }
      EXPECT_LE(longest, kTextVrLimits.at(line.vr)) << text;
    }
  }
  EXPECT_EQ(listed, fromMaps);
  EXPECT_EQ(listed.size(), 243u) << "the GE private elements of the rendering";
}

// ---------------------------------------------------------------- the rows

// One rendering of the row test: image version, raw header revision (none:
// empty sections) and whether the optional texts are left empty.
struct Render {
  int v;
  int raw;  // UNSET: empty rdb and prescan sections
  bool blanks;
  dcmfix::Acquisition acq{};
  int colour = 0;
  dcmfix::Parameters par{};
  double revision() const { return raw == UNSET ? 0.0 : static_cast<double>(revisionOf(raw)); }
  bool rdbFrom(double r) const { return raw != UNSET && revision() >= r; }
};

enum class Kind { Meta, Data, Sequence, Bytes };

struct RowCase {
  DcmTagKey key;
  Kind kind;
  std::function<bool(const Render&)> when;
  std::function<std::string(const Render&)> value;
};

bool always(const Render&) { return true; }
std::function<bool(const Render&)> vAtMost(int n) {
  return [n](const Render& r) { return r.v <= n; };
}
bool filledTexts(const Render& r) { return !r.blanks; }
std::function<std::string(const Render&)> is(const std::string& text) {
  return [text](const Render&) { return text; };
}
std::function<bool(const Render&)> rdbFrom(double revision) {
  return [revision](const Render& r) { return r.rdbFrom(revision); };
}
bool prescanRows(const Render& r) { return r.rdbFrom(14.3); }

// Rows of the image header up to version vMax whose values the raw header's
// prescan rows replace.
std::function<bool(const Render&)> imageOrPrescan(int vMax) {
  return [vMax](const Render& r) { return r.v <= vMax || prescanRows(r); };
}
std::function<std::string(const Render&)> prescanElse(const std::string& prescan, const std::string& image) {
  return [=](const Render& r) { return prescanRows(r) ? prescan : image; };
}
std::function<bool(const Render&)> vAbove(int n) {
  return [n](const Render& r) { return r.v > n; };
}
// The echo count of the fixture; blank texts go with an absent one.
int echoesOf(const Render& r) { return r.blanks ? -1 : r.acq.echoes; }
bool contrastGiven(const Render& r) { return r.acq.contrast != 0; }
int routeOf(const Render& r) { return r.acq.contrastRoute; }
bool matrixDirection(const Render& r) { return r.acq.freqDirection == 1 || r.acq.freqDirection == 2; }
bool autoWindowSet(const Render& r) { return r.acq.echoNumber >= 1 && r.acq.echoNumber <= 8; }
bool stacked(const Render& r) { return r.v > 10 && r.acq.numStacks > 0; }
std::function<std::string(const Render&)> userValue(int k) { return is(std::to_string(k) + ".500000"); }

std::function<std::string(const Render&)> byColour(const std::string& colour, const std::string& grey) {
  return [=](const Render& r) { return r.colour != 0 ? colour : grey; };
}
bool colourData(const Render& r) { return r.colour != 0; }
bool windowGiven(const Render& r) { return r.par.defaultWindow != 0; }
bool procedureTexts(const Render& r) { return r.par.procedureTexts; }
bool parmBlock(const Render& r) { return r.v > 5 && r.par.parmFlag != 0; }
bool packedUids(const Render& r) { return r.v > 8 && r.par.packedUids; }
bool markerIs(const std::string& marker, const char* letter) { return !marker.empty() && marker[0] == letter[0]; }
// The joined text of 0.5, 1000000, 0.00001 and 28 to 48.
std::string userList() {
  std::string text = "0.5\\1e+06\\1e-05";
  for (int k = 28; k <= 48; ++k) text += "\\" + std::to_string(k);
  return text;
}
// The bytes of an area: given, else as the empty header has it.
std::function<bool(const Render&)> areaWritten(std::optional<std::string> dcmfix::Parameters::*area,
                                               std::size_t emptyHeaderSize) {
  return [=](const Render& r) { return (r.par.*area).has_value() ? !(r.par.*area)->empty() : emptyHeaderSize > 0; };
}
std::function<std::string(const Render&)> areaBytes(std::optional<std::string> dcmfix::Parameters::*area,
                                                    std::size_t emptyHeaderSize) {
  return [=](const Render& r) { return (r.par.*area).value_or(std::string(emptyHeaderSize, '\0')); };
}
// A pixel range read from a patterned histogram, from the fixture's, or
// absent from a histogram without bytes.
std::function<std::string(const Render&)> pixelRange(const std::string& patterned, const std::string& fixture) {
  return [=](const Render& r) {
    if (!r.par.histogram) return fixture;
    return r.par.histogram->empty() ? std::string("-1") : patterned;
  };
}
constexpr std::size_t kUniqueIdAreaSize = 80;  // all NUL in an empty header
constexpr std::size_t kHistogramSize = 2068;

std::string modelOf(const Render& r) {
  if (r.v <= 14) return "GENESIS_SIGNA";  // software version 9
  if (r.v == 15) return "SIGNA HDxt";
  return "DISCOVERY MR450";  // 1.5 T
}

const std::vector<RowCase>& rowCases() {
  static const std::vector<RowCase> rows = {
      {{0x0002, 0x0003}, Kind::Meta, always, is(dcmfix::INSTANCE_UID)},
      {{0x0008, 0x0000}, Kind::Data, always, nullptr},
      {{0x0008, 0x0005}, Kind::Data, always, is("ISO_IR 100")},
      {{0x0008, 0x0008}, Kind::Data, always, is("ORIGINAL\\PRIMARY\\OTHER")},
      {{0x0008, 0x0016}, Kind::Data, always, is("1.2.840.10008.5.1.4.1.1.4")},
      {{0x0008, 0x0018}, Kind::Data, always, is(dcmfix::INSTANCE_UID)},
      {{0x0008, 0x0020}, Kind::Data, always, is("20010909")},
      {{0x0008, 0x0021}, Kind::Data, always, is("20050304")},
      {{0x0008, 0x0022}, Kind::Data, always, is("20080306")},
      {{0x0008, 0x0023}, Kind::Data, always, is("20080306")},
      {{0x0008, 0x0030}, Kind::Data, always, is("014640")},
      {{0x0008, 0x0031}, Kind::Data, always, is("050909")},
      {{0x0008, 0x0032}, Kind::Data, always, is("070809")},
      {{0x0008, 0x0033}, Kind::Data, always, is("070809")},
      {{0x0008, 0x0050}, Kind::Data, always, is("ACC-7")},
      {{0x0008, 0x0060}, Kind::Data, always, is("MR")},
      {{0x0008, 0x0070}, Kind::Data, always, is("GE MEDICAL SYSTEMS")},
      {{0x0008, 0x0080}, Kind::Data, always, is("GENERAL HOSPITAL")},
      {{0x0008, 0x0090}, Kind::Data, always, is("REF^DOC")},
      {{0x0008, 0x1010}, Kind::Data, always, is("MRS1")},
      {{0x0008, 0x1030}, Kind::Data, filledTexts, is("BRAIN")},
      {{0x0008, 0x103E}, Kind::Data, always, is("AX T1")},
      {{0x0008, 0x1060}, Kind::Data, filledTexts, is("READ^DOC")},
      {{0x0008, 0x1070}, Kind::Data, filledTexts, is("OPR")},
      {{0x0008, 0x1090}, Kind::Data, always, modelOf},
      {{0x0008, 0x1110},
       Kind::Sequence,
       filledTexts,
       is(std::string(dcmfix::STUDY_CLASS_UID) + " " + dcmfix::STUDY_INSTANCE_UID)},
      {{0x0008, 0x1111},
       Kind::Sequence,
       always,
       is(std::string(dcmfix::PPS_CLASS_UID) + " " + dcmfix::PPS_INSTANCE_UID)},
      {{0x0009, 0x0000}, Kind::Data, always, nullptr},
      {{0x0009, 0x0010}, Kind::Data, always, is("GEMS_IDEN_01")},
      {{0x0009, 0x1002}, Kind::Data, always, is("S123")},
      {{0x0009, 0x1004}, Kind::Data, always, is("SIGNA-MR")},
      {{0x0009, 0x1027}, Kind::Data, always, is(std::to_string(dcmfix::IMAGE_TIME))},
      {{0x0009, 0x1030}, Kind::Data, always, is("SVC-01")},
      {{0x0009, 0x1031}, Kind::Data, always, is("M1")},
      {{0x0009, 0x10E3}, Kind::Data, always, is(dcmfix::EQUIPMENT_UID)},
      {{0x0009, 0x10E9}, Kind::Data, always, is(std::to_string(dcmfix::SERIES_TIME + 60))},
      {{0x0009, 0x1001}, Kind::Data, vAtMost(3), is("GE_GENESIS_FF")},
      {{0x0009, 0x10E6}, Kind::Data, vAtMost(3), is("3")},
      {{0x0009, 0x10E7}, Kind::Data, vAtMost(11), is("4294967280")},
      {{0x0010, 0x0000}, Kind::Data, always, nullptr},
      {{0x0010, 0x0010}, Kind::Data, always, is("DOE^JANE")},
      {{0x0010, 0x0020}, Kind::Data, always, is("PID-42")},
      {{0x0010, 0x0030}, Kind::Data, always, is("19700102")},
      {{0x0010, 0x0040}, Kind::Data, always, is("F")},
      {{0x0010, 0x1010}, Kind::Data, always, [](const Render& r) { return r.blanks ? "" : "045Y"; }},
      {{0x0010, 0x1030}, Kind::Data, always, is("70.5")},
      {{0x0010, 0x21B0}, Kind::Data, always, is("NONE")},
      {{0x0011, 0x0000}, Kind::Data, vAtMost(7), nullptr},
      {{0x0011, 0x0010}, Kind::Data, vAtMost(7), is("GEMS_PATI_01")},
      {{0x0011, 0x1010}, Kind::Data, vAtMost(7), is("-3")},
      // group 0018
      {{0x0018, 0x0000}, Kind::Data, always, nullptr},
      {{0x0018, 0x0010},
       Kind::Data,
       [](const Render& r) { return contrastGiven(r) && routeOf(r) != 0; },
       [](const Render& r) -> std::string {
         if (routeOf(r) == 1) return "GAD-ORAL";
         if (routeOf(r) == 2) return "GAD-IV";
         if (routeOf(r) == 3) return "GAD-ORAL & GAD-IV";  // each agent cut at its padding
         return "";
       }},
      {{0x0018, 0x1040},
       Kind::Data,
       [](const Render& r) { return contrastGiven(r) && routeOf(r) >= 1 && routeOf(r) <= 3; },
       [](const Render& r) -> std::string {
         if (routeOf(r) == 1) return "Oral";
         if (routeOf(r) == 2) return "IV";
         return "Oral & IV";
       }},
      {{0x0018, 0x0020}, Kind::Data, always, is("GR")},
      {{0x0018, 0x0021}, Kind::Data, always, is("SS\\SK\\MP")},
      {{0x0018, 0x0022},
       Kind::Data,
       always,
       [](const Render& r) {
         return std::string("FAST_GEMS\\IIC_GEMS\\GRAPH_GEMS\\IRP_GEMS\\CG\\SQPIX_GEMS\\RAMP_SI_GEMS\\SS_GEMS\\"
                            "VASCANGIO_GEMS\\PFF\\SP\\FS\\WS") +
                (r.v > 10 ? "\\ARTM_GEMS\\ACC_GEMS" : "");
       }},
      {{0x0018, 0x0023}, Kind::Data, always, is("2D")},
      {{0x0018, 0x0025}, Kind::Data, always, is("Y")},
      {{0x0018, 0x0050}, Kind::Data, always, is("5")},
      {{0x0018, 0x0080}, Kind::Data, always, is("500")},
      {{0x0018, 0x0081}, Kind::Data, always, is("12.345")},
      {{0x0018, 0x0082}, Kind::Data, always, is("150")},
      {{0x0018, 0x0083}, Kind::Data, always, is("2")},
      {{0x0018, 0x0085}, Kind::Data, always, is("1H")},
      {{0x0018, 0x0086}, Kind::Data, always, [](const Render& r) { return std::to_string(r.acq.echoNumber); }},
      {{0x0018, 0x0087}, Kind::Data, always, is("1.5")},
      {{0x0018, 0x0088}, Kind::Data, always, is("6.5")},
      {{0x0018, 0x0091}, Kind::Data, always, is("4")},
      {{0x0018, 0x0093}, Kind::Data, always, is("100")},
      {{0x0018, 0x0094}, Kind::Data, always, is("75")},
      {{0x0018, 0x0095}, Kind::Data, [](const Render& r) { return r.acq.receiveBandwidth != 0; }, is("125")},
      {{0x0018, 0x1000}, Kind::Data, always, is("DEV123")},
      {{0x0018, 0x1020},
       Kind::Data,
       always,
       [](const Render& r) { return r.v > 8 ? "9\\LX\\MR Software release:" : "9"; }},
      {{0x0018, 0x1030}, Kind::Data, always, is("PROTO-A")},
      {{0x0018, 0x1050}, Kind::Data, [](const Render& r) { return r.acq.freqDirection != 0; }, is("1.25")},
      {{0x0018, 0x1060}, Kind::Data, always, is("250")},
      {{0x0018, 0x1062}, Kind::Data, always, is("500.0000")},
      {{0x0018, 0x1088}, Kind::Data, always, is("60")},
      {{0x0018, 0x1090}, Kind::Data, always, is("8")},
      {{0x0018, 0x1094}, Kind::Data, always, is("10")},
      {{0x0018, 0x1100}, Kind::Data, always, is("240")},
      {{0x0018, 0x1250}, Kind::Data, always, is("HEAD")},
      {{0x0018, 0x1251}, Kind::Data, always, is("HEAD")},
      {{0x0018, 0x1310},
       Kind::Data,
       matrixDirection,
       [](const Render& r) { return r.acq.freqDirection == 1 ? "256\\0\\0\\192" : "0\\256\\192\\0"; }},
      {{0x0018, 0x1312},
       Kind::Data,
       matrixDirection,
       [](const Render& r) { return r.acq.freqDirection == 1 ? "COL" : "ROW"; }},
      {{0x0018, 0x1314}, Kind::Data, always, is("90")},
      {{0x0018, 0x1315}, Kind::Data, always, is("Y")},
      {{0x0018, 0x1316}, Kind::Data, always, is("1.500000")},
      {{0x0018, 0x5100}, Kind::Data, always, is("HFS")},
      // group 0019
      {{0x0019, 0x0000}, Kind::Data, always, nullptr},
      {{0x0019, 0x0010}, Kind::Data, always, is("GEMS_ACQU_01")},
      {{0x0019, 0x100F}, Kind::Data, always, is("0.50000000")},
      {{0x0019, 0x1011}, Kind::Data, always, [](const Render& r) { return std::to_string(r.acq.contrast); }},
      {{0x0019, 0x1012}, Kind::Data, always, [](const Render& r) { return std::to_string(r.acq.lastPseq); }},
      {{0x0019, 0x1017}, Kind::Data, always, is("2")},
      {{0x0019, 0x1018}, Kind::Data, always, is("S")},
      {{0x0019, 0x1019}, Kind::Data, always, is("-12.5")},
      {{0x0019, 0x101A}, Kind::Data, always, is("I")},
      {{0x0019, 0x101B}, Kind::Data, always, is("62.5")},
      {{0x0019, 0x101E}, Kind::Data, always, is("180.000000")},
      {{0x0019, 0x105A}, Kind::Data, always, is("95.500000")},
      {{0x0019, 0x107D},
       Kind::Data,
       always,
       [](const Render& r) { return echoesOf(r) != -1 && echoesOf(r) <= 1 ? "0" : "30"; }},
      {{0x0019, 0x107E},
       Kind::Data,
       always,
       [](const Render& r) { return std::to_string(echoesOf(r) == -1 ? 1 : echoesOf(r)); }},
      {{0x0019, 0x107F}, Kind::Data, always, is("0.250000")},
      {{0x0019, 0x1081}, Kind::Data, always, is("1")},
      {{0x0019, 0x1084}, Kind::Data, always, is("2.500000")},
      {{0x0019, 0x1087}, Kind::Data, always, is("800.000000")},
      {{0x0019, 0x1088}, Kind::Data, always, is("8")},
      {{0x0019, 0x108D}, Kind::Data, always, is("100")},
      {{0x0019, 0x108F}, Kind::Data, always, is("1")},
      {{0x0019, 0x1090}, Kind::Data, always, is("3")},
      {{0x0019, 0x1091}, Kind::Data, always, is("1.250000")},
      {{0x0019, 0x1092}, Kind::Data, always, is("-20")},
      {{0x0019, 0x1097}, Kind::Data, always, is("7")},
      {{0x0019, 0x109B}, Kind::Data, always, is("2")},
      {{0x0019, 0x109C},
       Kind::Data,
       always,
       [](const Render& r) { return r.v > 9 && r.acq.lastPseq > 67 ? "fgre-2" : "fgre"; }},
      {{0x0019, 0x109D}, Kind::Data, always, is("20080306070809")},
      {{0x0019, 0x109E}, Kind::Data, always, is("efgre3d")},
      {{0x0019, 0x109F}, Kind::Data, always, is("2")},
      {{0x0019, 0x10A0}, Kind::Data, always, is("0")},
      {{0x0019, 0x10A1}, Kind::Data, always, is("1")},
      {{0x0019, 0x10A2}, Kind::Data, always, is("4242")},
      {{0x0019, 0x10A3}, Kind::Data, always, is("15000")},
      {{0x0019, 0x10A4}, Kind::Data, always, is("3")},
      {{0x0019, 0x10A7}, Kind::Data, always, userValue(0)},
      {{0x0019, 0x10A8}, Kind::Data, always, userValue(1)},
      {{0x0019, 0x10A9}, Kind::Data, always, userValue(2)},
      {{0x0019, 0x10AA}, Kind::Data, always, userValue(3)},
      {{0x0019, 0x10AB}, Kind::Data, always, userValue(4)},
      {{0x0019, 0x10AC}, Kind::Data, always, userValue(5)},
      {{0x0019, 0x10AD}, Kind::Data, always, userValue(6)},
      {{0x0019, 0x10AE}, Kind::Data, always, userValue(7)},
      {{0x0019, 0x10AF}, Kind::Data, always, userValue(8)},
      {{0x0019, 0x10B0}, Kind::Data, always, userValue(9)},
      {{0x0019, 0x10B1}, Kind::Data, always, userValue(10)},
      {{0x0019, 0x10B2}, Kind::Data, always, userValue(11)},
      {{0x0019, 0x10B3}, Kind::Data, always, userValue(12)},
      {{0x0019, 0x10B4}, Kind::Data, always, userValue(13)},
      {{0x0019, 0x10B5}, Kind::Data, always, userValue(14)},
      {{0x0019, 0x10B6}, Kind::Data, always, userValue(15)},
      {{0x0019, 0x10B7}, Kind::Data, always, userValue(16)},
      {{0x0019, 0x10B8}, Kind::Data, always, userValue(17)},
      {{0x0019, 0x10B9}, Kind::Data, always, userValue(18)},
      {{0x0019, 0x10BA}, Kind::Data, always, userValue(19)},
      {{0x0019, 0x10BB}, Kind::Data, always, userValue(20)},
      {{0x0019, 0x10BC}, Kind::Data, always, userValue(21)},
      {{0x0019, 0x10BD}, Kind::Data, always, userValue(22)},
      {{0x0019, 0x10BE}, Kind::Data, always, userValue(23)},
      {{0x0019, 0x10C0}, Kind::Data, always, is("2")},
      {{0x0019, 0x10C2}, Kind::Data, always, is("11")},
      {{0x0019, 0x10C3}, Kind::Data, always, is("12")},
      {{0x0019, 0x10C4}, Kind::Data, always, is("13")},
      {{0x0019, 0x10C5}, Kind::Data, always, is("14")},
      {{0x0019, 0x10C6}, Kind::Data, always, is("15")},
      {{0x0019, 0x10C7}, Kind::Data, always, is("16")},
      {{0x0019, 0x10C8}, Kind::Data, always, is("21")},
      {{0x0019, 0x10C9}, Kind::Data, always, is("22")},
      {{0x0019, 0x10CA}, Kind::Data, always, is("23")},
      {{0x0019, 0x10CB}, Kind::Data, always, is("1")},
      {{0x0019, 0x10CC}, Kind::Data, always, is("150")},
      {{0x0019, 0x10CD}, Kind::Data, always, is("1")},
      {{0x0019, 0x10D2}, Kind::Data, always, is("2")},
      {{0x0019, 0x10D3}, Kind::Data, always, is("MIP")},
      {{0x0019, 0x10D5}, Kind::Data, always, is("1")},
      {{0x0019, 0x10D7}, Kind::Data, always, is("4")},
      {{0x0019, 0x10D8}, Kind::Data, always, is("1")},
      {{0x0019, 0x10D9}, Kind::Data, always, userValue(24)},
      {{0x0019, 0x10DF}, Kind::Data, always, is("1.250000")},
      {{0x0019, 0x10E0}, Kind::Data, always, is("-2.500000")},
      {{0x0019, 0x10E2}, Kind::Data, always, is("0.750000")},
      {{0x0019, 0x10F2}, Kind::Data, always, is("5")},  // 65541 in 16 bits
      {{0x0019, 0x1085}, Kind::Data, vAtMost(7), is("1")},
      {{0x0019, 0x1098}, Kind::Data, vAtMost(7), is("2")},
      {{0x0019, 0x10C1}, Kind::Data, vAtMost(7), is("1")},
      // group 0020
      {{0x0020, 0x0000}, Kind::Data, always, nullptr},
      {{0x0020, 0x000D}, Kind::Data, always, is(dcmfix::STUDY_UID)},
      {{0x0020, 0x000E}, Kind::Data, always, is(dcmfix::SERIES_UID)},
      {{0x0020, 0x0010}, Kind::Data, always, is("4321")},
      {{0x0020, 0x0011}, Kind::Data, always, is("5")},
      {{0x0020, 0x0012}, Kind::Data, always, is("1")},
      {{0x0020, 0x0013}, Kind::Data, always, is("7")},
      {{0x0020, 0x0032}, Kind::Data, always, is("-120.500\\30.250\\0.000")},
      {{0x0020, 0x0037},
       Kind::Data,
       always,
       // Another direction exchanges the row and column lengths.
       [](const Render& r) { return r.acq.freqDirection == 1 ? "1\\0\\0\\0\\1\\0" : "1.00131\\0\\0\\0\\0.998693\\0"; }},
      {{0x0020, 0x0052}, Kind::Data, always, is(dcmfix::FRAME_OF_REFERENCE_UID)},
      {{0x0020, 0x0100}, Kind::Data, vAbove(10), is("2")},
      {{0x0020, 0x0110}, Kind::Data, always, is("5000")},
      {{0x0020, 0x1040}, Kind::Data, always, is("ISO")},
      {{0x0020, 0x1041}, Kind::Data, always, is("-12.5")},
      {{0x0020, 0x0060}, Kind::Data, vAtMost(3), is("")},
      {{0x0020, 0x9056}, Kind::Data, stacked, is("3")},
      {{0x0020, 0x9057}, Kind::Data, [](const Render& r) { return stacked(r) && r.v > 12; }, is("4")},  // 2 + 6 / 3
      // group 0021
      {{0x0021, 0x0000}, Kind::Data, always, nullptr},
      {{0x0021, 0x0010}, Kind::Data, always, is("GEMS_RELA_01")},
      {{0x0021, 0x1035}, Kind::Data, always, is("4")},
      {{0x0021, 0x1036}, Kind::Data, always, is("4464")},  // 70000 in 16 bits
      {{0x0021, 0x1037}, Kind::Data, always, is("1")},
      {{0x0021, 0x104F}, Kind::Data, always, is("24")},
      {{0x0021, 0x1050}, Kind::Data, always, is("1")},
      {{0x0021, 0x1051}, Kind::Data, always, is("0.500000")},
      {{0x0021, 0x1052}, Kind::Data, always, is("0.000000")},
      {{0x0021, 0x1053}, Kind::Data, always, is("-1.500000")},
      {{0x0021, 0x1056}, Kind::Data, always, is("1")},
      {{0x0021, 0x1057}, Kind::Data, always, is("12")},
      {{0x0021, 0x1058}, Kind::Data, always, is("-13")},
      {{0x0021, 0x1059}, Kind::Data, always, is("14")},
      {{0x0021, 0x105A}, Kind::Data, always, is("15")},
      {{0x0021, 0x105B}, Kind::Data, always, is("0.500000")},
      {{0x0021, 0x105C}, Kind::Data, always, is("1.500000")},
      {{0x0021, 0x105D}, Kind::Data, always, is("-2.500000")},
      {{0x0021, 0x105E}, Kind::Data, always, is("3.500000")},
      {{0x0021, 0x105F}, Kind::Data, always, is("0.000000")},
      // the set of echo 3, the only echo number from 1 to 8 of the cases
      {{0x0021, 0x1081}, Kind::Data, autoWindowSet, is("3.5")},
      {{0x0021, 0x1082}, Kind::Data, autoWindowSet, is("3.25")},
      {{0x0021, 0x1083}, Kind::Data, autoWindowSet, is("300")},
      {{0x0021, 0x1084}, Kind::Data, autoWindowSet, is("-30")},
      {{0x0021, 0x1003}, Kind::Data, vAtMost(3), is("6")},
      {{0x0021, 0x1005}, Kind::Data, vAtMost(3), is("3")},
      {{0x0021, 0x1007}, Kind::Data, vAtMost(3), is("4294967295")},
      {{0x0021, 0x1018}, Kind::Data, vAtMost(3), is("3")},
      {{0x0021, 0x1019}, Kind::Data, vAtMost(3), is("4294967281")},
      // group 0023
      {{0x0023, 0x0000}, Kind::Data, always, nullptr},
      {{0x0023, 0x0010}, Kind::Data, always, is("GEMS_STDY_01")},
      {{0x0023, 0x1010}, Kind::Data, [](const Render& r) { return markerIs(r.par.referenceImage, "R"); }, is("1")},
      {{0x0023, 0x1050}, Kind::Data, [](const Render& r) { return markerIs(r.par.summaryImage, "S"); }, is("1")},
      {{0x0023, 0x1070}, Kind::Data, always, is("12.500000")},
      {{0x0023, 0x1074}, Kind::Data, always, is("3")},
      {{0x0023, 0x107D}, Kind::Data, always, is("1")},
      // group 0025
      {{0x0025, 0x0000}, Kind::Data, always, nullptr},
      {{0x0025, 0x0010}, Kind::Data, always, is("GEMS_SERS_01")},
      {{0x0025, 0x1006}, Kind::Data, always, [](const Render& r) { return std::to_string(r.acq.lastPseq); }},
      {{0x0025, 0x1007}, Kind::Data, always, is("120")},
      {{0x0025, 0x1010}, Kind::Data, always, is("-7")},
      {{0x0025, 0x1011}, Kind::Data, always, is("2")},
      {{0x0025, 0x1014}, Kind::Data, always, is("4")},
      {{0x0025, 0x1017}, Kind::Data, always, is("1")},
      {{0x0025, 0x1018}, Kind::Data, always, is("100")},
      {{0x0025, 0x1019}, Kind::Data, always, is("119")},
      {{0x0025, 0x101A}, Kind::Data, always, is("HOST1")},
      // group 0027
      {{0x0027, 0x0000}, Kind::Data, always, nullptr},
      {{0x0027, 0x0010}, Kind::Data, always, is("GEMS_IMAG_01")},
      {{0x0027, 0x1006}, Kind::Data, always, is("1")},
      {{0x0027, 0x1010}, Kind::Data, always, is("2")},
      {{0x0027, 0x1030}, Kind::Data, always, is("R1")},
      {{0x0027, 0x1031}, Kind::Data, always, is("1")},
      {{0x0027, 0x1032}, Kind::Data, always, is("20")},
      {{0x0027, 0x1033}, Kind::Data, always, is("327681")},  // 0x50001
      {{0x0027, 0x1035}, Kind::Data, always, is("2")},
      {{0x0027, 0x1040}, Kind::Data, always, is("S")},
      {{0x0027, 0x1041}, Kind::Data, always, is("-12.5")},
      {{0x0027, 0x1060}, Kind::Data, always, is("256")},
      {{0x0027, 0x1061}, Kind::Data, always, is("192")},
      {{0x0027, 0x1062}, Kind::Data, always, is("2")},
      {{0x0027, 0x1036}, Kind::Data, vAtMost(3), is("3")},
      {{0x0027, 0x1042}, Kind::Data, vAtMost(3), is("1.500000")},
      {{0x0027, 0x1043}, Kind::Data, vAtMost(3), is("-2.250000")},
      {{0x0027, 0x1044}, Kind::Data, vAtMost(3), is("3.000000")},
      {{0x0027, 0x1045}, Kind::Data, vAtMost(3), is("0.000000")},
      {{0x0027, 0x1046}, Kind::Data, vAtMost(3), is("0.000000")},
      {{0x0027, 0x1047}, Kind::Data, vAtMost(3), is("1.000000")},
      {{0x0027, 0x1048}, Kind::Data, vAtMost(3), is("-118.562000")},  // %g keeps six digits
      {{0x0027, 0x1049}, Kind::Data, vAtMost(3), is("-30.250000")},
      {{0x0027, 0x104A}, Kind::Data, vAtMost(3), is("0.000000")},
      {{0x0027, 0x104B}, Kind::Data, vAtMost(3), is("-118.562000")},
      {{0x0027, 0x104C}, Kind::Data, vAtMost(3), is("-269.000000")},
      {{0x0027, 0x104D}, Kind::Data, vAtMost(3), is("0.000000")},
      // group 0028
      {{0x0028, 0x0000}, Kind::Data, always, nullptr},
      {{0x0028, 0x0002}, Kind::Data, always, byColour("3", "1")},
      {{0x0028, 0x0004}, Kind::Data, always, byColour("RGB", "MONOCHROME2")},
      {{0x0028, 0x0006}, Kind::Data, colourData, is("0")},
      {{0x0028, 0x0010},
       Kind::Data,
       matrixDirection,
       [](const Render& r) { return r.acq.freqDirection == 1 ? "192" : "256"; }},
      {{0x0028, 0x0011},
       Kind::Data,
       matrixDirection,
       [](const Render& r) { return r.acq.freqDirection == 1 ? "256" : "192"; }},
      {{0x0028, 0x0030},
       Kind::Data,
       always,
       [](const Render& r) { return r.par.pixelX == 0.5f ? "0.750\\0.500" : "1.250\\0.9375"; }},
      {{0x0028, 0x0100}, Kind::Data, always, byColour("8", "16")},
      {{0x0028, 0x0101}, Kind::Data, always, byColour("8", "16")},
      {{0x0028, 0x0102}, Kind::Data, always, byColour("7", "15")},
      {{0x0028, 0x0103}, Kind::Data, always, byColour("0", "1")},
      {{0x0028, 0x0106}, Kind::Data, always, pixelRange("257", "-5")},
      {{0x0028, 0x0107}, Kind::Data, always, pixelRange("257", "1200")},
      {{0x0028, 0x0120}, Kind::Data, always, is("-25536")},  // 40000 in 16 bits
      {{0x0028, 0x1050}, Kind::Data, windowGiven, is("40")},
      {{0x0028, 0x1051}, Kind::Data, windowGiven, [](const Render& r) { return std::to_string(r.par.defaultWindow); }},
      // group 0029
      {{0x0029, 0x0000}, Kind::Data, always, nullptr},
      {{0x0029, 0x0010}, Kind::Data, always, is("GEMS_IMPS_01")},
      {{0x0029, 0x1015}, Kind::Data, always, is("1")},
      {{0x0029, 0x1016}, Kind::Data, always, is("-2")},
      {{0x0029, 0x1017}, Kind::Data, always, is("3")},
      {{0x0029, 0x1018}, Kind::Data, always, is("4095")},
      {{0x0029, 0x1026}, Kind::Data, always, is("2")},
      {{0x0029, 0x1034}, Kind::Data, always, is("32767")},
      {{0x0029, 0x1035}, Kind::Data, always, is("-32768")},
      // group 0040
      {{0x0040, 0x0000}, Kind::Data, always, nullptr},
      {{0x0040, 0x0242}, Kind::Data, always, is("MRS1")},
      {{0x0040, 0x0243}, Kind::Data, always, [](const Render& r) { return r.par.procedureTexts ? "RM1" : ""; }},
      {{0x0040, 0x0253}, Kind::Data, always, [](const Render& r) { return r.par.procedureTexts ? "PPS-1" : ""; }},
      {{0x0040, 0x0254}, Kind::Data, procedureTexts, is("PPS DESC")},
      {{0x0040, 0x0007}, Kind::Data, procedureTexts, is("SPS DESC")},
      {{0x0040, 0x0009}, Kind::Data, procedureTexts, is("SPS-1")},
      {{0x0040, 0x1001}, Kind::Data, procedureTexts, is("RP-1")},
      // group 0043
      {{0x0043, 0x0000}, Kind::Data, always, nullptr},
      {{0x0043, 0x0010}, Kind::Data, always, is("GEMS_PARM_01")},
      {{0x0043, 0x1001}, Kind::Data, always, is("3")},
      {{0x0043, 0x1006}, Kind::Data, always, is("4")},
      {{0x0043, 0x1007}, Kind::Data, always, is("5")},
      {{0x0043, 0x1008}, Kind::Data, always, is("12")},
      {{0x0043, 0x1009}, Kind::Data, always, is("6")},
      {{0x0043, 0x100A}, Kind::Data, always, is("7")},
      {{0x0043, 0x100B}, Kind::Data, always, is("20.500000")},
      {{0x0043, 0x100C}, Kind::Data, always, is("80.000000")},
      {{0x0043, 0x100D}, Kind::Data, always, is("0.250000")},
      {{0x0043, 0x100E}, Kind::Data, always, is("1.500000")},
      {{0x0043, 0x101C}, Kind::Data, always, is("1")},
      {{0x0043, 0x1028},
       Kind::Bytes,
       areaWritten(&dcmfix::Parameters::uniqueIdArea, kUniqueIdAreaSize),
       areaBytes(&dcmfix::Parameters::uniqueIdArea, kUniqueIdAreaSize)},
      {{0x0043, 0x1029},
       Kind::Bytes,
       areaWritten(&dcmfix::Parameters::histogram, kHistogramSize),
       [](const Render& r) -> std::string {
         if (r.par.histogram) return *r.par.histogram;
         // The empty header's block, big-endian: its first word 1 and the
         // fixture's pixel range -5 to 1200 at bytes 10 to 13.
         std::string bytes(kHistogramSize, '\0');
         bytes[3] = '\x01';
         bytes.replace(10, 4, std::string("\xFF\xFB\x04\xB0", 4));
         return bytes;
       }},
      {{0x0043, 0x102A},
       Kind::Bytes,
       areaWritten(&dcmfix::Parameters::userDataArea, 0),
       areaBytes(&dcmfix::Parameters::userDataArea, 0)},
      {{0x0043, 0x102C}, Kind::Data, always, is("500")},
      {{0x0043, 0x102D}, Kind::Data, always, is("SLOP1")},
      {{0x0043, 0x102E}, Kind::Data, always, is("SLOP2")},
      {{0x0043, 0x102F}, Kind::Data, always, is("1")},
      {{0x0043, 0x1030}, Kind::Data, always, is("0")},
      {{0x0043, 0x1032}, Kind::Data, always, is("2")},
      {{0x0043, 0x1033}, Kind::Data, always, is("-1.500000")},
      {{0x0043, 0x1034}, Kind::Data, always, is("-250")},
      {{0x0043, 0x1035}, Kind::Data, always, is("4294967295")},
      {{0x0043, 0x1036}, Kind::Data, always, is("1")},
      {{0x0043, 0x1037}, Kind::Data, always, is("2")},
      {{0x0043, 0x1038}, Kind::Data, always, [](const Render&) { return userList(); }},
      {{0x0043, 0x1039},
       Kind::Data,
       always,
       [](const Render& r) {
         const auto& k = r.par.intSlop;
         return std::to_string(k[0]) + "\\" + std::to_string(k[1]) + "\\" + std::to_string(k[2]) + "\\" +
                std::to_string(k[3]);
       }},
      {{0x0043, 0x1060}, Kind::Data, always, is("10\\11\\12\\13\\14\\15\\16\\68")},  // intSlop17 0x44
      {{0x0043, 0x1061}, Kind::Data, always, is(dcmfix::STUDY_UID)},
      {{0x0043, 0x1062}, Kind::Data, always, is("4321")},
      {{0x0043, 0x106F}, Kind::Data, always, is("1\\-1\\300\\-300")},
      {{0x0043, 0x1005}, Kind::Data, vAtMost(7), is("1")},
      {{0x0043, 0x100F}, Kind::Data, vAtMost(7), is("0.500000")},
      {{0x0043, 0x1010}, Kind::Data, vAtMost(7), is("400")},
      {{0x0043, 0x101D}, Kind::Data, vAtMost(7), is("-40")},
      {{0x0043, 0x1070}, Kind::Data, parmBlock, is("P1070")},
      {{0x0043, 0x1071}, Kind::Data, parmBlock, is("P1071 TEXT")},
      {{0x0043, 0x1072}, Kind::Data, parmBlock, is(dcmfix::PARM_1072_UID)},
      {{0x0043, 0x1073}, Kind::Data, parmBlock, is("4464")},   // 70000 in 16 bits
      {{0x0043, 0x1074}, Kind::Data, parmBlock, is("65535")},  // -1 in 16 bits
      {{0x0043, 0x1075}, Kind::Data, parmBlock, is("5")},
      {{0x0043, 0x1076}, Kind::Data, parmBlock, is("6")},
      {{0x0043, 0x1077}, Kind::Data, parmBlock, is("P1077")},
      {{0x0043, 0x1078}, Kind::Data, parmBlock, is("P1078")},
      {{0x0043, 0x1079}, Kind::Data, parmBlock, is("24")},
      {{0x0043, 0x107A}, Kind::Data, parmBlock, is("7")},
      {{0x0043, 0x107B}, Kind::Data, parmBlock, is("2.5")},
      {{0x0043, 0x107C}, Kind::Data, parmBlock, is("-100")},
      {{0x0043, 0x1080}, Kind::Data, vAbove(8), is("P1080 TEXT")},
      {{0x0043, 0x1081}, Kind::Data, vAbove(8), is("P1081")},
      {{0x0043, 0x1082}, Kind::Data, vAbove(8), is("SRMode=\\GCoilType=\\gradientAmp=\\lineFreq=\\RFampType=")},
      {{0x0043, 0x1088}, Kind::Data, packedUids, is(dcmfix::PARM_1088_UID)},
      {{0x0043, 0x1089}, Kind::Data, vAbove(8), is("IEC\\IEC_NORMAL\\IEC_SECOND_LEVEL")},
      {{0x0043, 0x108A},
       Kind::Data,
       vAbove(8),
       [](const Render& r) { return r.acq.freqDirection == 1 ? "COL" : "ROW"; }},
      {{0x0043, 0x1090}, Kind::Data, vAbove(8), is("LOCAL_PEAK_6_MIN\\PARTIAL_BODY_6MIN")},
      {{0x0043, 0x1091}, Kind::Data, vAbove(8), is("2.25\\0.8")},
      {{0x0043, 0x1096}, Kind::Data, vAbove(8), is("PRODUCT")},
      {{0x0043, 0x1097}, Kind::Data, vAbove(8), is("3\\\\A B\\C\\\\100\\0\\0\\x^y")},
      {{0x0043, 0x1098}, Kind::Data, packedUids, is(dcmfix::PARM_1098_UID)},
      {{0x0043, 0x109A}, Kind::Data, stacked, [](const Render& r) { return std::to_string(r.acq.numStacks); }},
      {{0x7FE0, 0x0000}, Kind::Data, always, nullptr},
      // read from the raw-data file's sections
      {{0x0043, 0x107D}, Kind::Data, rdbFrom(9), is("65534")},
      {{0x0020, 0x1002}, Kind::Data, rdbFrom(11), [](const Render& r) { return r.blanks ? "24" : "48"; }},
      {{0x0043, 0x1083}, Kind::Data, rdbFrom(11), is("1.5\\1.23457e+06")},
      {{0x0043, 0x1084},
       Kind::Data,
       rdbFrom(11),
       [](const Render& r) {
         return std::string("-70000\\123456\\") + (r.v <= 7 ? "-1\\-1\\Not Defined" : "-5\\300\\SV5");
       }},
      // read from the prescan header, replacing the image header's rows
      {{0x0018, 0x0084}, Kind::Data, imageOrPrescan(9), prescanElse("63.870000", "63.87000000")},
      {{0x0019, 0x108A}, Kind::Data, imageOrPrescan(9), prescanElse("4464", "5")},
      {{0x0019, 0x108B}, Kind::Data, imageOrPrescan(9), prescanElse("-1", "6")},
      {{0x0019, 0x1093}, Kind::Data, imageOrPrescan(9), prescanElse("638712345", "638712")},
      {{0x0019, 0x1094}, Kind::Data, imageOrPrescan(9), is("150")},
      {{0x0019, 0x1095}, Kind::Data, imageOrPrescan(9), is("13")},
      {{0x0019, 0x1096}, Kind::Data, imageOrPrescan(9), prescanElse("-14", "14")},
      {{0x0019, 0x10CE}, Kind::Data, imageOrPrescan(9), is("2")},
      {{0x0019, 0x10CF}, Kind::Data, imageOrPrescan(9), prescanElse("-1", "1")},
      {{0x0019, 0x10F9}, Kind::Data, imageOrPrescan(9), prescanElse("-123456", "-3")},
      {{0x0020, 0x0105}, Kind::Data, [](const Render& r) { return prescanRows(r) && !r.blanks; }, is("12")},
      {{0x0043, 0x1002}, Kind::Data, imageOrPrescan(9), prescanElse("-7", "1")},
      {{0x0043, 0x1003}, Kind::Data, imageOrPrescan(9), prescanElse("8", "-2")},
      {{0x0043, 0x1004}, Kind::Data, imageOrPrescan(9), prescanElse("-9", "3")},
      {{0x0043, 0x1095},
       Kind::Data,
       [](const Render& r) { return prescanRows(r) && !r.blanks; },
       is("AUTO_PRESCAN OK")},
  };
  return rows;
}

// The fixture with its optional texts emptied (all NUL bytes), an age unit
// without a letter, no echo count, one temporal position.
void blankOptionalTexts(GEImgHdrDcm& h, dcmfix::RawSections* raw) {
  const std::string nul(256, '\0');
  h.examData.examDesc(nul);
  h.examData.readingPhysician(nul);
  h.examData.operatorName(nul);
  h.examData.refSopInstUid(nul);
  h.examData.patientAgeUnit(std::int16_t{4});
  h.mrImgData.numberOfEchoes(std::int16_t{-1});
  if (raw != nullptr) {
    raw->rdb.temporalPositions(std::int16_t{1});
    raw->prescan.prescanPos28(nul);
  }
}

TEST(GEImgHdrDcmRows, EveryAttributeIsWrittenUnderItsConditionWithItsValue) {
  std::vector<int> raws = {UNSET};
  for (const dcmfix::RawRevision& r : dcmfix::rawRevisions()) raws.push_back(r.rawVersion);
  const std::set<DcmTagKey> groupLengths = {{0x0008, 0x0000}, {0x0009, 0x0000}, {0x0010, 0x0000}, {0x0011, 0x0000},
                                            {0x0018, 0x0000}, {0x0019, 0x0000}, {0x0020, 0x0000}, {0x0021, 0x0000},
                                            {0x0023, 0x0000}, {0x0025, 0x0000}, {0x0027, 0x0000}, {0x0028, 0x0000},
                                            {0x0029, 0x0000}, {0x0040, 0x0000}, {0x0043, 0x0000}};

  for (int v : imageVersions())
    for (int raw : raws)
      for (bool blanks : {false, true}) {
        const Render render{v, raw, blanks};
        SCOPED_TRACE("version " + std::to_string(v) + ", revision " + std::to_string(render.revision()) +
                     (blanks ? ", blank texts" : ""));
        GEImgHdrDcm h(UNSET, UNSET);
        dcmfix::fillMr(h, v, 1);
        const GERdbHdr emptyRdb(UNSET, UNSET);
        const GEPrescanHdr emptyPrescan(UNSET, UNSET);
        std::optional<dcmfix::RawSections> sections;
        if (raw != UNSET) sections.emplace(raw, 1, revisionOf(raw));
        if (blanks) blankOptionalTexts(h, sections ? &*sections : nullptr);
        const std::string file =
            sections ? h.retDicomHdr(sections->rdb, sections->prescan, 0) : h.retDicomHdr(emptyRdb, emptyPrescan, 0);
        const ParsedDicom parsed(file);
        ASSERT_TRUE(parsed.ok());

        std::set<DcmTagKey> expectedTags;
        for (const RowCase& row : rowCases()) {
          SCOPED_TRACE(tagText(row.key));
          const bool present = row.when(render);
          if (row.kind == Kind::Meta) {
            EXPECT_EQ(parsed.metaValue(row.key), row.value(render));
            continue;
          }
          if (present) expectedTags.insert(row.key);
          if (row.kind == Kind::Sequence) {
            EXPECT_EQ(parsed.itemCount(row.key), present ? 1 : -1);
            if (!present) continue;
            const auto entries = parsed.itemValues(row.key, 0);
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(entries[0].first, DCM_ReferencedSOPClassUID);
            EXPECT_EQ(entries[1].first, DCM_ReferencedSOPInstanceUID);
            EXPECT_EQ(entries[0].second + " " + entries[1].second, row.value(render));
            continue;
          }
          const std::optional<std::string> value =
              row.kind == Kind::Bytes ? parsed.bytes(row.key) : parsed.value(row.key);
          EXPECT_EQ(value.has_value(), present);
          if (present && row.value) {
            EXPECT_EQ(value, row.value(render));
          }
          if (present && groupLengths.count(row.key)) {
            EXPECT_NE(value, "0") << "the written length";
          }
        }
        const std::vector<DcmTagKey> written = parsed.tags();
        EXPECT_EQ(std::set<DcmTagKey>(written.begin(), written.end()), expectedTags) << "no other attribute";
      }
}

// The worked cases of the acquisition and relationship groups, each one
// change of the fixture's acquisition.
std::vector<std::pair<std::string, dcmfix::Acquisition>> acquisitionCases() {
  std::vector<std::pair<std::string, dcmfix::Acquisition>> cases = {{"fixture", {}}};
  const auto with = [&cases](const std::string& label, auto change) {
    dcmfix::Acquisition a;
    change(a);
    cases.emplace_back(label, a);
  };
  for (std::int16_t route : {0, 1, 2, 4, 5})
    with("contrast route " + std::to_string(route), [route](auto& a) { a.contrastRoute = route; });
  with("no contrast, route 1", [](auto& a) { a.contrast = 0, a.contrastRoute = 1; });
  for (std::int16_t echoes : {-1, 0, 1})
    with(std::to_string(echoes) + " echoes", [echoes](auto& a) { a.echoes = echoes; });
  for (std::int16_t echo : {0, 9}) with("echo " + std::to_string(echo), [echo](auto& a) { a.echoNumber = echo; });
  with("last pulse sequence 67", [](auto& a) { a.lastPseq = 67; });
  for (std::int16_t direction : {0, 2, 3})
    with("frequency direction " + std::to_string(direction), [direction](auto& a) { a.freqDirection = direction; });
  with("no stacks", [](auto& a) { a.numStacks = 0; });
  with("no bandwidth", [](auto& a) { a.receiveBandwidth = 0.0f; });
  return cases;
}

bool acquisitionGroup(const DcmTagKey& key) { return key.getGroup() >= 0x0018 && key.getGroup() <= 0x0021; }

TEST(GEImgHdrDcmRows, AcquisitionAndRelationshipGroupsInEveryWorkedCase) {
  for (int v : {1, 3, 7, 9, 11, 13, 29})
    for (const auto& [label, acq] : acquisitionCases()) {
      const Render render{v, UNSET, false, acq};
      SCOPED_TRACE("version " + std::to_string(v) + ", " + label);
      GEImgHdrDcm h(UNSET, UNSET);
      dcmfix::fillMr(h, v, 1);
      dcmfix::setAcquisition(h, acq);
      std::string file;
      EXPECT_EQ(stderrOf([&] { file = h.retDicomHdr(); }), "") << "no refused put, no converter message";
      const ParsedDicom parsed(file);
      ASSERT_TRUE(parsed.ok());

      std::set<DcmTagKey> expectedTags;
      for (const RowCase& row : rowCases()) {
        if (!acquisitionGroup(row.key)) continue;
        SCOPED_TRACE(tagText(row.key));
        const bool present = row.when(render);
        if (present) expectedTags.insert(row.key);
        const std::optional<std::string> value = parsed.value(row.key);
        EXPECT_EQ(value.has_value(), present);
        if (present && row.value) {
          EXPECT_EQ(value, row.value(render));
        }
      }
      std::set<DcmTagKey> written;
      for (const DcmTagKey& key : parsed.tags())
        if (acquisitionGroup(key)) written.insert(key);
      EXPECT_EQ(written, expectedTags) << "no other attribute of these groups";
    }
}

// The worked cases of the image-parameter groups, each one change of the
// fixture's parameters or acquisition.
std::vector<std::pair<std::string, Render>> parameterCases() {
  std::vector<std::pair<std::string, Render>> cases = {{"fixture", {}}};
  const auto with = [&cases](const std::string& label, auto change) {
    Render r{0, UNSET, false};
    change(r);
    cases.emplace_back(label, r);
  };
  const std::string nul(1, '\0');
  with("markers blank and NUL", [&](Render& r) { r.par.referenceImage = " ", r.par.summaryImage = nul; });
  with("markers exchanged", [](Render& r) { r.par.referenceImage = "S", r.par.summaryImage = "R"; });
  with("reference marker only", [](Render& r) { r.par.summaryImage = "X"; });
  with("no default window", [](Render& r) { r.par.defaultWindow = 0; });
  with("negative default window", [](Render& r) { r.par.defaultWindow = -1; });
  with("pixels 0.5 by 0.75", [](Render& r) { r.par.pixelX = 0.5f, r.par.pixelY = 0.75f; });
  for (std::int16_t direction : {0, 2})
    with("frequency direction " + std::to_string(direction),
         [direction](Render& r) { r.acq.freqDirection = direction; });
  with("no parameter block", [](Render& r) { r.par.parmFlag = 0; });
  with("NUL packed UIDs", [](Render& r) { r.par.packedUids = false; });
  with("slop integers 1, -2, 3, 0", [](Render& r) {
    const std::int32_t k[] = {1, -2, 3, 0};
    std::copy(std::begin(k), std::end(k), r.par.intSlop);
  });
  with("empty procedure fields", [](Render& r) { r.par.procedureTexts = false; });
  with("no stacks", [](Render& r) { r.acq.numStacks = 0; });
  with("empty areas, empty histogram", [](Render& r) {
    r.par.uniqueIdArea = "", r.par.userDataArea = "", r.par.histogram = "";
  });
  with("all-NUL areas, patterned histogram", [](Render& r) {
    r.par.uniqueIdArea = std::string(80, '\0'), r.par.userDataArea = std::string(1024, '\0');
    r.par.histogram = dcmfix::patternedHistogram(kHistogramSize);
  });
  with("filled odd-sized areas", [](Render& r) {
    r.par.uniqueIdArea = std::string("ID\0\x01\xFF", 5), r.par.userDataArea = "USER-DATA";
  });
  return cases;
}

bool parameterGroup(const DcmTagKey& key) { return key.getGroup() >= 0x0023; }

TEST(GEImgHdrDcmRows, ImageParameterGroupsInEveryWorkedCaseAndColour) {
  for (int v : {1, 3, 7, 9, 11, 29})
    for (int colour : {0, 1})
      for (auto [label, render] : parameterCases()) {
        render.v = v;
        render.colour = colour;
        SCOPED_TRACE("version " + std::to_string(v) + (colour ? ", colour, " : ", greyscale, ") + label);
        GEImgHdrDcm h(UNSET, UNSET);
        dcmfix::fillMr(h, v, 1);
        dcmfix::setAcquisition(h, render.acq);
        dcmfix::setParameters(h, render.par);
        const GERdbHdr rdb(UNSET, UNSET);
        const GEPrescanHdr prescan(UNSET, UNSET);
        std::string file;
        EXPECT_EQ(stderrOf([&] { file = h.retDicomHdr(rdb, prescan, colour); }), "") << "no refused put";
        const ParsedDicom parsed(file);
        ASSERT_TRUE(parsed.ok());

        std::set<DcmTagKey> expectedTags;
        for (const RowCase& row : rowCases()) {
          if (!parameterGroup(row.key)) continue;
          SCOPED_TRACE(tagText(row.key));
          const bool present = row.when(render);
          if (present) expectedTags.insert(row.key);
          const std::optional<std::string> value =
              row.kind == Kind::Bytes ? parsed.bytes(row.key) : parsed.value(row.key);
          EXPECT_EQ(value.has_value(), present);
          if (!present || !row.value) continue;
          if (row.kind != Kind::Bytes) {
            EXPECT_EQ(value, row.value(render));
            continue;
          }
          // The map keeps every byte; the file pads an odd length with a NUL.
          const std::string bytes = row.value(render);
          EXPECT_EQ(h.obTags.at(row.key), bytes);
          EXPECT_EQ(value, bytes + std::string(bytes.size() % 2, '\0'));
        }
        std::set<DcmTagKey> written;
        for (const DcmTagKey& key : parsed.tags())
          if (parameterGroup(key)) written.insert(key);
        EXPECT_EQ(written, expectedTags) << "no other attribute of these groups";
        EXPECT_EQ(h.ulTags.rbegin()->first, DcmTagKey(0x7FE0, 0x0000)) << "the last group is the pixel data's length";
      }
}

TEST(GEImgHdrDcmRows, EchoFactorAndTemporalPositionsOfTheRawHeader) {
  const struct {
    std::int16_t echoes, temporal;
    const char* images;
    std::optional<std::string> positions;
  } cases[] = {
      {-1, 2, "24", "2"},
      {2, 1, "48", std::nullopt},
      {0, 0, "0", std::nullopt},
      {1, -3, "24", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.echoes) + " echoes, " + std::to_string(c.temporal) + " positions");
    GEImgHdrDcm h(UNSET, UNSET);
    dcmfix::fillMr(h, 11, 1);
    h.mrImgData.numberOfEchoes(c.echoes);
    dcmfix::RawSections raw(10, 1, revisionOf(10));
    raw.rdb.temporalPositions(c.temporal);
    ASSERT_NE(h.retDicomHdr(raw.rdb, raw.prescan, 0), NOT_DEFINED);
    EXPECT_EQ(h.strTags.at(DCM_ImagesInAcquisition), c.images);
    const auto positions = h.strTags.find(DCM_NumberOfTemporalPositions);
    EXPECT_EQ(positions == h.strTags.end() ? std::nullopt : std::optional(positions->second), c.positions);
  }
}

// ---------------------------------------------------------------- the tables

struct TableRow {
  Uint16 group, element;
  std::string map;
};

std::vector<std::vector<TableRow>> attributeTables() {
  std::vector<std::vector<TableRow>> tables;
#define DCM_ROW(group, element, name, map, condition, value) tables.back().push_back({group, element, #map});
#define DCM_HAND_ROW(group, element, name, map, filler) tables.back().push_back({group, element, #map});
#define DCM_TABLE(group) tables.emplace_back();
#include "DcmRowTables.inc"
#undef DCM_TABLE
#undef DCM_ROW
#undef DCM_HAND_ROW
  return tables;
}

TEST(GEImgHdrDcmRows, GroupTablesOpenWithLengthAndCreatorAndHoldEachTagOnce) {
  const std::map<Uint16, std::string> creators = {
      {0x0009, "GEMS_IDEN_01"}, {0x0011, "GEMS_PATI_01"}, {0x0019, "GEMS_ACQU_01"}, {0x0021, "GEMS_RELA_01"},
      {0x0023, "GEMS_STDY_01"}, {0x0025, "GEMS_SERS_01"}, {0x0027, "GEMS_IMAG_01"}, {0x0029, "GEMS_IMPS_01"},
      {0x0043, "GEMS_PARM_01"}};
  for (const auto& table : attributeTables()) {
    ASSERT_FALSE(table.empty());
    const Uint16 group = table.front().group;
    SCOPED_TRACE(group);
    std::set<Uint16> elements;
    for (const TableRow& row : table) {
      EXPECT_EQ(row.group, group) << "one group per table";
      EXPECT_TRUE(elements.insert(row.element).second) << "each tag once";
    }
    if (group == 0x0002) continue;
    EXPECT_EQ(table[0].element, 0x0000);
    EXPECT_EQ(table[0].map, "UL");
    if (group % 2 == 1) {
      ASSERT_GE(table.size(), 2u);
      EXPECT_EQ(table[1].element, 0x0010);
      EXPECT_EQ(table[1].map, "STR");
      EXPECT_EQ(creators.count(group), 1u);
    }
  }
}

TEST(GemsPrivateDictionary, EveryListedElementHasItsRowAndEveryPrivateRowIsListed) {
  std::vector<TableRow> all;
  for (const auto& table : attributeTables()) all.insert(all.end(), table.begin(), table.end());
#define DCM_ROW(group, element, name, map, condition, value) all.push_back({group, element, #map});
#include "DcmRawRows.def"
#undef DCM_ROW
  std::set<DcmTagKey> rows;
  for (const TableRow& row : all)
    if (row.group % 2 == 1 && row.element >= 0x1000) rows.insert(DcmTagKey(row.group, row.element));
  std::set<DcmTagKey> listed;
  for (const DictLine& line : privateDictionaryLines()) listed.insert(line.key);
  EXPECT_EQ(listed, rows);
  EXPECT_EQ(listed.size(), 243u);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the validator

// The group of the attribute that a validator line names, by its tag
// "(0xgggg,0xeeee)" or by its keyword "Element=<Keyword>"; 0 when none.
Uint16 groupNamedIn(const std::string& line, DcmTagKey& key) {
  const std::size_t tagAt = line.find("(0x");
  if (tagAt != std::string::npos && line.size() >= tagAt + 15) {
    key = DcmTagKey(static_cast<Uint16>(std::stoul(line.substr(tagAt + 3, 4), nullptr, 16)),
                    static_cast<Uint16>(std::stoul(line.substr(tagAt + 10, 4), nullptr, 16)));
    return key.getGroup();
  }
  const std::size_t nameAt = line.find("Element=<");
  if (nameAt == std::string::npos) return 0;
  const std::string name = line.substr(nameAt + 9, line.find('>', nameAt) - nameAt - 9);
  const DcmDataDictionary& dict = dcmDataDict.rdlock();
  const DcmDictEntry* entry = dict.findEntry(name.c_str());
  if (entry != nullptr) key = entry->getKey();
  dcmDataDict.rdunlock();
  return entry != nullptr ? key.getGroup() : 0;
}

// Errors the validator reports for attributes of groups 0018 to 0021 as
// this rendering writes them.
const std::map<DcmTagKey, const char*> kExpectedAcquisitionErrors = {
    {{0x0018, 0x0082}, "InversionTime is written whatever the sequence, not only for inversion recovery"},
    {{0x0018, 0x1060}, "TriggerTime is written whatever the sequence, not only for gated or triggered images"},
    {{0x0018, 0x1062}, "NominalInterval (IS) is written with four decimals"},
    {{0x0020, 0x0060}, "Laterality is written only for the 5X and LX layouts (versions 1 and 3)"},
};

TEST(GEImgHdrDcmValidator, AcquisitionGroupsGiveOnlyTheExpectedErrors) {
  // An ungated image of a later version and a gated one of the LX layout.
  const struct {
    int v;
    std::int32_t options;
  } files[] = {{11, 0}, {3, 0x1 | 0x10000 | 0x40000}};
  dicomtest::TempDir dir;
  for (const auto& f : files) {
    SCOPED_TRACE(f.v);
    GEImgHdrDcm h(UNSET, UNSET);
    dcmfix::fillMr(h, f.v, 1);
    h.mrImgData.imagingOptions(f.options);
    const std::string file = dcmAddPixData(h.retDicomHdr(), std::string(256 * 192 * 2, '\x01'), 1);
    ASSERT_FALSE(file.empty());
    const std::string path = dir.file("v" + std::to_string(f.v) + ".dcm");
    dicomtest::writeFile(path, file);
    const dicomtest::CommandResult r = dicomtest::run("dciodvfy " + dicomtest::shellQuote(path));
    ASSERT_NE(r.output.find("MRImage"), std::string::npos) << "the validator ran and knew the IOD\n" << r.output;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
      DcmTagKey key;
      if (line.rfind("Error", 0) != 0) continue;
      const Uint16 group = groupNamedIn(line, key);
      if (group < 0x0018 || group > 0x0021) continue;
      EXPECT_EQ(kExpectedAcquisitionErrors.count(key), 1u) << line;
    }
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- complete files

// A rendering completed with pixel data, as the readers get it.
struct PixelFile {
  int v;
  bool colour;
  int code;       // byte order of the pixel bytes: 0 big-endian, 1 little-endian
  std::string path, pixelsPath;
};

// Pixel bytes of a greyscale image of n samples (signed 16-bit values that
// differ in both bytes) in the given byte order, or of n RGB triplets.
std::string pixelBytes(std::size_t n, bool colour, int code) {
  std::string bytes;
  for (std::size_t k = 0; k < n; ++k) {
    if (colour) {
      for (std::size_t c = 0; c < 3; ++c) bytes += static_cast<char>((k * 3 + c) * 37 % 256);
      continue;
    }
    const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(k * 131 % 65536 - 32768));
    const char high = static_cast<char>(value >> 8), low = static_cast<char>(value & 0xFF);
    bytes += code == 0 ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// The files of versions 1, 3, 9, 11 and 29 from pixel bytes of both byte
// orders: greyscale (256 by 192 samples) and colour of an odd size (15 by 15
// triplets, never exchanged).
std::vector<PixelFile> writePixelFiles(const dicomtest::TempDir& dir) {
  std::vector<PixelFile> files;
  for (int v : {1, 3, 9, 11, 29})
    for (const auto& [colour, code] :
         {std::pair{false, 0}, std::pair{false, 1}, std::pair{true, 0}, std::pair{true, 1}}) {
      GEImgHdrDcm h(UNSET, UNSET);
      dcmfix::fillMr(h, v, 1);
      h.mrImgData.imagingOptions(0);  // an ungated image
      std::size_t n = 256 * 192;
      if (colour) {
        // 15 by 15 pixels of the fixture's size, rows along -R, columns along -A.
        GEMRImgData& im = h.mrImgData;
        im.imatrix_X(std::int16_t{15});
        im.imatrix_Y(std::int16_t{15});
        im.topRightR(120.5f - 14 * 0.9375f);
        im.bottomRightR(120.5f - 14 * 0.9375f);
        im.bottomRightA(-30.25f - 14 * 1.25f);
        n = 15 * 15;
      }
      const GERdbHdr rdb(UNSET, UNSET);
      const GEPrescanHdr prescan(UNSET, UNSET);
      const std::string pixels = pixelBytes(n, colour, code);
      const std::string file = dcmAddPixData(h.retDicomHdr(rdb, prescan, colour ? 1 : 0), pixels, code);
      EXPECT_FALSE(file.empty());
      const std::string name = "v" + std::to_string(v) + (colour ? "-rgb" : "-grey") + std::to_string(code);
      PixelFile f{v, colour, code, dir.file(name + ".dcm"), dir.file(name + ".raw")};
      dicomtest::writeFile(f.path, file);
      dicomtest::writeFile(f.pixelsPath, pixels);
      files.push_back(f);
    }
  return files;
}

TEST(GEImgHdrDcmValidator, CompleteFilesParseWithThePixelValuesOfTheirInput) {
  dicomtest::TempDir dir;
  const std::vector<PixelFile> files = writePixelFiles(dir);
  std::vector<std::string> paths;
  for (const PixelFile& f : files) paths.push_back(f.path);
  const dcmfix::ReaderRun dump = dcmfix::dumpAll(paths);
  EXPECT_TRUE(dump.ok) << dump.log.substr(0, 4000);

  // One reader process for all files: each file's pixel values against its
  // input read in the input's byte order.
  static const char* script =
      "import sys, struct, pydicom\n"
      "args = sys.argv[1:]\n"
      "for k in range(0, len(args), 4):\n"
      "    path, raw, colour, code = args[k], args[k + 1], args[k + 2] == '1', args[k + 3]\n"
      "    d = pydicom.dcmread(path)\n"
      "    data = open(raw, 'rb').read()\n"
      "    if colour:\n"
      "        got = list(d.PixelData[:len(data)])\n"
      "        want = list(data)\n"
      "        shape = (d.SamplesPerPixel, d.PhotometricInterpretation, d.BitsAllocated, d.PlanarConfiguration)\n"
      "        ok = shape == (3, 'RGB', 8, 0) and len(d.PixelData) == len(data) + len(data) % 2\n"
      "    else:\n"
      "        n = len(data) // 2\n"
      "        got = list(struct.unpack('<%dh' % n, d.PixelData))\n"
      "        want = list(struct.unpack(('>' if code == '0' else '<') + '%dh' % n, data))\n"
      "        ok = (d.SamplesPerPixel, d.BitsAllocated, d.PixelRepresentation) == (1, 16, 1)\n"
      "        ok = ok and d.Rows * d.Columns == n\n"
      "    print('PIXELS', path, 'EQUAL' if ok and got == want else 'DIFFERENT')\n";
  std::string command = "/usr/bin/python3 -c " + dicomtest::shellQuote(script);
  for (const PixelFile& f : files)
    command += " " + dicomtest::shellQuote(f.path) + " " + dicomtest::shellQuote(f.pixelsPath) +
               (f.colour ? " 1 " : " 0 ") + std::to_string(f.code);
  const dicomtest::CommandResult r = dicomtest::run(command);
  EXPECT_EQ(r.status, 0) << r.output;
  for (const PixelFile& f : files)
    EXPECT_NE(r.output.find("PIXELS " + f.path + " EQUAL"), std::string::npos) << f.path << "\n" << r.output;
}

// The error lines of the validator that this rendering gives, each with the
// attribute it names, the files it occurs in and why it is expected.
struct ExpectedError {
  const char* text;  // the line, up to its end
  std::function<bool(const PixelFile&)> in;
  const char* reason;
};

const std::vector<ExpectedError>& expectedErrors() {
  const auto every = [](const PixelFile&) { return true; };
  const auto colour = [](const PixelFile& f) { return f.colour; };
  static const std::vector<ExpectedError> errors = {
      {"Error - Attribute present when condition unsatisfied (which may not be present otherwise) Type 2C "
       "Conditional Element=<InversionTime> Module=<MRImage>",
       every, "(0018,0082) InversionTime is written whatever the sequence, not only for inversion recovery"},
      {"Error - Attribute present when condition unsatisfied (which may not be present otherwise) Type 2C "
       "Conditional Element=<TriggerTime> Module=<MRImage>",
       every, "(0018,1060) TriggerTime is written whatever the sequence, not only for gated or triggered images"},
      {"Error - Missing attribute Type 2C Conditional Element=<Laterality> Module=<GeneralSeries>",
       [](const PixelFile& f) { return f.v > 3; },
       "(0020,0060) Laterality is written only for the 5X and LX layouts (versions 1 and 3)"},
      {"Error - Unrecognized enumerated value <0x3> for value 1 of attribute <Samples per Pixel>", colour,
       "(0028,0002) SamplesPerPixel 3: the MR Image module knows greyscale images only"},
      {"Error - Unrecognized enumerated value <RGB> for value 1 of attribute <Photometric Interpretation>", colour,
       "(0028,0004) PhotometricInterpretation RGB: the MR Image module knows greyscale images only"},
      {"Error - Unrecognized enumerated value <0x8> for value 1 of attribute <Bits Allocated>", colour,
       "(0028,0100) BitsAllocated 8: the MR Image module knows 16-bit samples only"},
  };
  return errors;
}

TEST(GEImgHdrDcmValidator, ErrorLinesOfCompleteFilesAreTheExpectedOnes) {
  dicomtest::TempDir dir;
  for (const PixelFile& f : writePixelFiles(dir)) {
    if (f.code == 0) continue;  // the same header as the little-endian input's
    SCOPED_TRACE(f.path);
    const dicomtest::CommandResult r = dicomtest::run("dciodvfy " + dicomtest::shellQuote(f.path) + " 2>&1");
    ASSERT_NE(r.output.find("MRImage"), std::string::npos) << "the validator ran and knew the IOD\n" << r.output;
    std::multiset<std::string> lines, expected;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("Error", 0) == 0) lines.insert(line);
    for (const ExpectedError& e : expectedErrors())
      if (e.in(f)) expected.insert(e.text);
    EXPECT_EQ(lines, expected);
  }
}

}  // namespace
