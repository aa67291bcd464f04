#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AssignFailures.h"
#include "Fixtures.h"
#include "FormatNumbers.h"
#include "RawHdrBuilder.h"
#include "ReconSupport.h"
#include "StageCases.h"
#include "ReconTestAccess.h"

namespace {

using reconfix::kByteOrders;
using reconfix::kStageVersions;
using reconfix::runStageCases;
using reconfix::StageCase;
using reconfix::RawHdrBuilder;
using A = ReconSupportTestAccess;


using reconfix::Outcome;
using reconfix::runAssign;

// ---- the object before and after a set-up -------------------------------------------------

void expectInitValues(const ReconSupport& rs) {
  EXPECT_EQ(A::state(rs).rawVersion_, UNSET);
  EXPECT_EQ(A::state(rs).imgVersion_, UNSET);
  EXPECT_EQ(rs.rawHdr().rawVersion, UNSET);
  EXPECT_EQ(rs.rawHdrSize(), 0);
  EXPECT_EQ(A::state(rs).numSlabs_, 1);
  EXPECT_EQ(A::state(rs).rxUidMult_, 10);
  EXPECT_EQ(A::state(rs).respUidMult_, 1);
  EXPECT_EQ(rs.ratScale(), -1.0f);
  EXPECT_EQ(A::state(rs).cardWinStart_, 0.0f);
  EXPECT_EQ(A::state(rs).cardWinEnd_, 1.0f);
  EXPECT_EQ(rs.phaseFovRatio(), 1.0f);
  EXPECT_EQ(A::state(rs).scaleFlags2_, 1);
  EXPECT_EQ(A::state(rs).reqPass_, UNSET);
  EXPECT_EQ(A::state(rs).gwXres_, UNSET);
  EXPECT_EQ(A::state(rs).gwYres_, UNSET);
  EXPECT_EQ(A::state(rs).kacqDim1_, UNSET);
  EXPECT_EQ(A::state(rs).kacqDim2_, UNSET);
  EXPECT_EQ(rs.forcedCardiac(), UNSET);
  EXPECT_EQ(rs.hasNavigator(), 0);
  EXPECT_EQ(rs.numReceivers(), 0);
  EXPECT_EQ(rs.tableOffset(), 0.0f);
  EXPECT_EQ(rs.scaleFlags(), 0);
  EXPECT_FALSE(A::state(rs).rescaleReady_);
  EXPECT_EQ(rs.patientMatrix(), std::vector<std::vector<int>>(3, std::vector<int>(3, 0)));
  EXPECT_EQ(A::state(rs).maxwellCoefs_, std::vector<std::vector<double>>(3, std::vector<double>(7, 0.0)));
  EXPECT_EQ(A::emptiedContainers(rs), 0u);
  EXPECT_EQ(rs.pfileName(), "");
  EXPECT_EQ(rs.auxName1(), "");
  EXPECT_EQ(A::state(rs).kacqName_, "");
  EXPECT_EQ(rs.params().optionMask, 0);
}

TEST(ReconSupportObject, DefaultObjectHoldsTheInitValues) {
  const ReconSupport rs;
  expectInitValues(rs);
}

TEST(ReconSupportObject, InitAfterASetUpRestoresTheInitValues) {
  RawHdrBuilder b(16, 1);
  b.h.rdbHdr.acqFlags(std::int16_t{64});
  ReconSupport rs;
  ReconParams p;
  p.forceCardiac = 1;
  p.auxName1 = "aux";
  p.seriesUids = {{5, "uid"}};
  p.uidRules = {{10, 1}};
  p.cardWinStart = 0.2f;
  ASSERT_EQ(runAssign(rs, p, b.bytes()).result, 0);
  // The given identifier is kept; the header's series 3, series 1 and the
  // rule's 3 x 10 + 1 are added.
  EXPECT_EQ(rs.seriesUids().at(5), "uid");
  std::vector<int> keys;
  for (const auto& [k, uid] : rs.seriesUids()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<int>{1, 3, 5, 31}));
  EXPECT_EQ(A::state(rs).uidRules_.size(), 1u);
  EXPECT_EQ(rs.auxName1(), "aux");
  rs.scaleFlags(3);
  rs.phaseFovRatio(0.5f);
  rs.init();
  expectInitValues(rs);
}

