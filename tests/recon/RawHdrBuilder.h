// Raw headers for tests: a header of any raw version and byte order that the
// set-up accepts as it stands (a plain 2-D axial series of one pass), whose
// fields a test then changes by name through the section setters, and whose
// acquisition-table entries it sets one by one.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "FormatNumbers.h"
#include "GERawHdr.h"

namespace reconfix {

// One acquisition-table entry: pass (from 0), slice in pass (from 1), the
// three corner points (R, A, S in millimetres) and the rotation and transpose
// codes (versions whose entries have none ignore them).
struct AcqEntry {
  int pass = 0;
  int slice = 1;
  std::array<float, 3> c0{}, c1{}, c2{};
  int rotation = 0;
  int transpose = 0;
};

class RawHdrBuilder {
 public:
  // `slices` locations, one pass; location i lies at S = 5 i in a 240 mm
  // square field of view: point 0 top left (-120, 120), point 1 along the x
  // edge top right (120, 120), point 2 along the y edge bottom left
  // (-120, -120).
  RawHdrBuilder(int version, int order, int slices = 4) : version_(version), h(version, order) {
    const formats::Raw& f = formats::raw(version);
    h.rdbHdr.rdbRevision(std::bit_cast<float>(f.rev));
    if (*f.text != '\0') h.seriesData.grev(std::string(f.text));

    GERdbHdr& r = h.rdbHdr;
    r.npasses(std::int16_t{1});
    r.rhnslices(static_cast<std::uint16_t>(slices));
    r.nechoes(std::int16_t{1});
    r.nex(std::int16_t{1});
    r.frameSize(std::uint16_t{256});
    r.pointSize(std::int16_t{2});
    r.acqViews(std::int16_t{257});
    r.phaseRes(std::int16_t{256});
    r.baselineViews(std::int16_t{1});
    r.rhimsize(std::int16_t{256});
    r.reconCtrl(std::int16_t{1});
    r.zipFactor(std::int16_t{1});
    r.phase_scale(1.0f);
    r.freq_scale(1.0f);
    r.fermiRadius(128.0f);
    r.fermiEcc(10.0f);
    r.ntran(2.0f);
    r.scaleBase(1.0f);
    h.prescanHdr.scaleBase(1.0f);

    GEMRImgData& m = h.mrImgData;
    m.dim_X(256.0f);
    m.dim_Y(256.0f);
    m.imatrix_X(std::int16_t{256});
    m.imatrix_Y(std::int16_t{256});
    m.numSlabs(1);
    m.sliceThickness(5.0f);
    m.scanSpacing(0.0f);
    m.numExcitations(1.0f);
    m.examNumber(std::uint16_t{1234});
    m.seriesNumber(std::int16_t{3});
    m.pulseSequenceName(std::string("fgre"));
    m.internalPulseSequenceName(std::string("fgre"));
    // The image's top left is location 0's first corner (no table offset).
    m.topLeftR(-120.0f);
    m.topLeftA(120.0f);
    m.topLeftS(0.0f);

    // An MR image series of a type the DICOM rendering knows.
    h.examData.modality(std::string("MR"));
    h.seriesData.se_typ(std::int16_t{1});
    h.seriesData.patientPosition(1);
    h.seriesData.patientEntry(1);

    for (int i = 0; i < slices; ++i) {
      const float z = 5.0f * static_cast<float>(i);
      entry(i, {0, i + 1, {-120.0f, 120.0f, z}, {120.0f, 120.0f, z}, {-120.0f, -120.0f, z}, 0, 0});
    }
  }
  RawHdrBuilder(const RawHdrBuilder&) = delete;
  RawHdrBuilder& operator=(const RawHdrBuilder&) = delete;

  RawHdrBuilder& entry(int i, const AcqEntry& e) {
    h.acqTab.passNum(i, static_cast<std::int16_t>(e.pass));
    h.acqTab.sliceInPass(i, static_cast<std::int16_t>(e.slice));
    h.acqTab.gwpt(0, i, {e.c0[0], e.c0[1], e.c0[2]});
    h.acqTab.gwpt(1, i, {e.c1[0], e.c1[1], e.c1[2]});
    h.acqTab.gwpt(2, i, {e.c2[0], e.c2[1], e.c2[2]});
    h.acqTab.rtVal0(i, static_cast<std::int16_t>(e.rotation));
    h.acqTab.rtVal1(i, static_cast<std::int16_t>(e.transpose));
    return *this;
  }

  // Spreads the locations over `npasses` passes in table order, `perPass`
  // to a pass (the last may hold fewer): location i is slice i mod perPass + 1
  // of pass i / perPass.
  RawHdrBuilder& passes(int npasses, int perPass) {
    h.rdbHdr.npasses(static_cast<std::int16_t>(npasses));
    for (int i = 0; i < static_cast<int>(h.rdbHdr.rhnslices()); ++i) {
      h.acqTab.passNum(i, static_cast<std::int16_t>(i / perPass));
      h.acqTab.sliceInPass(i, static_cast<std::int16_t>(i % perPass + 1));
    }
    return *this;
  }

  // The header as a P-file holds it (its full size).
  std::string bytes() const {
    std::string b = h.retHdr();
    b.resize(static_cast<std::size_t>(formats::raw(version_).size), '\0');
    return b;
  }

 private:
  int version_;

 public:
  // The header being built: its sections are reached by name.
  GERawHdr h;
};

}  // namespace reconfix
