#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include "DcmFileFunctions.h"
#include "DicomTestSupport.h"
#include "HdrTypes.h"

using namespace dicomtest;

namespace {

const std::vector<uint16_t> kSamples = {0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFF, 0x1234};
const std::vector<float> kValues = {0.0f, 1.0f, 32767.0f, -32768.0f, -1.0f, 4660.0f};

std::vector<uint16_t> swapped(std::vector<uint16_t> samples) {
  for (uint16_t& s : samples) s = static_cast<uint16_t>((s >> 8) | (s << 8));
  return samples;
}

template <class F>
std::string stderrOf(F&& call) {
  testing::internal::CaptureStderr();
  call();
  return testing::internal::GetCapturedStderr();
}

std::string xferName(E_TransferSyntax xfer) { return DcmXfer(xfer).getXferName(); }

FixtureShape greyscale(E_TransferSyntax xfer, bool part10) {
  FixtureShape shape;
  shape.xfer = xfer;
  shape.part10 = part10;
  shape.samples = kSamples;
  return shape;
}

// The syntaxes the fixtures come in, and the syntax of the data set a file
// of each is written back in: a Part 10 file is written in the syntax of
// its meta information, a bare data set in its own.
struct XferCase {
  const char* label;
  E_TransferSyntax xfer;
  bool part10;
  E_TransferSyntax written;
  int floatCode;  // byte order of dcmGetPixData's floats
  bool writable;  // the toolkit writes no implicit big endian files
};

const XferCase kXferCases[] = {
    {"Part 10, explicit little endian", EXS_LittleEndianExplicit, true, EXS_LittleEndianExplicit, 1, true},
    {"Part 10, implicit little endian", EXS_LittleEndianImplicit, true, EXS_LittleEndianExplicit, 1, true},
    {"Part 10, explicit big endian", EXS_BigEndianExplicit, true, EXS_LittleEndianExplicit, 1, true},
    {"bare, explicit big endian", EXS_BigEndianExplicit, false, EXS_BigEndianExplicit, 0, true},
    {"bare, implicit big endian", EXS_BigEndianImplicit, false, EXS_BigEndianImplicit, 0, false},
    {"bare, implicit little endian", EXS_LittleEndianImplicit, false, EXS_LittleEndianImplicit, 1, true},
};

std::string datasetXferOf(const std::string& dump) {
  const std::string key = "# Used TransferSyntax: ";
  const auto pos = dump.rfind(key);  // the data set's line follows the meta group's
  if (pos == std::string::npos) return "";
  return dump.substr(pos + key.size(), dump.find('\n', pos) - pos - key.size());
}

// ---------------------------------------------------------------- the readers' runs

TEST(ReaderRuns, EachFileGetsItsOwnReadingFromOneRun) {
  // The tests below read many files in one run of each reader; a file the
  // reader fails on must fail alone, and the others keep their own values.
  TempDir dir;
  FixtureShape other = greyscale(EXS_LittleEndianExplicit, true);
  other.samples = {7, 8, 9, 10, 11, 12};
  const std::vector<std::string> paths = {dir.file("a.dcm"), dir.file("junk.dcm"), dir.file("b.dcm"),
                                          dir.file("missing.dcm")};
  writeFile(paths[0], makeDicom(greyscale(EXS_LittleEndianExplicit, true)));
  writeFile(paths[1], "garbage");
  writeFile(paths[2], makeDicom(other));

  const std::vector<CommandResult> dumps = dumpEach(paths);
  ASSERT_EQ(dumps.size(), paths.size());
  EXPECT_EQ(dumps[0].status, 0) << dumps[0].output;
  EXPECT_NE(dumps[1].status, 0) << dumps[1].output;
  EXPECT_NE(dumps[1].output.find("junk.dcm"), std::string::npos) << dumps[1].output;
  EXPECT_EQ(dumps[2].status, 0) << dumps[2].output;
  EXPECT_NE(dumps[3].status, 0) << dumps[3].output;
  EXPECT_EQ(pixelViewOfDump(dumps[0]).samples, kSamples);
  EXPECT_FALSE(pixelViewOfDump(dumps[1]).ok);
  EXPECT_EQ(pixelViewOfDump(dumps[2]).samples, other.samples);

  const std::vector<PixelView> pys = readWithPydicom(paths);
  ASSERT_EQ(pys.size(), paths.size());
  ASSERT_TRUE(pys[0].ok) << pys[0].log;
  EXPECT_EQ(pys[0].samples, kSamples);
  EXPECT_FALSE(pys[1].ok);
  EXPECT_NE(pys[1].log.find("junk.dcm"), std::string::npos) << pys[1].log;
  ASSERT_TRUE(pys[2].ok) << pys[2].log;
  EXPECT_EQ(pys[2].samples, other.samples);
  EXPECT_FALSE(pys[3].ok);
}

// ---------------------------------------------------------------- load, unload

TEST(DcmLoadUnload, RoundTripKeepsValuesAndWritesExplicitLengths) {
  // Every case's files are written first, then read by each tool in one run.
  TempDir dir;
  std::vector<const XferCase*> cases;
  std::vector<std::string> dumpPaths, outPaths;
  for (const XferCase& c : kXferCases) {
    if (!c.writable) continue;
    SCOPED_TRACE(c.label);
    const std::string in = makeDicom(greyscale(c.xfer, c.part10));
    DcmFileFormat file;
    ASSERT_EQ(dcmLoadStr(in, &file), 0);
    const std::string out = dcmUnloadFile(&file);
    ASSERT_FALSE(out.empty());
    ASSERT_GT(out.size(), 132u);
    EXPECT_EQ(out.substr(128, 4), "DICM") << "written with meta information";

    const std::string n = std::to_string(cases.size());
    const std::string inPath = dir.file("in" + n + ".dcm"), outPath = dir.file("out" + n + ".dcm");
    writeFile(inPath, in);
    writeFile(outPath, out);
    cases.push_back(&c);
    dumpPaths.insert(dumpPaths.end(), {inPath, outPath});
    outPaths.push_back(outPath);
  }
  const std::vector<CommandResult> dumps = dumpEach(dumpPaths);
  const std::vector<PixelView> pys = readWithPydicom(outPaths);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const XferCase& c = *cases[i];
    SCOPED_TRACE(c.label);
    const CommandResult& dumpIn = dumps[2 * i];
    const CommandResult& dumpOut = dumps[2 * i + 1];
    ASSERT_EQ(dumpOut.status, 0) << dumpOut.output;
    EXPECT_EQ(datasetXferOf(dumpOut.output), xferName(c.written));
    EXPECT_NE(dumpIn.output.find("Sequence with undefined length"), std::string::npos) << dumpIn.output;
    EXPECT_NE(dumpOut.output.find("Sequence with explicit length #=1"), std::string::npos) << dumpOut.output;
    EXPECT_EQ(dumpOut.output.find("undefined length"), std::string::npos) << dumpOut.output;
    EXPECT_NE(dumpOut.output.find("[Fixture^Test]"), std::string::npos);

    EXPECT_EQ(pixelViewOfDump(dumpOut).samples, kSamples);
    const PixelView& py = pys[i];
    ASSERT_TRUE(py.ok) << py.log;
    EXPECT_EQ(py.transferSyntax, DcmXfer(c.written).getXferID());
    EXPECT_EQ(py.samples, kSamples);
  }
}