TEST(ReconSupportObject, ConstructedFromAValidHeader) {
  RawHdrBuilder b(8, 0);
  const ReconSupport byName(b.bytes());
  EXPECT_EQ(A::state(byName).rawVersion_, 8);
  EXPECT_EQ(byName.rawHdrSize(), formats::raw(8).size);
  ReconParams p;
  p.pfileName = b.bytes();
  p.optionMask = 1;
  const ReconSupport byParams(p);
  EXPECT_EQ(A::state(byParams).rawVersion_, 8);
  EXPECT_EQ(byParams.params().optionMask, 1);
  EXPECT_EQ(A::state(byParams).imgVersion_, 9);
}

TEST(ReconSupportObject, ASecondHeaderLeavesNothingOfTheFirst) {
  RawHdrBuilder nav(28, 1);
  nav.h.mrImgData.internalPulseSequenceName(std::string("mfast"));
  nav.h.rdbHdr.navStart(10.0f);
  nav.h.rdbHdr.navPoints(20.0f);
  nav.h.rdbHdr.imgPoints(200.0f);
  nav.h.rdbHdr.acqFlags(std::int16_t{64});
  RawHdrBuilder plain(4, 0);
  ReconParams p;
  p.optionMask = 1;
  p.forceCardiac = 1;
  ReconSupport again;
  ASSERT_EQ(runAssign(again, p, nav.bytes()).result, 0);
  EXPECT_EQ(again.hasNavigator(), 1);
  p.forceCardiac = 0;
  ASSERT_EQ(runAssign(again, p, plain.bytes()).result, 0);
  ReconSupport fresh;
  ASSERT_EQ(runAssign(fresh, p, plain.bytes()).result, 0);
  for (const ReconSupport* rs : {&again, &fresh}) {
    EXPECT_EQ(rs->hasNavigator(), 0);
    EXPECT_EQ(rs->navEnd(), 0);
    EXPECT_EQ(A::state(*rs).imgPoints_, UNSET);
    EXPECT_EQ(rs->forcedCardiac(), UNSET);
    EXPECT_EQ(A::state(*rs).is3D_, 0);
    EXPECT_EQ(A::state(*rs).rawVersion_, 4);
  }
  // The set-up repairs the same fields of the plain header either way.
  EXPECT_EQ(again.rawHdr().retHdr(), fresh.rawHdr().retHdr());
}

// ---- stage 1 on fixture headers -------------------------------------------------------------

void navigator(RawHdrBuilder& b, const char* name, float start, float points, float imaging) {
  b.h.mrImgData.internalPulseSequenceName(std::string(name));
  b.h.rdbHdr.navStart(start);
  b.h.rdbHdr.navPoints(points);
  b.h.rdbHdr.imgPoints(imaging);
}

void expectNavigator(const ReconSupport& rs, int has, int start, int end, int imaging) {
  EXPECT_EQ(rs.hasNavigator(), has);
  EXPECT_EQ(rs.navStart(), start);
  EXPECT_EQ(rs.navEnd(), end);
  EXPECT_EQ(A::state(rs).imgPoints_, imaging);
}

