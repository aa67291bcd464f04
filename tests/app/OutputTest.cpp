// The output of pfile2img, run as a child process on samples of every raw
// version in both byte orders: which file it writes, GE image files read
// back field by field and compared byte for byte, DICOM files read back by
// the toolkit, dcmdump and pydicom, and the options as they reach the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include "AppTestSupport.h"
#include "GEImgHdr.h"
#include "GEImgHdrDcmTestSupport.h"

namespace {

using apptest::kImage;
using apptest::kN;
using apptest::kPfile;
using apptest::SampleId;
using apptest::ToolRun;
using apptest::Workspace;

const std::string kDone = "Done!\n";
const std::string kUidRoot = "1.2.840.113619.2.156.";

std::string nameOf(const ::testing::TestParamInfo<SampleId>& info) { return apptest::sampleName(info.param); }

// A successful run: "Done!" alone on the standard output and exactly one new
// file, `made`.
void expectDone(const ToolRun& r, const std::vector<std::string>& before, const std::string& made) {
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kDone);
  EXPECT_EQ(r.files, apptest::plus(before, {made}));
}

// A GE image file read back through the image-header reader, from a file
// name or from the header's bytes.
struct GeFile {
  explicit GeFile(const std::string& nameOrBytes) : ok(h.assign(nameOrBytes) == 0) {}
  GEImgHdr h{UNSET, UNSET};
  bool ok;
};

bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

std::string valueOr(const std::optional<std::string>& v, const std::string& absent = "<absent>") {
  return v ? *v : absent;
}

// ---- the default run

class Output : public ::testing::TestWithParam<SampleId> {};

TEST_P(Output, DefaultRunWritesOneFileNamedByTheEmbeddedImageVersion) {
  const SampleId s = GetParam();
  const std::string made = apptest::defaultOutput(s);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{kPfile}, {kPfile, kImage}, {kImage, kPfile}, {"-ht", "-1", kPfile, kImage}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Workspace w(s);
    const std::vector<std::string> before = w.names();
    const ToolRun r = w.run(args);
    expectDone(r, before, made);
    if (made != "img.dcm") {
      EXPECT_EQ(r.err, "");
    }
    const std::string bytes = w.read(made);
    if (made == "img.dcm") {
      EXPECT_TRUE(dcmfix::ParsedDicom(bytes).ok());
    } else {
      const GeFile f(w.file(made));  // read by name: the header part of the file
      ASSERT_TRUE(f.ok);
      EXPECT_EQ(f.h.version, made == "img.5x" ? 1 : 3);
      EXPECT_EQ(bytes.size(), static_cast<std::size_t>(f.h.hdrSize()) + (args.size() > 1 ? 2u * kN * kN : 0u));
    }
  }
}

struct TypeRow {
  const char* name;
  std::vector<std::string> args;
  std::string made;  // the file's name
  int version;       // image version of a GE file; 0: a DICOM file
};

// Each header type through each raw version's construction.
const TypeRow kTypeRows[] = {
    {"5X", {"-ht", "0"}, "img.5x", 1},
    {"LX", {"-ht", "1"}, "img.lx", 3},
    {"DICOM", {"-ht", "2"}, "img.dcm", 0},
};

// How the options choose the type and name: the same for every raw
// version, so these run on one sample.
const TypeRow kTypeOptionRows[] = {
    {"LastWins", {"-ht", "2", "-ht", "1"}, "img.lx", 3},
    {"NameUnchanged", {"-ht", "0", "-of", "out.bin"}, "out.bin", 1},
    {"NameKeepsItsExtension", {"-of", "x.dcm", "-ht", "1"}, "x.dcm", 3},
    {"NameWithoutExtension", {"-ht", "2", "-of", "plain"}, "plain", 0},
};

template <std::size_t N>
void expectTypeRows(const SampleId& s, const TypeRow (&rows)[N]) {
  for (const TypeRow& row : rows) {
    SCOPED_TRACE(row.name);
    const Workspace w(s);
    const std::vector<std::string> before = w.names();
    std::vector<std::string> args = row.args;
    args.push_back(kPfile);
    const ToolRun r = w.run(args);
    expectDone(r, before, row.made);
    const std::string bytes = w.read(row.made);
    if (row.version == 0) {
      ASSERT_GT(bytes.size(), 132u);
      EXPECT_EQ(bytes.substr(128, 4), "DICM");
    } else {
      EXPECT_EQ(r.err, "");
      const GeFile f(bytes);
      ASSERT_TRUE(f.ok);
      EXPECT_EQ(f.h.version, row.version);
      EXPECT_EQ(static_cast<int>(bytes.size()), f.h.hdrSize()) << "the header alone";
    }
  }
}