TEST(DcmLoadUnload, LoadReportsBytesThatDoNotParse) {
  const struct {
    std::string bytes;
    OFCondition expected;
  } cases[] = {
      {"garbage", EC_StreamNotifyClient},
      {std::string("Not\0Defined", 11), EC_StreamNotifyClient},
      {"", EC_EndOfStream},
  };
  for (const auto& c : cases) {
    DcmFileFormat file;
    int status = 0;
    const std::string err = stderrOf([&] { status = dcmLoadStr(c.bytes, &file); });
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find(std::string("dcmLoadStr: Warning! Can't load header: ") + c.expected.text() + "\n"),
              std::string::npos)
        << err;
  }
}

TEST(DcmLoadUnload, FailedSerialisationGivesNoBytes) {
  // JPEG-compressed pixel data cannot be written in the meta group's
  // explicit little endian without a codec.
  FixtureShape shape;
  shape.encapsulated = true;
  DcmFileFormat file;
  ASSERT_EQ(dcmLoadStr(makeDicom(shape), &file), 0);
  std::string out = "not touched";
  const std::string err = stderrOf([&] { out = dcmUnloadFile(&file); });
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find(std::string("dcmUnloadFile: Warning! Can't unload header: ") + OFCondition(EC_RepresentationNotFound).text()),
            std::string::npos)
      << err;
}

// ---------------------------------------------------------------- add pixel data