const std::vector<StageCase>& stage1Cases() {
  static const std::vector<StageCase> cases = {
      {.name = "plain header",
       .check =
           [](const ReconSupport& rs, int v) {
             EXPECT_EQ(A::state(rs).rawVersion_, v);
             EXPECT_EQ(A::state(rs).imgVersion_, formats::raw(v).img);
             EXPECT_EQ(rs.rawHdr().rawVersion, v);
             EXPECT_EQ(A::state(rs).is3D_, 0);
             EXPECT_EQ(rs.forcedCardiac(), UNSET);
             EXPECT_EQ(rs.zipFactor(), 1);
             EXPECT_EQ(rs.rawHdr().rdbHdr.reconCtrl(), 1);
             EXPECT_EQ(rs.rawHdr().rdbHdr.rhimsize(), 256);
             EXPECT_EQ(A::state(rs).inPlaneScale_, 1.0f);
             EXPECT_EQ(A::state(rs).kacqDim1_, UNSET);
             EXPECT_EQ(rs.numViews(), 256);
             expectNavigator(rs, 0, 0, 0, UNSET);
           }},
      {.name = "3-D acquisition",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.acqFlags(std::int16_t{64}); },
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(A::state(rs).is3D_, 1); }},
      {.name = "navigator data of mfast",
       .prepare = [](RawHdrBuilder& b, int) { navigator(b, "mfast2d", 10.7f, 20.9f, 200.5f); },
       .request = [](ReconParams& p) { p.optionMask = 1; },
       .check = [](const ReconSupport& rs, int) { expectNavigator(rs, 1, 10, 30, 200); }},
      {.name = "navigator data of mm4dflow at the frame's end",
       .prepare = [](RawHdrBuilder& b, int) { navigator(b, "mm4dflow", 256.9f, 256.0f, 1.0f); },
       .request = [](ReconParams& p) { p.optionMask = 2; },
       .check = [](const ReconSupport& rs, int) { expectNavigator(rs, 1, 256, 512, 1); }},
      {.name = "no navigator points",
       .prepare = [](RawHdrBuilder& b, int) { navigator(b, "mfast", 10.0f, 0.0f, 200.0f); },
       .request = [](ReconParams& p) { p.optionMask = 1; },
       .check = [](const ReconSupport& rs, int) { expectNavigator(rs, 0, 0, 0, UNSET); }},
      {.name = "imaging points beyond the frame",
       .prepare = [](RawHdrBuilder& b, int) { navigator(b, "mfast", 10.0f, 20.0f, 257.0f); },
       .request = [](ReconParams& p) { p.optionMask = 1; },
       .check = [](const ReconSupport& rs, int) { expectNavigator(rs, 0, 0, 0, UNSET); }},
      {.name = "navigator values without an mfast name",
       .prepare = [](RawHdrBuilder& b, int) { navigator(b, "fgre", 10.0f, 20.0f, 200.0f); },
       .check = [](const ReconSupport& rs, int) { expectNavigator(rs, 0, 0, 0, UNSET); }},
      {.name = "forced cardiac on data without the cardiac bit",
       .request = [](ReconParams& p) { p.forceCardiac = 1; },
       .check =
           [](const ReconSupport& rs, int) {
             EXPECT_EQ(rs.forcedCardiac(), 1);
             EXPECT_EQ(rs.rawHdr().rdbHdr.acqFlags(), 2);
           }},
      {.name = "forced cardiac on cardiac data",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.acqFlags(std::int16_t{66}); },
       .request = [](ReconParams& p) { p.forceCardiac = 1; },
       .check =
           [](const ReconSupport& rs, int) {
             EXPECT_EQ(rs.forcedCardiac(), 0);
             EXPECT_EQ(rs.rawHdr().rdbHdr.acqFlags(), 66);
           }},
      {.name = "cardiac window and copied parameters",
       .request =
           [](ReconParams& p) {
             p.cardWinStart = 0.1f;
             p.cardWinEnd = 0.7f;
             p.noCorrTables = true;
             p.auxName2 = "second";
             p.noZeroPad = 1;
           },
       .check =
           [](const ReconSupport& rs, int) {
             EXPECT_EQ(A::state(rs).cardWinStart_, 0.1f);
             EXPECT_EQ(A::state(rs).cardWinEnd_, 0.7f);
             EXPECT_TRUE(A::state(rs).noCorrTables_);
             EXPECT_EQ(rs.auxName2(), "second");
             EXPECT_EQ(A::state(rs).noZeroPad_, 1);
             EXPECT_EQ(rs.params().cardWinEnd, 0.7f);
           }},
      {.name = "odd size made even",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.rhimsize(std::int16_t{64}); },
       .request =
           [](ReconParams& p) {
             p.imageSize = 127;
             p.optionMask = 2;  // the frame of 256 points does not fit 128
           },
       .check =
           [](const ReconSupport& rs, int) {
             EXPECT_EQ(rs.rawHdr().rdbHdr.rhimsize(), 128);
             EXPECT_EQ(rs.rawHdr().mrImgData.imatrix_X(), 128);
             EXPECT_EQ(rs.rawHdr().mrImgData.imatrix_Y(), 128);
             EXPECT_EQ(A::state(rs).inPlaneScale_, 2.0f);
           }},
      {.name = "size change over a malformed old size of 0",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.rhimsize(std::int16_t{0}); },
       .request =
           [](ReconParams& p) {
             p.imageSize = 128;
             p.optionMask = 2;  // the frame of 256 points does not fit 128
           },
       .check =
           [](const ReconSupport& rs, int) {
             EXPECT_EQ(rs.rawHdr().rdbHdr.rhimsize(), 128);
             EXPECT_EQ(A::state(rs).inPlaneScale_, 128.0f);  // divided by 1
           }},
      {.name = "size change without zero-padding refused",
       .request =
           [](ReconParams& p) {
             p.imageSize = 128;
             p.noZeroPad = 1;
           },
       .result = -1,
       .err = "Not set up for image size change when gridding \nor doing a non-zero-padded recon\n",
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.rawHdr().rdbHdr.rhimsize(), 256); }},
      {.name = "size change without zero-padding, lenient (mask 6)",
       .request =
           [](ReconParams& p) {
             p.imageSize = 128;
             p.noZeroPad = 1;
             p.optionMask = 6;
           },
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.rawHdr().rdbHdr.rhimsize(), 128); }},
      {.name = "image type bits replace the low four bits",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.reconCtrl(std::int16_t{0x4001}); },
       .request = [](ReconParams& p) { p.imageTypeBits = 2; },
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.rawHdr().rdbHdr.reconCtrl(), 0x4002); }},
      {.name = "no low bits gain bit 0",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.reconCtrl(std::int16_t{0x4000}); },
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.rawHdr().rdbHdr.reconCtrl(), 0x4001); }},
      {.name = "bits 0 and 1 stay",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.reconCtrl(std::int16_t{3}); },
       .check = [](const ReconSupport& rs, int) { EXPECT_EQ(rs.rawHdr().rdbHdr.reconCtrl(), 3); }},
      {.name = "raw data with two excitations",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.rhdacqctrl(std::int16_t{1});
             b.h.rdbHdr.nex(std::int16_t{2});
           },
       .result = -1,
       .err = "Not set up for multiple NEX...\n"},
      {.name = "raw data with one excitation",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.rhdacqctrl(std::int16_t{1}); }},
      {.name = "two excitations without raw data",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.nex(std::int16_t{2}); }},
      {.name = "zip factor 0",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.zipFactor(std::int16_t{0}); },
       .check =
           [](const ReconSupport& rs, int v) {
             EXPECT_EQ(rs.zipFactor(), 1);
             EXPECT_EQ(rs.rawHdr().rdbHdr.zipFactor(), v == 0 ? UNSET : 1);  // raw 0 has no such field
           }},
      {.name = "zip factor 2",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.zipFactor(std::int16_t{2}); },
       .check = [](const ReconSupport& rs, int v) { EXPECT_EQ(rs.zipFactor(), v == 0 ? 1 : 2); }},
  };
  return cases;
}

