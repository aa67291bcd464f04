// MR image headers for the rendering tests, filled through the catalogue
// setters, and the raw-data sections that go with them. A field that a
// version does not have refuses its setter and reads back absent.
#pragma once

#include <cstdint>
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

// The auto window/level set k (1 to 8) of the series.
inline float autoWinAlpha(int k) { return static_cast<float>(k) + 0.5f; }
inline float autoWinBeta(int k) { return static_cast<float>(k) + 0.25f; }
inline std::uint16_t autoWinWidth(int k) { return static_cast<std::uint16_t>(100 * k); }
inline std::int16_t autoWinLevel(int k) { return static_cast<std::int16_t>(-10 * k); }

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
  struct WindowSetters {
    int (GESeriesData::*alpha)(const float&);
    int (GESeriesData::*beta)(const float&);
    int (GESeriesData::*width)(const std::uint16_t&);
    int (GESeriesData::*level)(const std::int16_t&);
  };
  static const WindowSetters windowSets[] = {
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
  for (int k = 1; k <= 8; ++k) {
    const WindowSetters set = windowSets[k - 1];
    (se.*set.alpha)(autoWinAlpha(k));
    (se.*set.beta)(autoWinBeta(k));
    (se.*set.width)(autoWinWidth(k));
    (se.*set.level)(autoWinLevel(k));
  }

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