struct AddCase {
  const char* label;
  E_TransferSyntax xfer;
  bool part10;
  bool withOldPixels;
  int code;
  bool inputBigEndian;  // byte order of the pixel bytes handed in
  bool oddByte;         // one stray byte after the samples
};

TEST(DcmAddPixData, SamplesArriveWithTheirValuesInTheFilesByteOrder) {
  const AddCase cases[] = {
      {"little endian file, little endian pixels", EXS_LittleEndianExplicit, true, true, 1, false, false},
      {"little endian file, big endian pixels are exchanged", EXS_LittleEndianExplicit, true, true, 0, true, false},
      {"unset code exchanges nothing", EXS_LittleEndianExplicit, true, true, UNSET, false, false},
      {"unknown code exchanges nothing", EXS_LittleEndianExplicit, true, true, 7, false, false},
      {"file without pixel data", EXS_LittleEndianExplicit, true, false, 1, false, false},
      {"odd byte count drops the last byte", EXS_LittleEndianExplicit, true, true, 0, true, true},
      {"Part 10 big endian data set", EXS_BigEndianExplicit, true, true, 0, true, false},
      {"bare big endian data set, big endian pixels", EXS_BigEndianExplicit, false, true, 0, true, false},
      {"bare big endian data set, little endian pixels", EXS_BigEndianExplicit, false, true, 1, false, false},
      {"bare little endian data set, big endian pixels", EXS_LittleEndianImplicit, false, true, 0, true, false},
  };
  TempDir dir;
  const std::vector<uint16_t> newSamples = {0x1234, 0xFFFE, 0x0080, 0x0100, 0x7FFF, 0xABCD};
  std::vector<std::string> paths;
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.label);
    FixtureShape shape = greyscale(c.xfer, c.part10);
    shape.withPixels = c.withOldPixels;
    std::string pixels = bytesOf(newSamples, c.inputBigEndian);
    if (c.oddByte) pixels.push_back('\x5A');

    const std::string out = dcmAddPixData(makeDicom(shape), pixels, c.code);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(samplesViaToolkit(out), newSamples);

    paths.push_back(dir.file("out" + std::to_string(paths.size()) + ".dcm"));
    writeFile(paths.back(), out);
  }
  const std::vector<PixelView> dumps = readWithDcmdump(paths);
  const std::vector<PixelView> pys = readWithPydicom(paths);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const AddCase& c = cases[i];
    SCOPED_TRACE(c.label);
    const PixelView& dump = dumps[i];
    ASSERT_TRUE(dump.ok) << "exactly one pixel-data element\n" << dump.log;
    EXPECT_EQ(dump.vr, "OW");
    EXPECT_EQ(dump.samples, newSamples);
    const E_TransferSyntax written = c.part10 ? EXS_LittleEndianExplicit : c.xfer;
    EXPECT_EQ(dump.transferSyntax, xferName(written));

    const PixelView& py = pys[i];
    ASSERT_TRUE(py.ok) << py.log;
    EXPECT_EQ(py.samples, newSamples);
    // The stored bytes are the input's exactly when its byte order is the file's.
    EXPECT_EQ(py.pixelBytes, bytesOf(newSamples, DcmXfer(written).isBigEndian()));
  }
}

TEST(DcmAddPixData, FullSizeImageIsExchangedSampleBySample) {
  FixtureShape shape = greyscale(EXS_LittleEndianExplicit, true);
  shape.rows = shape.columns = 512;
  shape.samples.clear();
  std::vector<uint16_t> samples(512 * 512);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint16_t>(i * 37 + (i >> 9));

  const std::string bigEndianBytes = bytesOf(samples, true);
  const std::string exchanged = dcmAddPixData(makeDicom(shape), bigEndianBytes, 0);
  ASSERT_FALSE(exchanged.empty());
  EXPECT_EQ(samplesViaToolkit(exchanged), samples);

  const std::string kept = dcmAddPixData(makeDicom(shape), bigEndianBytes, 1);
  EXPECT_EQ(samplesViaToolkit(kept), swapped(samples));

  TempDir dir;
  writeFile(dir.file("big.dcm"), exchanged);
  const PixelView py = readWithPydicom(dir.file("big.dcm"));
  ASSERT_TRUE(py.ok) << py.log;
  EXPECT_EQ(py.samples.size(), 262144u);
  EXPECT_EQ(py.samples, samples);
}