TEST_P(Output, HeaderTypeOptions) { expectTypeRows(GetParam(), kTypeRows); }

TEST(Pfile2imgOptions, HeaderTypeAndNameOptions) { expectTypeRows(SampleId{}, kTypeOptionRows); }

// 5X and LX: the header, then the image data unchanged; repeated runs give
// the same bytes. With `orders`, also the two files in the other order.
void expectGeFiles(const SampleId& s, bool orders) {
  const std::string grey = sample::greyBytes(kN, s.order);
  const std::string colour = sample::colourBytes(kN);
  for (const char* type : {"0", "1"}) {
    SCOPED_TRACE(std::string("-ht ") + type);
    const Workspace w(s);
    w.put("colour.raw", colour);
    const auto make = [&](const std::string& out, std::vector<std::string> files) {
      std::vector<std::string> args{"-ht", type, "-of", out};
      args.insert(args.end(), files.begin(), files.end());
      const ToolRun r = w.run(args);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, kDone);
      EXPECT_EQ(r.err, "");
      return w.read(out);
    };
    const std::string header = make("hdr.img", {kPfile});
    const GeFile f(header);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(static_cast<int>(header.size()), f.h.hdrSize());
    EXPECT_EQ(f.h.imgCtrl.width(), kN);
    EXPECT_EQ(f.h.imgCtrl.height(), kN);

    EXPECT_EQ(make("again.img", {kPfile}), header) << "equal runs, equal bytes";
    EXPECT_EQ(make("grey.img", {kPfile, kImage}), header + grey);
    EXPECT_EQ(make("colour.img", {kPfile, "colour.raw"}), header + colour);
    if (orders) {
      EXPECT_EQ(make("swapped.img", {kImage, kPfile}), header + grey);
      EXPECT_EQ(make("colour2.img", {"colour.raw", kPfile}), header + colour);
    }
  }
}

TEST_P(Output, GeFilesHoldTheHeaderThenTheDataByteForByte) { expectGeFiles(GetParam(), false); }

// Which file is the raw header is told by identification, whatever the
// order (every raw version's default run gives the image data first too).
TEST(Pfile2imgOptions, GeFilesInEitherOrderHoldTheSameBytes) { expectGeFiles(SampleId{}, true); }

// ---- options as they reach a 5X header

struct Fields {
  std::int32_t imageNumber = 1;
  std::int32_t window = 1000;
  std::int32_t level = 500;
  std::int16_t minPixel = 0;
  std::int16_t maxPixel = 1000;
  float topLeftS = 0.0f;  // location i of the sample lies at S = 5 i
  std::int16_t cphase = 0;
  std::int16_t cardiacPhaseNo = 0;
  std::int32_t triggerTime = 0;
  std::int16_t series = 3;
};

struct OptionRow {
  const char* name;
  std::vector<std::string> args;
  Fields want;
};

Fields with(void (*change)(Fields&)) {
  Fields f;
  change(f);
  return f;
}

// Options as they pass through each raw version's set-up and header
// construction: these run on every sample.
const OptionRow kOptionRows[] = {
    {"Defaults", {}, Fields{}},
    {"ImageNumberLarge", {"-i", "40000"}, with([](Fields& f) { f.imageNumber = static_cast<std::int16_t>(40000); })},
    {"RangeSetsHalfTheWindowAsLevel", {"-min", "-200", "-max", "800"},
     with([](Fields& f) { f.minPixel = -200, f.maxPixel = 800; })},
    {"Section", {"-sl", "2"}, with([](Fields& f) { f.topLeftS = 10.0f; })},
    {"PassBeyondTheLastIsPass0", {"-pa", "3", "-sl", "1"}, with([](Fields& f) { f.topLeftS = 5.0f; })},
    {"PassMinus1IsPass0", {"-pa", "-1", "-sl", "3"}, with([](Fields& f) { f.topLeftS = 15.0f; })},
    {"CardiacOptions", {"-tcph", "20", "-cph", "3", "-tdel", "150"},
     with([](Fields& f) { f.cphase = 20, f.cardiacPhaseNo = 3, f.triggerTime = 150; })},
    {"CardiacValuesKeepTheirLow16Bits", {"-tcph", "65556", "-cph", "65539"},
     with([](Fields& f) { f.cphase = 20, f.cardiacPhaseNo = 3; })},
    {"Series", {"-s", "7"}, with([](Fields& f) { f.series = 7; })},
};