TEST(ReconAssignStage1, ResultsAndRepairsInEveryVersionAndByteOrder) { runStageCases(stage1Cases(), kStageVersions); }

TEST(ReconAssignStage1, SizeChangeOfGriddedData) {
  for (int v : kStageVersions) {
    for (int order : kByteOrders) {
      SCOPED_TRACE("raw " + std::to_string(v) + ", " + formats::orderName(order));
      RawHdrBuilder b(v, order);
      b.h.rdbHdr.gridCtrl(std::int16_t{1});
      const bool gridded = v != 0;  // raw 0 has no gridding control
      ReconParams p;
      p.imageSize = 255;
      p.optionMask = 1;
      ReconSupport lenient;
      Outcome o = runAssign(lenient, p, b.bytes());
      EXPECT_EQ(o.result, 0);
      EXPECT_EQ(o.err, "");
      EXPECT_EQ(lenient.rawHdr().rdbHdr.rhimsize(), 256);
      EXPECT_EQ(lenient.rawHdr().mrImgData.imatrix_X(), 256);
      EXPECT_EQ(lenient.rawHdr().mrImgData.imatrix_Y(), 256);

      p.optionMask = 0;
      ReconSupport strict;
      o = runAssign(strict, p, b.bytes());
      EXPECT_EQ(o.result, gridded ? -1 : 0);
      EXPECT_EQ(o.err,
                gridded ? "Not set up for image size change when gridding \nor doing a non-zero-padded recon\n" : "");
    }
  }
}

