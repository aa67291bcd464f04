// MR image headers for the rendering tests, filled through the catalogue
// setters, and the raw-data sections that go with them. A field that a
// version does not have refuses its setter and reads back absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GEImgHdrDcm.h"
#include "GEPrescanHdr.h"
#include "GERdbHdr.h"
#include "HdrTables.h"
#include "HdrTypes.h"
#include "PackedUid.h"

namespace dcmfix {

// The values an MR fixture holds.
inline constexpr std::int32_t EXAM_TIME = 1000000000;    // 2001-09-09 01:46:40 UTC
inline constexpr std::int32_t SERIES_TIME = 1109912949;  // 2005-03-04 05:09:09 UTC
inline constexpr std::int32_t IMAGE_TIME = 1204787289;   // 2008-03-06 07:08:09 UTC
inline constexpr char INSTANCE_UID[] = "1.2.840.113619.2.156.7.42.3";
inline constexpr char MR_STORAGE[] = "1.2.840.10008.5.1.4.1.1.4";
inline constexpr char STUDY_CLASS_UID[] = "1.2.840.10008.3.1.2.3.1";
inline constexpr char STUDY_INSTANCE_UID[] = "1.2.840.113619.2.156.7.1";
inline constexpr char PPS_CLASS_UID[] = "1.2.840.10008.3.1.2.3.3";
inline constexpr char PPS_INSTANCE_UID[] = "1.2.840.113619.2.156.7.22";
inline constexpr char EQUIPMENT_UID[] = "1.2.840.113619.2.156.7.333";
inline constexpr char STUDY_UID[] = "1.2.840.113619.2.156.7.100";
inline constexpr char SERIES_UID[] = "1.2.840.113619.2.156.7.200";
inline constexpr char FRAME_OF_REFERENCE_UID[] = "1.2.840.113619.2.156.7.300";

// The values of the acquisition that the worked cases of the rendering
// tests vary; fillMr writes the first of each.
struct Acquisition {
  std::int16_t contrast = 1;
  std::int16_t contrastRoute = 3;
  std::int16_t echoes = 2;
  std::int16_t echoNumber = 3;
  std::int16_t lastPseq = 68;
  std::int16_t freqDirection = 1;
  std::int16_t numStacks = 2;
  float receiveBandwidth = 16.0f;
};

// Writes the acquisition's values and the fixed ones of the acquisition,
// relationship and geometry fields: a 256 x 192 axial image, 0.9375 by 1.25
// mm pixels, whose top-left corner is (120.5, -30.25, 0) and whose rows run
// along R and columns along A.
inline void setAcquisition(GEImgHdrDcm& h, const Acquisition& a) {
  GESeriesData& se = h.seriesData;
  se.contrast(a.contrast);
  se.lastPseq(a.lastPseq);
  GEMRImgData& im = h.mrImgData;
  im.contrastRoute(a.contrastRoute);
  im.numberOfEchoes(a.echoes);
  im.echoNumber(a.echoNumber);
  im.freqDirection(a.freqDirection);
  im.numStacks(a.numStacks);
  im.receiveBandwidth(a.receiveBandwidth);
}

inline void fillAcquisition(GEImgHdrDcm& h) {
  GEExamData& ex = h.examData;
  ex.deviceSerial("DEV123");
  ex.examUid(packUid(STUDY_UID));
  ex.examNumber(std::uint16_t{4321});

  GESeriesData& se = h.seriesData;
  se.protocolName("PROTO-A");
  se.patientPosition(1);
  se.patientEntry(1);
  se.horizFrameOfRef(0.5f);
  se.plane(std::int16_t{2});
  se.firstScanRas("S");
  se.firstScanLoc(-12.5f);
  se.lastScanRas("I");
  se.lastScanLoc(62.5f);
  se.seriesUid(packUid(SERIES_UID));
  se.seriesNumber(std::int16_t{5});
  se.frameOfRefUid(packUid(FRAME_OF_REFERENCE_UID));
  se.positionRef("ISO");
  se.prescribedFrom(std::int16_t{6});
  se.checksum(std::uint32_t{0xFFFFFFFFu});
  // The eight auto window/level sets: set k holds alpha k + 0.5, beta k + 0.25,
  // width 100 k and level -10 k.
  se.autoWinAlpha1(1.5f), se.autoWinBeta1(1.25f), se.autoWinWidth1(100), se.autoWinLevel1(-10);
  se.autoWinAlpha2(2.5f), se.autoWinBeta2(2.25f), se.autoWinWidth2(200), se.autoWinLevel2(-20);
  se.autoWinAlpha3(3.5f), se.autoWinBeta3(3.25f), se.autoWinWidth3(300), se.autoWinLevel3(-30);
  se.autoWinAlpha4(4.5f), se.autoWinBeta4(4.25f), se.autoWinWidth4(400), se.autoWinLevel4(-40);
  se.autoWinAlpha5(5.5f), se.autoWinBeta5(5.25f), se.autoWinWidth5(500), se.autoWinLevel5(-50);
  se.autoWinAlpha6(6.5f), se.autoWinBeta6(6.25f), se.autoWinWidth6(600), se.autoWinLevel6(-60);
  se.autoWinAlpha7(7.5f), se.autoWinBeta7(7.25f), se.autoWinWidth7(700), se.autoWinLevel7(-70);
  se.autoWinAlpha8(8.5f), se.autoWinBeta8(8.25f), se.autoWinWidth8(800), se.autoWinLevel8(-80);

  GEMRImgData& im = h.mrImgData;
  im.contrastAgentOral("GAD-ORAL");
  im.contrastAgentIv("GAD-IV");
  // Gradient echo (20) with an inversion preparation, cardiac gating, square
  // pixels and a flip-angle ramp.
  im.pulseSequence(std::int16_t{20});
  im.imagingOptions(0x1 | 0x10000 | 0x40000);
  im.prepPulse(std::int16_t{1});
  im.intensityCorrection(std::int16_t{1});
  im.graphicallyPrescribed(std::int16_t{1});
  im.imagingMode(std::int16_t{1});
  im.intSlop7(1);
  im.angioFlag(std::int16_t{3});
  im.numExcitations(2.0f);
  im.fractionalEcho(std::int16_t{1});
  im.saturationPlanes(std::int16_t{2});
  im.satFatWaterBone(std::int16_t{3});
  im.intSlop17(0x44);
  im.artMode(std::int16_t{1});
  im.sliceThickness(5.0f);
  im.scanSpacing(1.5f);
  im.repetitionTime(500000);
  im.echoTime(12345);
  im.inversionTime(150000);
  im.echoTrainLength(std::int16_t{4});
  im.imatrix_X(std::int16_t{256});
  im.imatrix_Y(std::int16_t{192});
  im.dim_X(256.0f);
  im.dim_Y(192.0f);
  im.pixelSpacingX(0.9375f);
  im.pixelSpacingY(1.25f);
  im.displayFov(180.0f);
  im.dfov(240.0f);
  im.triggerTime(250);
  im.heartRate(std::int16_t{60});
  im.cphase(std::int16_t{8});
  im.triggerWindow(std::int16_t{10});
  im.receiveCoilName("HEAD");
  im.transmittingCoil(std::int16_t{2});
  im.surfaceCoilType(std::int16_t{0});
  im.flipAngle(std::int16_t{90});
  im.sar(1.5f);
  im.imagingFrequency(638700000);
  im.acquisitionDuration(95.5f);
  im.echoTime2(30);
  im.tableDelta(0.25f);
  im.contiguous(std::int16_t{1});
  im.peakSar(2.5f);
  im.cardiacRepetitionTime(800.0f);
  im.imagesPerCardiacCycle(std::int16_t{8});
  im.delayAfterTrigger(100);
  im.swapPhaseFrequency(std::int16_t{1});
  im.pauseInterval(std::int16_t{3});
  im.pulseTime(1.25f);
  im.sliceOffsetOnFreqAxis(-20);
  im.bitmapDefiningCvs(7);
  im.pulseSequenceMode(std::int16_t{2});
  im.pulseSequenceName("fgre");
  im.pulseSequenceName2("fgre-2");
  im.pulseSequenceDate(IMAGE_TIME);
  im.internalPulseSequenceName("efgre3d");
  im.extremityCoilFlag(std::int16_t{1});
  im.rawDataRunNumber(4242);
  im.calibratedFieldStrength(std::uint32_t{15000});
  using UserSetter = int (GEMRImgData::*)(const float&);
  static constexpr UserSetter users[] = {
      &GEMRImgData::user0,  &GEMRImgData::user1,  &GEMRImgData::user2,  &GEMRImgData::user3,  &GEMRImgData::user4,
      &GEMRImgData::user5,  &GEMRImgData::user6,  &GEMRImgData::user7,  &GEMRImgData::user8,  &GEMRImgData::user9,
      &GEMRImgData::user10, &GEMRImgData::user11, &GEMRImgData::user12, &GEMRImgData::user13, &GEMRImgData::user14,
      &GEMRImgData::user15, &GEMRImgData::user16, &GEMRImgData::user17, &GEMRImgData::user18, &GEMRImgData::user19,
      &GEMRImgData::user20, &GEMRImgData::user21, &GEMRImgData::user22, &GEMRImgData::user23, &GEMRImgData::user24};
  for (int k = 0; k <= 24; ++k) {
    // Through a local: the sanitiser misreads an indexed member pointer in a call.
    const UserSetter set = users[k];
    (im.*set)(static_cast<float>(k) + 0.5f);
  }
  im.satLocationR(std::int16_t{11});
  im.satLocationL(std::int16_t{12});
  im.satLocationA(std::int16_t{13});
  im.satLocationP(std::int16_t{14});
  im.satLocationH(std::int16_t{15});
  im.satLocationF(std::int16_t{16});
  im.satThicknessRL(std::int16_t{21});
  im.satThicknessAP(std::int16_t{22});
  im.satThicknessHF(std::int16_t{23});
  im.prescribedFlowAxis(std::int16_t{1});
  im.velocityEncoding(std::int16_t{150});
  im.thicknessDisclaimer(std::int16_t{1});
  im.projectionAlgorithm(std::int16_t{2});
  im.projectionAlgorithmName("MIP");
  im.cardiacPhaseNumber(std::int16_t{4});
  im.variableEchoFlag(std::int16_t{1});
  im.userData1(1.25f);
  im.userData2(-2.5f);
  im.velocityEncodeScale(0.75f);
  im.fastPhases(65541);
  im.monitorSar(std::int16_t{1});
  im.centerFrequencyMethod(std::int16_t{2});
  im.centerFrequency(638712);
  im.transmitGain(std::int16_t{150});
  im.analogReceiverGain(std::int16_t{13});
  im.digitalReceiverGain(std::int16_t{14});
  im.transmissionGain(std::int16_t{-3});
  im.actualReceiveGainAnalog(std::int16_t{5});
  im.actualReceiveGainDigital(std::int16_t{6});
  im.prescanType(std::int16_t{2});
  im.prescanStatus(std::int16_t{1});
  im.acquisitionNumber(std::int16_t{1});
  im.imageNumber(7);
  im.topLeftR(120.5f);
  im.topLeftA(-30.25f);
  im.topLeftS(0.0f);
  // One row (255 x 0.9375) along -R, one column (191 x 1.25) along -A.
  im.topRightR(120.5f - 239.0625f);
  im.topRightA(-30.25f);
  im.topRightS(0.0f);
  im.bottomRightR(120.5f - 239.0625f);
  im.bottomRightA(-30.25f - 238.75f);
  im.bottomRightS(0.0f);
  im.temporalPosition(std::int16_t{2});
  im.temporalResolution(5000);
  im.sliceLocation(-12.5f);
  im.stackId(std::int16_t{3});
  im.inStackPosition(std::int16_t{2});
  im.prescribedFromSeries(std::int16_t{4});
  im.prescribedFromImage(70000);
  im.screenFormat(std::int16_t{1});
  im.rotationFromSourceX(0.5f);
  im.rotationFromSourceY(0.0f);
  im.rotationFromSourceZ(-1.5f);
  im.numSlabs(1);
  im.intSlop2(12);
  im.intSlop3(-13);
  im.intSlop4(14);
  im.intSlop5(15);
  im.floatSlop1(0.5f);
  im.floatSlop2(1.5f);
  im.floatSlop3(-2.5f);
  im.floatSlop4(3.5f);
  im.floatSlop5(0.0f);
  im.acqReconChecksum(std::uint32_t{0xFFFFFFF1u});
  setAcquisition(h, Acquisition{});
}

// The values of the image-parameter groups (0023 to 0043) that their worked
// cases vary; fillMr writes the first of each.
inline constexpr char PARM_1072_UID[] = "1.2.840.113619.2.156.7.1072";
inline constexpr char PARM_1088_UID[] = "1.2.840.113619.2.156.7.1088";
inline constexpr char PARM_1098_UID[] = "1.2.840.113619.2.156.7.1098";
struct Parameters {
  std::string referenceImage = "R";
  std::string summaryImage = "S";
  std::int32_t defaultWindow = 400;
  float pixelX = 0.9375f, pixelY = 1.25f;
  std::int16_t parmFlag = 1;           // enables (0043,1070) to (0043,107C)
  bool packedUids = true;              // (0043,1088) and (0043,1098) given, else all NUL
  std::int32_t intSlop[4] = {6, 1, 8, 9};  // intSlop6 to intSlop9
  bool procedureTexts = true;          // the procedure fields of group 0040, else all NUL
  // The areas and the histogram: as the empty header has them (an all-NUL
  // unique identifier area, no user data, a zeroed histogram), or replaced.
  std::optional<std::string> uniqueIdArea, userDataArea, histogram;
};

// A histogram block of `size` bytes that tells every position and order
// apart, except that its pixel range (bytes 8 to 19) reads 257 either way.
inline std::string patternedHistogram(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>((k * 7 + 3) % 251);
  for (std::size_t k = 8; k < 20 && k < size; ++k) bytes[k] = '\x01';
  return bytes;
}

inline void setParameters(GEImgHdrDcm& h, const Parameters& p) {
  GEMRImgData& im = h.mrImgData;
  im.referenceImage(p.referenceImage);
  im.summaryImage(p.summaryImage);
  im.pixelSpacingX(p.pixelX);
  im.pixelSpacingY(p.pixelY);
  h.imgCtrl.defaultWindow(p.defaultWindow);
  h.seriesData.seriesPos107(p.parmFlag);
  const std::string nul(64, '\0');
  im.imagePos272(p.packedUids ? packUid(PARM_1088_UID) : nul);
  im.imagePos271(p.packedUids ? packUid(PARM_1098_UID) : nul);
  im.intSlop6(p.intSlop[0]);
  im.intSlop7(p.intSlop[1]);
  im.intSlop8(p.intSlop[2]);
  im.intSlop9(p.intSlop[3]);
  GESeriesData& se = h.seriesData;
  se.performedLocation(p.procedureTexts ? "RM1" : nul);
  se.perfProcStepId(p.procedureTexts ? "PPS-1" : nul);
  se.perfProcStepDesc(p.procedureTexts ? "PPS DESC" : nul);
  se.schedProcStepDesc(p.procedureTexts ? "SPS DESC" : nul);
  se.schedProcStepId(p.procedureTexts ? "SPS-1" : nul);
  se.reqProcId(p.procedureTexts ? "RP-1" : nul);
  if (p.uniqueIdArea) h.uniqueIdArea = *p.uniqueIdArea;
  if (p.userDataArea) h.userDataArea = *p.userDataArea;
  if (p.histogram) {
    h.histData.assign(*p.histogram, h.version, h.byteOrderCode);
  } else {
    h.histData.minPixel(std::int16_t{-5});
    h.histData.maxPixel(std::int16_t{1200});
  }
}

// Writes the parameters' values and the fixed ones of groups 0023 to 0043.
inline void fillParameters(GEImgHdrDcm& h) {
  GEExamData& ex = h.examData;
  ex.firstAxialTime(12.5);
  ex.numUpdates(3);
  ex.studyComplete(std::int16_t{1});

  GESeriesData& se = h.seriesData;
  se.numImages(120);
  se.landmarkCounter(-7);
  se.numAcqs(std::int16_t{2});
  se.numUpdates(4);
  se.completeFlag(1);
  se.numArchived(100);
  se.lastImageNum(119);
  se.primaryReceiver("HOST1");
  se.seriesPos97(std::int16_t{1});
  se.seriesPos98(std::int16_t{-1});
  se.seriesPos99(std::int16_t{300});
  se.seriesPos105(std::int16_t{-300});
  se.seriesPos108("P1070");
  se.seriesPos109("P1071 TEXT");
  se.seriesPos110(packUid(PARM_1072_UID));
  se.seriesPos111(70000);
  se.seriesPos112(-1);
  se.seriesPos113(5);
  se.seriesPos114(6);
  se.seriesPos115("P1077");
  se.seriesPos116("P1078");
  se.seriesPos117(7);
  se.seriesPos120(std::int16_t{1});
  se.seriesPos121(std::int16_t{3});
  se.seriesPos122(std::int16_t{0});
  se.seriesPos126("A^B");
  se.seriesPos127("C");
  se.seriesPos128("");
  se.seriesPos129("x^y");

  GEMRImgData& im = h.mrImgData;
  im.imageArchiveFlag(1);
  im.scoutType(std::int16_t{2});
  im.foreignImageRevision("R1");
  im.planeType(std::int16_t{2});
  im.rasLetter("S");
  im.obliquePlane(3);
  im.centerR(1.5f);
  im.centerA(-2.25f);
  im.centerS(3.0f);
  im.normalR(0.0f);
  im.normalA(0.0f);
  im.normalS(1.0f);
  im.lowerRangeOfPixels1(1);
  im.lowerRangeOfPixels2(-2);
  im.lowerRangeOfPixels3(3);
  im.upperRangeOfPixels(4095);
  im.prescanOptions(std::int16_t{3});
  im.numEpiShots(std::int16_t{4});
  im.viewsPerSegment(std::int16_t{5});
  im.respiratoryRate(std::int16_t{12});
  im.respiratoryTriggerPoint(std::int16_t{6});
  im.receiverType(std::int16_t{7});
  im.peakDbdt(20.5f);
  im.dbdtLimitPercent(80.0f);
  im.psdEstimatedLimit(0.25f);
  im.psdEstimatedLimitTps(1.5f);
  im.imageIntegrity(std::int16_t{1});
  im.effectiveEchoSpacing(std::int16_t{500});
  im.stringSlop1("SLOP1");
  im.stringSlop2("SLOP2");
  im.rawDataType(std::int16_t{1});
  im.rawDataType2(std::int16_t{2});
  im.negScanSpacing(-1.5f);
  im.offsetFrequency(-250);
  im.userUsageTag(std::uint32_t{0xFFFFFFFFu});
  im.userFillMapMsw(std::uint32_t{1});
  im.userFillMapLsw(std::uint32_t{2});
  using UserSetter = int (GEMRImgData::*)(const float&);
  static constexpr UserSetter users[] = {
      &GEMRImgData::user25, &GEMRImgData::user26, &GEMRImgData::user27, &GEMRImgData::user28, &GEMRImgData::user29,
      &GEMRImgData::user30, &GEMRImgData::user31, &GEMRImgData::user32, &GEMRImgData::user33, &GEMRImgData::user34,
      &GEMRImgData::user35, &GEMRImgData::user36, &GEMRImgData::user37, &GEMRImgData::user38, &GEMRImgData::user39,
      &GEMRImgData::user40, &GEMRImgData::user41, &GEMRImgData::user42, &GEMRImgData::user43, &GEMRImgData::user44,
      &GEMRImgData::user45, &GEMRImgData::user46, &GEMRImgData::user47, &GEMRImgData::user48};
  // 0.5, 1000000 and 0.00001, then the numbers 28 to 48.
  const float firstUsers[] = {0.5f, 1000000.0f, 0.00001f};
  for (int k = 25; k <= 48; ++k) {
    const UserSetter set = users[k - 25];
    (im.*set)(k < 28 ? firstUsers[k - 25] : static_cast<float>(k));
  }
  im.intSlop10(10);
  im.intSlop11(11);
  im.intSlop12(12);
  im.intSlop13(13);
  im.intSlop14(14);
  im.intSlop15(15);
  im.intSlop16(16);
  im.originalFlag(std::int16_t{1});
  im.sarAvgHead(0.5f);
  im.windowValue(std::uint16_t{400});
  im.levelValue(std::int16_t{-40});
  im.gradientOffsetX(std::int16_t{1});
  im.gradientOffsetY(std::int16_t{-2});
  im.gradientOffsetZ(std::int16_t{3});
  im.imagePos253(2.5f);
  im.passDelay(-100);
  im.imagePos270("P1080 TEXT");
  im.imagePos269("P1081");
  im.governingBody(std::int16_t{0});
  im.operatingMode1(std::int16_t{0});
  im.operatingMode2(std::int16_t{2});
  im.sarDefinition(std::int16_t{0x6});
  im.sarValues(std::vector<float>{1.5f, 2.25f, 0.8f, 3.0f});

  GEImgCtrl& ctrl = h.imgCtrl;
  ctrl.levelOffset(40000);
  ctrl.defaultLevel(40);
  ctrl.hdrVersion(std::int16_t{2});
  ctrl.overflowValue(32767);
  ctrl.underflowValue(-32768);
  setParameters(h, Parameters{});
}

// The image header of version v, byte order `order`, as an MR image of a GE
// scanner: every field read by the rendering holds a value of its own.
inline void fillMr(GEImgHdrDcm& h, int v, int order) {
  h.assign(v, order);
  GESuiteData& su = h.suiteData;
  su.suiteId("S123");
  su.productId("SIGNA-MR");
  su.versionNow("3");

  GEExamData& ex = h.examData;
  ex.ex_format(std::int16_t{6});
  ex.modality("MR");
  ex.examDateTime(EXAM_TIME);
  ex.accessionNum("ACC-7");
  ex.institutionName("GENERAL HOSPITAL");
  ex.refPhysician("REF^DOC");
  ex.stationName("MRS1");
  ex.examDesc("BRAIN");
  ex.readingPhysician("READ^DOC");
  ex.operatorName("OPR");
  ex.swVersion("9");
  ex.fieldStrength(15000);
  ex.refSopClassUid(packUid(STUDY_CLASS_UID));
  ex.refSopInstUid(packUid(STUDY_INSTANCE_UID));
  ex.serviceId("SVC-01");
  ex.mobileLocation("M1");
  ex.checksum(std::uint32_t{0xFFFFFFF0u});
  ex.patientName("DOE^JANE");
  ex.patientId("PID-42");
  ex.patientBirthDate("19700102");
  ex.patientSex(std::int16_t{2});
  ex.patientAge(std::int16_t{45});
  ex.patientAgeUnit(std::int16_t{0});
  ex.patientWeight(70500);
  ex.patientHistory("NONE");
  ex.patientStatus(std::int16_t{-3});

  GESeriesData& se = h.seriesData;
  se.se_typ(std::int16_t{1});
  se.seriesDateTime(SERIES_TIME);
  se.seriesDesc("AX T1");
  se.refSopClassUid(packUid(PPS_CLASS_UID));
  se.refSopInstUid(packUid(PPS_INSTANCE_UID));
  se.equipmentUid(packUid(EQUIPMENT_UID));
  se.actualTimeStamp(SERIES_TIME + 60);
  se.seriesPos118(std::int16_t{-5});
  se.seriesPos119(std::int16_t{300});
  se.seriesPos125("SV5");

  GEMRImgData& im = h.mrImgData;
  im.imageUid(packUid(INSTANCE_UID));
  im.sop_uid(packUid(MR_STORAGE));
  im.collapseType(std::int16_t{0});
  im.actualDateTime(IMAGE_TIME);
  im.locationsInAcquisition(std::int16_t{24});
  fillAcquisition(h);
  fillParameters(h);
}

// Raw versions of the rdb header revisions 5.2, 9.0, 11.0 and 14.3.
struct RawRevision {
  const char* label;
  int rawVersion;
};
inline const std::vector<RawRevision>& rawRevisions() {
  static const std::vector<RawRevision> revs = {{"5.2", 0}, {"9.0", 5}, {"11.0", 8}, {"14.3", 10}};
  return revs;
}

// The rdb and prescan sections of raw version `raw` with values in every
// field the rendering reads (the revision is the version's own).
struct RawSections {
  GERdbHdr rdb;
  GEPrescanHdr prescan;
  RawSections(int raw, int order, float revision) : rdb(UNSET, UNSET), prescan(UNSET, UNSET) {
    rdb.assign(zeroedSection(SEC_RDB, raw), raw, order);
    prescan.assign(zeroedSection(SEC_PRESCAN, raw), raw, order);
    rdb.rdbRevision(revision);
    rdb.rdbField305(std::int16_t{-2});
    rdb.rdbField283(-70000);
    rdb.rdbField282(123456);
    rdb.rdbField284(1.5f);
    rdb.rdbField292(1234567.0f);
    rdb.temporalPositions(std::int16_t{12});
    prescan.imagingFrequency(std::int64_t{638700000});
    prescan.actualReceiveGainAnalog(70000);
    prescan.actualReceiveGainDigital(-1);
    prescan.centerFrequency(std::int64_t{638712345});
    prescan.transmitGain(150);
    prescan.analogReceiverGain(13);
    prescan.digitalReceiverGain(-14);
    prescan.prescanType(2);
    prescan.prescanStatus(65535);
    prescan.transmissionGain(-123456);
    prescan.gradientOffsetX(std::int16_t{-7});
    prescan.gradientOffsetY(std::int16_t{8});
    prescan.gradientOffsetZ(std::int16_t{-9});
    prescan.prescanPos28(std::string("AUTO\x01PRESCAN^OK", 15));
  }
};

}  // namespace dcmfix