// How values are read and worked out from the command line: the same for
// every raw version, so these run on one sample.
const OptionRow kParsedOptionRows[] = {
    {"ImageNumberDigitsFirst", {"-i", "3x"}, with([](Fields& f) { f.imageNumber = 3; })},
    {"ImageNumberLastWins", {"-i", "2", "-i", "5"}, with([](Fields& f) { f.imageNumber = 5; })},
    {"OddWindowCutsTheLevel", {"-max", "1001"}, with([](Fields& f) { f.window = 1001, f.maxPixel = 1001; })},
    {"NegativeWindowCutsTowardZero", {"-min", "0", "-max", "-3"},
     with([](Fields& f) { f.window = -3, f.level = -1, f.maxPixel = -3; })},
    {"CardiacOptionsNotGiven", {"-tcph", "0", "-cph", "0", "-tdel", "-1"}, Fields{}},
    {"TriggerDelay0IsWritten", {"-tdel", "0"}, Fields{}},
};

template <std::size_t N>
void expectOptionsReachTheHeader(const Workspace& w, const OptionRow (&rows)[N]) {
  for (const OptionRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> args{"-ht", "0", "-of", "out.5x"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    args.push_back(kPfile);
    const ToolRun r = w.run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const GeFile f(w.read("out.5x"));
    ASSERT_TRUE(f.ok);
    const GEMRImgData& m = f.h.mrImgData;
    EXPECT_EQ(m.imageNumber(), row.want.imageNumber);
    EXPECT_EQ(f.h.imgCtrl.defaultWindow(), row.want.window);
    EXPECT_EQ(f.h.imgCtrl.defaultLevel(), row.want.level);
    EXPECT_EQ(f.h.histData.minPixel(), row.want.minPixel);
    EXPECT_EQ(f.h.histData.maxPixel(), row.want.maxPixel);
    EXPECT_EQ(m.topLeftS(), row.want.topLeftS);
    EXPECT_EQ(m.sliceLocation(), row.want.topLeftS);
    EXPECT_EQ(m.cphase(), row.want.cphase);
    EXPECT_EQ(m.cardiacPhaseNumber(), row.want.cardiacPhaseNo);
    EXPECT_EQ(m.triggerTime(), row.want.triggerTime);
    EXPECT_EQ(m.seriesNumber(), row.want.series);
    EXPECT_EQ(f.h.seriesData.seriesNumber(), row.want.series);
  }
}

TEST_P(Output, OptionsReachTheHeader) { expectOptionsReachTheHeader(Workspace(GetParam()), kOptionRows); }

TEST(Pfile2imgOptions, ValuesAsReadAndWorkedOutReachTheHeader) {
  expectOptionsReachTheHeader(Workspace(SampleId{}), kParsedOptionRows);
}

TEST_P(Output, SeriesZeroGivesTheSameBytesAsNone) {
  const Workspace w(GetParam());
  ASSERT_EQ(w.run({"-ht", "0", "-of", "none.5x", kPfile, kImage}).status, 0);
  ASSERT_EQ(w.run({"-ht", "0", "-s", "0", "-of", "zero.5x", kPfile, kImage}).status, 0);
  EXPECT_EQ(w.read("zero.5x"), w.read("none.5x"));
}

TEST_P(Output, PassOptionChoosesAPassOfAMultiPassSeries) {
  const SampleId s = GetParam();
  const Workspace w(s);
  // Locations 0 and 1 in pass 0, 2 and 3 (S = 10, 15) in pass 1.
  w.put("P2pass.7", sample::pfileBytes(s.version, s.order, kN, 4, [](reconfix::RawHdrBuilder& b) { b.passes(2, 2); }));
  const struct {
    const char* pass;
    const char* section;
    float s;
  } rows[] = {{"1", "1", 15.0f}, {"1", "0", 10.0f}, {"0", "1", 5.0f}, {"2", "1", 5.0f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("-pa ") + row.pass + " -sl " + row.section);
    const ToolRun r = w.run({"-ht", "0", "-of", "out.5x", "-pa", row.pass, "-sl", row.section, "P2pass.7"});
    ASSERT_EQ(r.status, 0) << r.err;
    const GeFile f(w.read("out.5x"));
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.h.mrImgData.topLeftS(), row.s);
  }
  const std::vector<std::string> before = w.names();
  const ToolRun r = w.run({"-ht", "0", "-of", "beyond.5x", "-pa", "1", "-sl", "2", "P2pass.7"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "ReconSupport::acqtblLoc: No such section location in the acqtab array!\n"
            "pfile2img: Header creation failed!\n");
  EXPECT_EQ(w.names(), before);
}

// Cardiac data: the header construction writes the cardiac fields from the
// raw header, so the command line's values do not reach the file.
TEST_P(Output, CardiacOptionsAreReplacedForCardiacData) {
  const SampleId s = GetParam();
  const Workspace w(s);
  w.put("Pcardiac.7", sample::pfileBytes(s.version, s.order, kN, 4, [](reconfix::RawHdrBuilder& b) {
    b.h.rdbHdr.acqFlags(std::int16_t{2});
    b.h.rdbHdr.cardPhases(12.0f);  // the set-up takes the phase count from here
    b.h.rdbHdr.trigTimeScale(1.0f);
  }));
  ASSERT_EQ(w.run({"-ht", "0", "-of", "plain.5x", "Pcardiac.7"}).status, 0);
  const ToolRun r = w.run({"-ht", "0", "-of", "options.5x", "-tcph", "20", "-cph", "3", "-tdel", "150", "Pcardiac.7"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(w.read("options.5x"), w.read("plain.5x"));
  const GeFile f(w.read("options.5x"));
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.h.mrImgData.cphase(), 12);
  EXPECT_EQ(f.h.mrImgData.cardiacPhaseNumber(), 1);
}

TEST_P(Output, SizeOptionSetsTheImageSize) {
  const SampleId s = GetParam();
  const Workspace w(s);
  const std::string data = sample::greyBytes(128, s.order);
  w.put("big.raw", data);
  ASSERT_EQ(w.run({"-ht", "0", "-isz", "128", "-of", "hdr.5x", kPfile}).status, 0);
  const ToolRun r = w.run({"-ht", "0", "-isz", "128", "-of", "out.5x", kPfile, "big.raw"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string header = w.read("hdr.5x");
  EXPECT_EQ(w.read("out.5x"), header + data);
  const GeFile f(header);
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.h.imgCtrl.width(), 128);
  EXPECT_EQ(f.h.imgCtrl.height(), 128);
}

INSTANTIATE_TEST_SUITE_P(Pfile2img, Output, ::testing::ValuesIn(apptest::allSamples()), nameOf);

// ---- DICOM files

// Every sample's DICOM output with greyscale data, read by the toolkit: the
// samples' values (exchanged for big-endian raw files); without data, no
// pixel data; colour data unchanged; identifiers. (dcmdump and pydicom read
// the greyscale files below, all samples' in one run of each.)
class DicomOutputForEveryRawVersion : public ::testing::TestWithParam<SampleId> {};

TEST_P(DicomOutputForEveryRawVersion, PixelsAndIdentifiers) {
  const SampleId s = GetParam();
  const std::vector<std::uint16_t> values = sample::greyValues(kN);
  const std::string colour = sample::colourBytes(kN);
  const Workspace w(s);
  w.put("colour.raw", colour);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-ht", "2", "-of", "grey.dcm", kPfile, kImage},
        {"-ht", "2", "-of", "again.dcm", kImage, kPfile},
        {"-ht", "2", "-of", "hdr.dcm", kPfile},
        {"-ht", "2", "-of", "colour.dcm", kPfile, "colour.raw"},
        {"-ht", "2", "-of", "series.dcm", "-s", "7", kPfile}}) {
    const ToolRun r = w.run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kDone);
    EXPECT_EQ(r.err, "");
  }

  const dcmfix::ParsedDicom grey(w.read("grey.dcm")), again(w.read("again.dcm")), hdr(w.read("hdr.dcm")),
      col(w.read("colour.dcm")), series(w.read("series.dcm"));
  ASSERT_TRUE(grey.ok() && again.ok() && hdr.ok() && col.ok() && series.ok());
  EXPECT_EQ(dicomtest::samplesViaToolkit(w.read("grey.dcm")), values);
  EXPECT_EQ(dicomtest::samplesViaToolkit(w.read("again.dcm")), values);
  EXPECT_EQ(valueOr(grey.value(DCM_BitsAllocated)), "16");
  EXPECT_EQ(valueOr(grey.value(DCM_PhotometricInterpretation)), "MONOCHROME2");
  EXPECT_EQ(valueOr(grey.value(DCM_InstanceNumber)), "1");
  EXPECT_EQ(valueOr(grey.value(DCM_Rows)), std::to_string(kN));
  EXPECT_EQ(valueOr(grey.value(DCM_Columns)), std::to_string(kN));

  const std::string uid = valueOr(grey.value(DCM_SOPInstanceUID));
  EXPECT_TRUE(startsWith(uid, kUidRoot)) << uid;
  EXPECT_NE(valueOr(again.value(DCM_SOPInstanceUID)), uid) << "a new instance UID per run";
  EXPECT_EQ(valueOr(grey.metaValue(DCM_MediaStorageSOPInstanceUID)), uid);

  EXPECT_FALSE(hdr.value(DCM_PixelData).has_value()) << "no pixel data without an image-data file";
  EXPECT_EQ(valueOr(hdr.value(DCM_InstanceNumber)), "1");

  // Colour data keep every byte, in the order given, whatever the raw
  // file's byte order.
  EXPECT_EQ(valueOr(col.value(DCM_BitsAllocated)), "8");
  EXPECT_EQ(valueOr(col.value(DCM_SamplesPerPixel)), "3");
  EXPECT_EQ(valueOr(col.value(DCM_PhotometricInterpretation)), "RGB");
  EXPECT_EQ(valueOr(col.value(DCM_PlanarConfiguration)), "0");
  EXPECT_EQ(valueOr(col.bytes(DCM_PixelData)), colour);

  // A series number given: that number and a new series UID.
  EXPECT_EQ(valueOr(series.value(DCM_SeriesNumber)), "7");
  const std::string seriesUid = valueOr(series.value(DCM_SeriesInstanceUID));
  EXPECT_TRUE(startsWith(seriesUid, kUidRoot)) << seriesUid;
  EXPECT_NE(seriesUid, valueOr(grey.value(DCM_SeriesInstanceUID)));
}