TEST(ReconAssignStage1, NamedKacqFileGivesThePatternDimensions) {
  fixtures::TempFile kacq("GE_KTACQ version 1\ncomment\npattern_dimensions 120\t80\n", "kacq");
  for (int mask : {0, 1}) {
    RawHdrBuilder b(16, 0);
    b.h.rdbHdr.phaseRes(std::int16_t{400});  // would ask for a kacq file were none named
    ReconParams p;
    p.kacqName = kacq.str();
    p.optionMask = mask;
    ReconSupport rs;
    const Outcome o = runAssign(rs, p, b.bytes());
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(A::state(rs).kacqName_, kacq.str());
    EXPECT_EQ(A::state(rs).kacqDim1_, 120);
    EXPECT_EQ(A::state(rs).kacqDim2_, 80);
    EXPECT_EQ(rs.numViews(), 120);
    EXPECT_EQ(rs.calcFullyres(), 120);
  }
}

TEST(ReconAssignStage1, FilesThatAreNoRawHeaderAreRefused) {
  fixtures::TempFile text("This is no header at all\n", "text");
  for (const std::string& path : {std::string("/nonexistent/P00000.7"), text.str()}) {
    ReconSupport rs;
    const Outcome o = runAssign(rs, ReconParams(), path);
    EXPECT_EQ(o.result, -1);
    EXPECT_EQ(o.err, "ReconSupport::assign: Header file " + path + " is not valid...\n");
    EXPECT_EQ(A::state(rs).rawVersion_, UNSET);
    EXPECT_EQ(rs.rawHdrSize(), 0);
  }
}

TEST(ReconAssignStage1, UnreadableRawHeaderIsRefused) {
  RawHdrBuilder b(28, 1);
  const std::string whole = b.bytes();
  fixtures::TempFile cut(whole.substr(0, whole.size() - 100), "cut");
  ReconSupport rs;
  const Outcome o = runAssign(rs, ReconParams(), cut.str());
  EXPECT_EQ(o.result, -1);
  const std::string tail = "ReconSupport::assign: Can't init GERawHdr, leaving...\n";
  ASSERT_GE(o.err.size(), tail.size());
  EXPECT_EQ(o.err.substr(o.err.size() - tail.size()), tail);
}

TEST(ReconAssignStage1, FailureTableInvariants) {
  int index = 0, stage = 0;
  for (const AssignFailureRow& row : kAssignFailures) {
    EXPECT_EQ(static_cast<int>(row.id), index++);
    EXPECT_GE(row.stage, stage);  // stage order
    EXPECT_GE(row.stage, 1);
    EXPECT_LE(row.stage, 8);
    stage = row.stage;
    const std::string text = assignFailureText(row.id, "SUBJECT");
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find("SUBJECT") != std::string::npos, row.hasSubject);
    EXPECT_EQ(text.rfind(ASSIGN_PREFIX, 0) == 0, row.prefixed);
    // Some text besides the prefix, the subject and the end of line.
    EXPECT_GT(text.size(), (row.prefixed ? std::string(ASSIGN_PREFIX).size() : 0) + (row.hasSubject ? 7 : 0) + 1);
  }
  // Stage 1 refuses four times and ends the process once.
  int refusals = 0, fatal = 0;
  for (const AssignFailureRow& row : kAssignFailures)
    if (row.stage == 1) (row.fatal ? fatal : refusals)++;
  EXPECT_EQ(refusals, 4);
  EXPECT_EQ(fatal, 1);
}

// ---- what ends the process, and what happens once per process ----------------------------

TEST(ReconAssignFatal, ConstructorEndsAfterABadPfileName) {
  const std::string name = "/nonexistent/P12345.7";
  const std::string expected = "ReconSupport::assign: Header file " + name +
                               " is not valid...\nReconSupport::ReconSupport: Can't init, leaving...\n";
  EXPECT_EXIT(ReconSupport rs(name), testing::ExitedWithCode(1), reconfix::exactly(expected));
  ReconParams p;
  p.pfileName = name;
  EXPECT_EXIT(ReconSupport rs(p), testing::ExitedWithCode(1), reconfix::exactly(expected));
}