TEST(DcmAddPixData, ColourBytesAreNeverExchangedAndAllKept) {
  TempDir dir;
  std::string rgb;  // 3 x 3 RGB triplets: an odd byte count
  for (int i = 0; i < 27; ++i) rgb.push_back(static_cast<char>(0xF0 - i * 5));
  const struct {
    E_TransferSyntax xfer;
    bool part10;
    int code;
  } cases[] = {
      {EXS_LittleEndianExplicit, true, 0},
      {EXS_LittleEndianExplicit, true, 1},
      {EXS_LittleEndianExplicit, true, UNSET},
      {EXS_BigEndianExplicit, false, 0},
      {EXS_BigEndianExplicit, false, 1},
  };
  const auto label = [](const auto& c) { return std::string(xferName(c.xfer)) + " code " + std::to_string(c.code); };
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    SCOPED_TRACE(label(c));
    FixtureShape shape;
    shape.kind = ImageKind::Rgb8;
    shape.rows = shape.columns = 3;
    shape.xfer = c.xfer;
    shape.part10 = c.part10;
    const std::string out = dcmAddPixData(makeDicom(shape), rgb, c.code);
    ASSERT_FALSE(out.empty());

    paths.push_back(dir.file("rgb" + std::to_string(paths.size()) + ".dcm"));
    writeFile(paths.back(), out);
  }
  const std::vector<PixelView> pys = readWithPydicom(paths);
  const std::vector<PixelView> dumps = readWithDcmdump(paths);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(label(cases[i]));
    const PixelView& py = pys[i];
    ASSERT_TRUE(py.ok) << py.log;
    EXPECT_EQ(py.bitsAllocated, 8);
    EXPECT_EQ(py.vr, "OB");
    EXPECT_EQ(py.pixelBytes, rgb + std::string(1, '\0')) << "every byte, padded to even length in the file";
    const PixelView& dump = dumps[i];
    ASSERT_TRUE(dump.ok) << dump.log;
    EXPECT_EQ(dump.pixelBytes.substr(0, rgb.size()), rgb);
  }
}

// The validator takes one file at a time, so each output is a test of its own.
struct IodCase {
  const char* name;  // the test's name
  FixtureShape header;
  std::string pixels;
  const char* iod;  // the IOD the validator recognises
};

FixtureShape withoutPixels(FixtureShape shape) {
  shape.withPixels = false;
  return shape;
}

FixtureShape colour() {
  FixtureShape shape;
  shape.kind = ImageKind::Rgb8;
  return shape;
}

class DcmAddPixDataIod : public testing::TestWithParam<IodCase> {};

TEST_P(DcmAddPixDataIod, OutputPassesTheIodValidator) {
  const IodCase& o = GetParam();
  const std::string file = dcmAddPixData(makeDicom(o.header), o.pixels, 0);
  ASSERT_FALSE(file.empty());

  TempDir dir;
  writeFile(dir.file("v.dcm"), file);
  const CommandResult r = run("dciodvfy " + shellQuote(dir.file("v.dcm")));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(o.iod), std::string::npos) << "the validator ran and knew the IOD\n" << r.output;
  EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, DcmAddPixDataIod,
    testing::Values(IodCase{"MrGreyscale", withoutPixels(greyscale(EXS_LittleEndianExplicit, true)),
                            bytesOf(kSamples, true), "MRImage"},
                    IodCase{"SecondaryCaptureColour", withoutPixels(colour()), std::string(18, '\x40'), "SCImage"}),
    [](const testing::TestParamInfo<IodCase>& info) { return std::string(info.param.name); });

TEST(DcmAddPixData, FailuresGiveAnEmptyString) {
  std::string out = "not touched";
  std::string err = stderrOf([&] { out = dcmAddPixData("garbage", bytesOf(kSamples, false), 1); });
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("dcmLoadStr: Warning! Can't load header: "), std::string::npos) << err;

  // The new pixel data could be written, but an icon image whose
  // compressed pixels cannot be converted stops the serialisation.
  FixtureShape shape;
  shape.encapsulated = true;
  shape.encapsulatedIcon = true;
  const std::string file = makeDicom(shape);
  out = "not touched";
  err = stderrOf([&] { out = dcmAddPixData(file, bytesOf(kSamples, false), 1); });
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("dcmUnloadFile: Warning! Can't unload header: "), std::string::npos) << err;
}

// The pixel-data element of a file as the toolkit reads it back: its VR and
// value length, "absent" without one, "unreadable" when it does not load.
std::string pixelElementOf(const std::string& bytes) {
  DcmFileFormat file;
  if (bytes.empty() || dcmLoadStr(bytes, &file) != 0) return "unreadable";
  DcmElement* element = nullptr;
  if (file.getDataset()->findAndGetElement(DCM_PixelData, element, OFFalse).bad() || element == nullptr)
    return "absent";
  return std::string(DcmVR(element->getVR()).getVRName()) + " of " + std::to_string(element->getLength()) + " bytes";
}