INSTANTIATE_TEST_SUITE_P(Pfile2img, DicomOutputForEveryRawVersion, ::testing::ValuesIn(apptest::allSamples()), nameOf);

// Every sample's greyscale DICOM file, written with a dictionary list of
// the user's (the full standard and GE private dictionaries) and read by
// dcmdump and pydicom: the samples' values. Each outside reader reads the
// files of one byte order in one run. dcmdump also reads each sample's file
// of an in-plane size of 0 (-isz 65536) with an empty image-data file: a
// pixel-data element with an empty value, counted by its group length.
class DicomOutputReadByOutsideReaders : public ::testing::TestWithParam<int> {};

TEST_P(DicomOutputReadByOutsideReaders, GreyscaleFilesOfEveryRawVersion) {
  std::vector<std::unique_ptr<Workspace>> spaces;
  std::vector<std::string> greyPaths;
  std::vector<std::string> emptyPaths;
  const std::vector<std::uint16_t> values = sample::greyValues(kN);
  for (const SampleId& s : apptest::allSamples()) {
    if (s.order != GetParam()) continue;
    SCOPED_TRACE(apptest::sampleName(s));
    spaces.push_back(std::make_unique<Workspace>(s));
    const Workspace& w = *spaces.back();
    apptest::RunSettings userDictionaries;
    userDictionaries.dictionaryPath = true;
    userDictionaries.executable = true;  // the built program, as a user starts it
    const ToolRun r = w.run({"-ht", "2", "-of", "grey.dcm", kPfile, kImage}, userDictionaries);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    greyPaths.push_back(w.file("grey.dcm"));
    w.put("empty.raw", "");
    const ToolRun e = w.run({"-ht", "2", "-isz", "65536", "-of", "empty.dcm", kPfile, "empty.raw"}, userDictionaries);
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(e.out, kDone);
    EXPECT_EQ(e.err, "");
    emptyPaths.push_back(w.file("empty.dcm"));
  }

  const std::vector<dicomtest::PixelView> dumped = dicomtest::readWithDcmdump(greyPaths);
  const std::vector<dicomtest::PixelView> py = dicomtest::readWithPydicom(greyPaths);
  ASSERT_EQ(dumped.size(), greyPaths.size());
  ASSERT_EQ(py.size(), greyPaths.size());
  for (std::size_t i = 0; i < greyPaths.size(); ++i) {
    SCOPED_TRACE(greyPaths[i]);
    EXPECT_TRUE(dumped[i].ok) << dumped[i].log;
    EXPECT_EQ(dumped[i].samples, values);
    EXPECT_TRUE(py[i].ok) << py[i].log;
    EXPECT_EQ(py[i].samples, values);
  }

  const std::vector<dicomtest::CommandResult> emptyDumps = dicomtest::dumpEach(emptyPaths);
  ASSERT_EQ(emptyDumps.size(), emptyPaths.size());
  for (std::size_t i = 0; i < emptyPaths.size(); ++i) {
    SCOPED_TRACE(emptyPaths[i]);
    const std::string& log = emptyDumps[i].output;
    const dicomtest::PixelView view = dicomtest::pixelViewOfDump(emptyDumps[i]);
    ASSERT_TRUE(view.ok) << log;
    EXPECT_EQ(view.vr, "OW");
    EXPECT_TRUE(view.samples.empty());
    EXPECT_NE(log.find("\n(7fe0,0000) UL 12 "), std::string::npos) << log;
    EXPECT_EQ(log.find("W: "), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Pfile2img, DicomOutputReadByOutsideReaders, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return formats::orderName(info.param); });

// Without DCMDICTPATH (how these tests run the tool unless they ask for the
// user's list) the tool takes the entries built into it: the private
// elements are written and nothing is reported. The built program itself.
TEST(DicomOutput, WithoutADictionaryPathThePrivateElementsAreWritten) {
  const Workspace w(SampleId{});
  apptest::RunSettings program;
  program.executable = true;
  const ToolRun r = w.run({"-ht", "2", "-of", "out.dcm", kPfile, kImage}, program);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const dcmfix::ParsedDicom out(w.read("out.dcm"));
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(out.value(DcmTagKey(0x0043, 0x1001)).has_value()) << "a GE private element";
  // The sample's own study, series and frame of reference identifiers.
  const std::string root = kUidRoot + "99.1234";
  EXPECT_EQ(valueOr(out.value(DCM_StudyInstanceUID)), root);
  EXPECT_EQ(valueOr(out.value(DCM_SeriesInstanceUID)), root + ".3");
  EXPECT_EQ(valueOr(out.value(DCM_FrameOfReferenceUID)), root + ".0");
}

// ---- writing the output file

TEST(Pfile2imgWrite, AFailedWriteIsReportedWithoutDone) {
  const Workspace w(SampleId{});
  struct stat before {};
  ASSERT_EQ(stat("/dev/full", &before), 0);
  const ToolRun r = w.run({"-of", "/dev/full", kPfile, kImage});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "pfile2img: failed to write /dev/full\n");
  struct stat after {};
  EXPECT_EQ(stat("/dev/full", &after), 0) << "only a plain file is removed";
  EXPECT_TRUE(S_ISCHR(after.st_mode));
}

TEST(Pfile2imgWrite, AShortWriteLeavesNoFile) {
  const Workspace w(SampleId{28, 1});
  const std::vector<std::string> before = w.names();
  apptest::RunSettings limits;
  limits.fileSizeLimit = 1000;
  for (const char* type : {"0", "2"}) {
    SCOPED_TRACE(std::string("-ht ") + type);
    const ToolRun r = w.run({"-ht", type, "-of", "out.img", kPfile, kImage}, limits);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "pfile2img: failed to write out.img\n");
    EXPECT_EQ(r.files, before);
  }
}

TEST(Pfile2imgWrite, AnExistingFileIsReplaced) {
  const Workspace w(SampleId{0, 0});
  ASSERT_EQ(w.run({"-of", "fresh.5x", kPfile}).status, 0);
  w.put("img.5x", std::string(100000, 'z'));
  const std::vector<std::string> before = w.names();
  const ToolRun r = w.run({kPfile});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.files, before);
  EXPECT_EQ(w.read("img.5x"), w.read("fresh.5x"));
}

}  // namespace