TEST(ReconAssignFatal, ConstructorEndsAfterARefusal) {
  RawHdrBuilder b(4, 1);
  b.h.rdbHdr.rhdacqctrl(std::int16_t{1});
  b.h.rdbHdr.nex(std::int16_t{2});
  EXPECT_EXIT(
      ReconSupport rs(b.bytes()), testing::ExitedWithCode(1),
      reconfix::exactly("Not set up for multiple NEX...\nReconSupport::ReconSupport: Can't init, leaving...\n"));
}

TEST(ReconAssignFatal, NamedFileThatIsNoKacqFileEndsTheProcess) {
  fixtures::TempFile notKacq("first line\npattern_dimensions 1 2\n", "notkacq");
  for (int mask : {0, 1, 6}) {
    RawHdrBuilder b(16, 1);
    ReconParams p;
    p.pfileName = b.bytes();
    p.kacqName = notKacq.str();
    p.optionMask = mask;
    ReconSupport rs;
    EXPECT_EXIT(rs.assign(p), testing::ExitedWithCode(1),
                reconfix::exactly("ReconSupport::assign: " + notKacq.str() + " does not appear to be a kacq file\n"))
        << mask;
  }
}

class ReconAssignChild : public testing::Test {
 protected:
  // A fresh process per test: the one-time notes start anew.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Sets up each header in turn (mask by header) and records what stdout got.
std::vector<std::string> notesOf(const std::vector<std::pair<std::string, int>>& headers) {
  std::vector<std::string> outs;
  for (const auto& [bytes, mask] : headers) {
    ReconParams p;
    p.optionMask = mask;
    ReconSupport rs;
    outs.push_back(runAssign(rs, p, bytes).out);
  }
  return outs;
}

// Ends the child with status 0 when the notes are as expected, else 2.
[[noreturn]] void exitChecking(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  if (got == want) std::exit(0);
  for (const std::string& s : got) std::fprintf(stderr, "[%s]", s.c_str());
  std::exit(2);
}

std::string kacqCandidate(int v, int order) {
  RawHdrBuilder b(v, order);
  b.h.rdbHdr.phaseRes(std::int16_t{300});  // more than the 256 views read
  return b.bytes();
}

TEST_F(ReconAssignChild, KacqQuestionAtTheSecondQualifyingHeader) {
  const std::string q = "Does this Pfile need a kacq file?\n";
  const std::string plain = RawHdrBuilder(8, 0).bytes();
  EXPECT_EXIT(
      exitChecking(
          notesOf(
              {{plain, 0}, {kacqCandidate(0, 1), 0}, {plain, 0}, {kacqCandidate(28, 0), 0}, {kacqCandidate(16, 1), 0}}),
          {"", "", "", q, ""}),
      testing::ExitedWithCode(0), "");
}

TEST_F(ReconAssignChild, KacqQuestionNeverInAProcessOfOneHeader) {
  EXPECT_EXIT(exitChecking(notesOf({{kacqCandidate(4, 0), 0}}), {""}), testing::ExitedWithCode(0), "");
}

TEST_F(ReconAssignChild, QuietSecondHeaderSilencesTheKacqQuestionForGood) {
  EXPECT_EXIT(exitChecking(notesOf({{kacqCandidate(16, 0), 0},
                                    {kacqCandidate(16, 0), 1},
                                    {kacqCandidate(16, 0), 0},
                                    {kacqCandidate(16, 0), 0}}),
                           {"", "", "", ""}),
              testing::ExitedWithCode(0), "");
}

std::string navigatorCandidate(int v, int order) {
  RawHdrBuilder b(v, order);
  navigator(b, "mfast", 10.0f, 20.0f, 200.0f);
  return b.bytes();
}

TEST_F(ReconAssignChild, NavigatorNoteOnceAtTheFirstHeaderNotQuiet) {
  const std::string n = "This Pfile appears to contain navigator data...\n";
  EXPECT_EXIT(
      exitChecking(
          notesOf({{navigatorCandidate(16, 0), 1}, {navigatorCandidate(28, 1), 0}, {navigatorCandidate(0, 0), 0}}),
          {"", n, ""}),
      testing::ExitedWithCode(0), "");
}

}  // namespace