// The fill form and the file form are the same insertion with the bytes
// written in place: they ask for all bytes of 8-bit data and the even part
// of 16-bit data, give the file the string form gives, and a failing fill
// gives "" silently. Without a sample (no bytes, or one byte of 16-bit
// data) nothing is asked and every form gives a whole file whose pixel data
// have an empty value.
TEST(DcmAddPixData, FillAndFileFormsGiveTheFileOfTheStringForm) {
  FixtureShape rgb;
  rgb.kind = ImageKind::Rgb8;
  rgb.rows = rgb.columns = 3;
  const struct {
    const char* label;
    FixtureShape shape;
    std::string pixels;
    int code;
    std::size_t asked;      // bytes the fill is asked for; 0: it is not called
    const char* element;    // the pixel data as the toolkit reads them back
  } cases[] = {
      {"greyscale, exchanged", greyscale(EXS_LittleEndianExplicit, true), bytesOf(kSamples, true), 0,
       2 * kSamples.size(), "OW of 12 bytes"},
      {"greyscale, odd byte left out", greyscale(EXS_BigEndianExplicit, false), bytesOf(kSamples, true) + "Z", 0,
       2 * kSamples.size(), "OW of 12 bytes"},
      {"colour, every byte", rgb, std::string(27, '\x61'), 0, 27, "OB of 28 bytes"},  // padded to even length
      {"greyscale, no bytes", greyscale(EXS_LittleEndianExplicit, true), "", 0, 0, "OW of 0 bytes"},
      {"greyscale, one byte is no sample", greyscale(EXS_LittleEndianExplicit, true), "Z", 1, 0, "OW of 0 bytes"},
      {"greyscale without pixel data, no bytes", withoutPixels(greyscale(EXS_LittleEndianExplicit, true)), "", 1,
       0, "OW of 0 bytes"},
      {"colour, no bytes", rgb, "", 0, 0, "OB of 0 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string header = makeDicom(c.shape);
    std::size_t asked = 0;
    int calls = 0;
    const auto fill = [&](char* out, std::size_t n) {
      asked = n;
      ++calls;
      std::copy_n(c.pixels.data(), n, out);
      return true;
    };
    const std::string viaString = dcmAddPixData(header, c.pixels, c.code);
    ASSERT_FALSE(viaString.empty());
    EXPECT_EQ(pixelElementOf(viaString), c.element);
    EXPECT_EQ(dcmAddPixData(header, c.pixels.size(), fill, c.code), viaString);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(calls, c.asked > 0 ? 1 : 0);

    DcmFileFormat file;
    ASSERT_TRUE(dcmAddPixData(header, c.pixels.size(), fill, c.code, file));
    EXPECT_EQ(dcmUnloadFile(&file), viaString);

    std::string out = "not touched";
    const std::string err = stderrOf([&] {
      out = dcmAddPixData(header, c.pixels.size(), [](char*, std::size_t) { return false; }, c.code);
    });
    EXPECT_EQ(out, c.asked > 0 ? "" : viaString) << "a fill that is not asked cannot fail";
    EXPECT_EQ(err, "");
  }
}

// ---------------------------------------------------------------- unload to a descriptor

// Written straight to a descriptor, a file has the bytes dcmUnloadFile
// gives, whatever its syntax and however its values compare with the
// writer's buffer; a file the toolkit cannot write is refused with
// dcmUnloadFile's warning before anything is written; a failed write is
// reported.
TEST(DcmUnloadFileTo, GivesTheBytesOfDcmUnloadFile) {
  TempDir dir;
  const std::string path = dir.file("out.dcm");
  std::vector<std::pair<std::string, FixtureShape>> shapes;
  for (const XferCase& c : kXferCases) shapes.emplace_back(c.label, greyscale(c.xfer, c.part10));
  FixtureShape big = greyscale(EXS_BigEndianExplicit, true);
  big.rows = big.columns = 200;  // pixel data longer than the writer's buffer
  big.samples.assign(200 * 200, 0);
  for (std::size_t i = 0; i < big.samples.size(); ++i) big.samples[i] = static_cast<uint16_t>(i * 7);
  shapes.emplace_back("large pixel data", big);
  FixtureShape bare = greyscale(EXS_LittleEndianExplicit, true);
  bare.withPixels = false;
  shapes.emplace_back("no pixel data", bare);

  for (const auto& [label, shape] : shapes) {
    SCOPED_TRACE(label);
    DcmFileFormat file;
    ASSERT_EQ(dcmLoadStr(makeDicom(shape), &file), 0);
    std::string want;
    const std::string unloadErr = stderrOf([&] { want = dcmUnloadFile(&file); });
    bool serialisable = false;
    const std::string err = stderrOf([&] { serialisable = dcmSerialisable(&file); });
    EXPECT_EQ(err, unloadErr);
    EXPECT_EQ(serialisable, !want.empty());
    if (!serialisable) continue;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(dcmUnloadFileTo(&file, fd));
    ::close(fd);
    EXPECT_EQ(readFile(path), want);
  }

  DcmFileFormat file;
  ASSERT_EQ(dcmLoadStr(makeDicom(big), &file), 0);
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_FALSE(dcmUnloadFileTo(&file, full)) << "a full device";
  ::close(full);
  const int readOnly = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(readOnly, 0);
  EXPECT_FALSE(dcmUnloadFileTo(&file, readOnly)) << "a descriptor open for reading";
  ::close(readOnly);
  EXPECT_FALSE(dcmUnloadFileTo(&file, -1)) << "no descriptor";
  std::string err = stderrOf([&] { EXPECT_FALSE(dcmSerialisable(nullptr)); });
  EXPECT_EQ(err.rfind("dcmUnloadFile: Warning! Can't unload header: ", 0), 0u) << err;
}

// ---------------------------------------------------------------- get pixel data

TEST(DcmGetPixData, ReadsSignedSamplesAsFloatsInTheFilesByteOrder) {
  TempDir dir;
  for (const XferCase& c : kXferCases) {
    SCOPED_TRACE(c.label);
    const std::string bytes = makeDicom(greyscale(c.xfer, c.part10));
    const std::string path = dir.file("get.dcm");
    writeFile(path, bytes);
    for (const std::string& source : {bytes, path}) {
      int code = UNSET;
      EXPECT_EQ(dcmGetPixData(source, code), floatBytes(kValues, c.floatCode == 0));
      EXPECT_EQ(code, c.floatCode);
      EXPECT_EQ(dcmGetPixData(source), kValues);
    }
  }
}

TEST(DcmGetPixData, ArgumentWithANulByteIsNeverOpenedAsAFile) {
  // A bare data set begins with its first tag: 08 00 ... The name up to
  // the first NUL is then "\x08"; a file of that name must not be read.
  const std::string bytes = makeDicom(greyscale(EXS_LittleEndianImplicit, false));
  const std::string decoyName = bytes.substr(0, bytes.find('\0'));
  ASSERT_EQ(decoyName, "\x08");

  TempDir dir;
  FixtureShape decoy = greyscale(EXS_LittleEndianExplicit, true);
  decoy.samples = {9, 9, 9, 9, 9, 9};
  writeFile(dir.file(decoyName), makeDicom(decoy));

  const auto oldDir = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const std::vector<float> values = dcmGetPixData(bytes);
  const std::string replaced = dcmRplPixData(bytes, floatBytes({5, 6, 7}, false));
  std::filesystem::current_path(oldDir);

  EXPECT_EQ(values, kValues);
  EXPECT_EQ(samplesViaToolkit(replaced), (std::vector<uint16_t>{5, 6, 7}));
}

// ---------------------------------------------------------------- replace pixel data

TEST(DcmRplPixData, FloatsAreTruncatedAndKeepTheirLow16Bits) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    uint16_t sample;
  } cases[] = {
      {2.9f, 2},          {-1.7f, 0xFFFF},    {-0.5f, 0},         {65535.9f, 0xFFFF},
      {65536.0f, 0},      {70000.5f, 4464},   {-32768.9f, 0x8000}, {3.0e9f, 0x5E00},
      {1e20f, 0xFFFF},    {-1e20f, 0},        {inf, 0xFFFF},      {-inf, 0},
      {std::nanf(""), 0}, {-std::nanf(""), 0},
  };
  std::vector<float> values;
  std::vector<uint16_t> expected;
  for (const auto& c : cases) values.push_back(c.value), expected.push_back(c.sample);

  for (const XferCase& c : kXferCases) {
    if (!c.writable) continue;
    SCOPED_TRACE(c.label);
    const std::string file = makeDicom(greyscale(c.xfer, c.part10));
    // Floats come in the byte order dcmGetPixData gives for the file; a
    // stray partial float at the end is ignored.
    const std::string out = dcmRplPixData(file, floatBytes(values, c.floatCode == 0) + "xyz");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(samplesViaToolkit(out), expected);
  }
}

