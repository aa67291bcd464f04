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
  im.numberOfEchoes(std::int16_t{2});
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