TEST(DcmRplPixData, RoundTripThroughGetKeepsTheSamples) {
  TempDir dir;
  std::vector<const XferCase*> cases;
  std::vector<std::string> paths;
  for (const XferCase& c : kXferCases) {
    if (!c.writable) continue;
    SCOPED_TRACE(c.label);
    const std::string file = makeDicom(greyscale(c.xfer, c.part10));
    int code = UNSET;
    const std::string out = dcmRplPixData(file, dcmGetPixData(file, code));
    EXPECT_EQ(samplesViaToolkit(out), kSamples);
    cases.push_back(&c);
    paths.push_back(dir.file("rt" + std::to_string(paths.size()) + ".dcm"));
    writeFile(paths.back(), out);
  }
  const std::vector<PixelView> dumps = readWithDcmdump(paths);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const XferCase& c = *cases[i];
    SCOPED_TRACE(c.label);
    const PixelView& dump = dumps[i];
    ASSERT_TRUE(dump.ok) << dump.log;
    EXPECT_EQ(dump.samples, kSamples);
    EXPECT_EQ(dump.transferSyntax, xferName(c.written));
  }
}

TEST(SwapFloat, ReversesTheFourBytes) {
  const float one = 1.0f;  // 3F 80 00 00
  const float swappedOne = swapFloat(&one);
  uint32_t bits;
  std::memcpy(&bits, &swappedOne, 4);
  EXPECT_EQ(bits, 0x0000803Fu);

  for (uint32_t pattern : {0x3F800000u, 0xC0490FDBu, 0x7FC00001u, 0x00000001u, 0x12345678u}) {
    float value;
    std::memcpy(&value, &pattern, 4);
    const float once = swapFloat(&value);
    const float twice = swapFloat(&once);
    uint32_t back;
    std::memcpy(&back, &twice, 4);
    EXPECT_EQ(back, pattern);
  }
}

// ---------------------------------------------------------------- fatal paths

using DcmFileFunctionsDeathTest = testing::Test;

TEST(DcmFileFunctionsDeathTest, ReadersEndTheProcessWhenTheSourceCannotBeRead) {
  TempDir dir;
  const std::string junkPath = dir.file("junk.dcm");
  writeFile(junkPath, "garbage");
  FixtureShape noPixels = greyscale(EXS_LittleEndianExplicit, true);
  noPixels.withPixels = false;
  const std::string noPixelFile = makeDicom(noPixels);
  const std::string noPixelPath = dir.file("nopixels.dcm");
  writeFile(noPixelPath, noPixelFile);
  FixtureShape emptyPixels = greyscale(EXS_LittleEndianExplicit, true);
  emptyPixels.emptyPixelData = true;
  const std::string emptyPixelFile = makeDicom(emptyPixels);
  const std::string notDicom("Not\0Defined", 11);
  const std::string loadWarning = regexQuote("dcmLoadStr: Warning! Can't load header: ");

  const auto get = [](const std::string& s) {
    int code = 0;
    dcmGetPixData(s, code);
  };
  const auto getValues = [](const std::string& s) { dcmGetPixData(s); };
  const auto rpl = [](const std::string& s) { dcmRplPixData(s, floatBytes({1, 2}, false)); };

  const std::string name = regexQuote(junkPath);
  EXPECT_EXIT(get(junkPath), testing::ExitedWithCode(1), "dcmGetPixData: Problem reading from " + name + "\n");
  EXPECT_EXIT(getValues(junkPath), testing::ExitedWithCode(1), "dcmGetPixData: Problem reading from " + name);
  EXPECT_EXIT(rpl(junkPath), testing::ExitedWithCode(1), "dcmRplPixData: Problem reading from " + name);
  // A name that opens but cannot be read.
  EXPECT_EXIT(get(dir.path()), testing::ExitedWithCode(1),
              "dcmGetPixData: Problem reading from " + regexQuote(dir.path()) + "\n");
  EXPECT_EXIT(rpl(dir.path()), testing::ExitedWithCode(1),
              "dcmRplPixData: Problem reading from " + regexQuote(dir.path()) + "\n");

  EXPECT_EXIT(get(notDicom), testing::ExitedWithCode(1),
              loadWarning + ".*" + regexQuote("dcmGetPixData: Problem loading DICOM string"));
  EXPECT_EXIT(get("garbage"), testing::ExitedWithCode(1), regexQuote("dcmGetPixData: Problem loading DICOM string"));
  EXPECT_EXIT(rpl(notDicom), testing::ExitedWithCode(1),
              loadWarning + ".*" + regexQuote("dcmRplPixData: Problem loading DICOM string"));

  EXPECT_EXIT(get(noPixelPath), testing::ExitedWithCode(1),
              regexQuote("dcmGetPixData: Can't get PixelData Tag from " + noPixelPath));
  EXPECT_EXIT(get(noPixelFile), testing::ExitedWithCode(1),
              regexQuote("dcmGetPixData: Can't get PixelData Tag from the DICOM string"));
  EXPECT_EXIT(get(emptyPixelFile), testing::ExitedWithCode(1),
              regexQuote("dcmGetPixData: Can't get PixelData from the DICOM string"));
}

TEST(DcmFileFunctionsDeathTest, ReplacerEndsTheProcessWhenTheFileCannotBeWritten) {
  FixtureShape shape;
  shape.encapsulated = true;
  shape.encapsulatedIcon = true;
  const std::string file = makeDicom(shape);
  EXPECT_EXIT(dcmRplPixData(file, floatBytes({1, 2}, false)), testing::ExitedWithCode(1),
              regexQuote("dcmRplPixData: Warning! Can't unload header: "));
}

// The tests below choose the toolkit's data dictionary through DCMDICTPATH
// inside a child process of their own, before the dictionary is first used
// there; their files are assembled without the toolkit for that reason.

std::string dictionary(const char* name) { return std::string(DICOM_TEST_DATA_DIR) + "/" + name; }

const char* const kMissingDictionary = DICOM_TEST_DATA_DIR "/does-not-exist.dic";

void useDictionary(const std::string& path) { setenv("DCMDICTPATH", path.c_str(), 1); }

// Runs dcmAddPixData under the given dictionary and exits 0 when it failed.
[[noreturn]] void addUnder(const std::string& dict, const std::string& file) {
  useDictionary(dict);
  const std::string out = dcmAddPixData(file, bytesOf(kSamples, false), 1);
  std::exit(out.empty() ? 0 : 2);
}

TEST(DcmFileFunctionsDeathTest, DictionaryProblemsAreReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string file = handMadeFile(bytesOf(kSamples, false));
  const auto get = [](const std::string& s) {
    int code = 0;
    dcmGetPixData(s, code);
  };

  EXPECT_EXIT(addUnder(kMissingDictionary, file), testing::ExitedWithCode(0),
              regexQuote("dcmAddPixData: Dictionary is not loaded!  Set DCMDICTPATH appropriately\n"));
  EXPECT_EXIT(addUnder(dictionary("no-pixel-data.dic"), file), testing::ExitedWithCode(0),
              regexQuote("dcmAddPixData: Can't find tag PixelData\n"));
  EXPECT_EXIT(addUnder(dictionary("pixel-data-as-text.dic"), file), testing::ExitedWithCode(0),
              regexQuote("dcmAddPixData: Can't insert image data!\n"));

  EXPECT_EXIT((useDictionary(kMissingDictionary), get(file)), testing::ExitedWithCode(1),
              regexQuote("dcmGetPixData: Can't find PixelData entry in dictionary!\n"));
  EXPECT_EXIT((useDictionary(dictionary("no-pixel-data.dic")), dcmRplPixData(file, floatBytes({1}, false))),
              testing::ExitedWithCode(1), regexQuote("dcmRplPixData: Can't find PixelData entry in dictionary!\n"));
  EXPECT_EXIT((useDictionary(dictionary("pixel-data-as-text.dic")), dcmRplPixData(file, floatBytes({1}, false))),
              testing::ExitedWithCode(1), regexQuote("dcmRplPixData: Can't insert image data!\n"));
}

TEST(DcmFileFunctions, HandMadeFileIsReadableWithTheDefaultDictionary) {
  // The dictionary tests above rely on this file being a good DICOM file.
  const std::string file = handMadeFile(bytesOf(kSamples, false));
  EXPECT_EQ(dcmGetPixData(file), kValues);
  EXPECT_EQ(samplesViaToolkit(dcmAddPixData(file, bytesOf(kSamples, true), 0)), kSamples);
}

}  // namespace
