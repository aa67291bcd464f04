// Set-up stage 8: the image header every image of the raw header starts
// from, in the raw header's own image version.
#include <cmath>
#include <cstdint>
#include <iostream>

#include "HdrTables.h"
#include "RdbBits.h"
#include "ReconSupport.h"
#include "ReconValues.h"

using reconval::atLeastOne;
using reconval::putSeriesUid;
using reconval::truncToInt;

int ReconSupport::imageHeaderSetUp() {
  GEImgHdrDcm& img = imgHdr_;
  img.assign(imgVersion_, rawByteOrder_);

  // The raw header's sections, already in this image version.
  img.examData.assign(rawHdr_.examData.retHdr(imgVersion_), imgVersion_, rawByteOrder_);
  img.seriesData.assign(rawHdr_.seriesData.retHdr(imgVersion_), imgVersion_, rawByteOrder_);
  img.mrImgData.assign(rawHdr_.mrImgData.retHdr(imgVersion_), imgVersion_, rawByteOrder_);

  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const GEMRImgData& rawMr = rawHdr_.mrImgData;
  GEMRImgData& mr = img.mrImgData;

  const std::int32_t size = rdb.rhimsize();
  img.imgCtrl.width(size);
  img.imgCtrl.height(size);
  img.imgCtrl.pixelDepth(std::int32_t{16});

  img.suiteData.suiteId(img.examData.suiteId());
  img.suiteData.productId(std::string("SIGNA"));
  img.uniqueIdArea = "MR Recon <0>";

  img.seriesData.plane(rawMr.planeType());

  scanLocations();

  if ((rdb.acqFlags() & rdbbits::kCardiac) != 0) {
    if (rawMr.scanSpacing() < 0.0f) {
      mr.sliceThickness(rawMr.sliceThickness() / static_cast<float>(zipFactor_));
      mr.scanSpacing(0.0f);
    }
    std::int32_t tr = 0;
    if (truncToInt(static_cast<double>(rdb.cardiacTr() * 1000000.0f), tr)) mr.repetitionTime(tr);
  }

  mr.collapseType(std::int16_t{0});

  if (rawVersion_ <= 9) {
    mr.prescanType(static_cast<std::int16_t>(rdb.prescanType()));
    mr.imagingFrequency(static_cast<std::int32_t>(rdb.imagingFrequency()));
    mr.transmissionGain(static_cast<std::int16_t>(rdb.transmissionGain()));
    mr.actualReceiveGainAnalog(static_cast<std::int16_t>(rdb.actualReceiveGainAnalog()));
    mr.actualReceiveGainDigital(static_cast<std::int16_t>(rdb.actualReceiveGainDigital()));
    mr.centerFrequency(static_cast<std::int32_t>(rdb.centerFrequency()));
    mr.transmitGain(static_cast<std::int16_t>(rdb.transmitGain()));
    mr.analogReceiverGain(static_cast<std::int16_t>(rdb.analogReceiverGain()));
    mr.digitalReceiverGain(static_cast<std::int16_t>(rdb.digitalReceiverGain()));
  }

  if (rawMr.examNumber() == 0) {
    std::cerr << "Data taken with rhrcctrl = 0..." << std::endl;
    if (mr.examNumber() == 0) {
      const std::uint16_t exam = 99;
      img.examData.examNumber(exam);
      img.seriesData.examNumber(exam);
      mr.examNumber(exam);
    }
    if (mr.seriesNumber() == 0) {
      img.seriesData.seriesNumber(std::int16_t{1});
      mr.seriesNumber(std::int16_t{1});
      putSeriesUid(img.seriesData, seriesUids_[1]);
    }
    img.examData.modality(std::string("MR"));
    img.suiteData.suiteId(std::string("TRVM"));
    const auto s16 = static_cast<std::int16_t>(size);
    mr.imatrix_X(s16);
    mr.imatrix_Y(s16);
    // A malformed size below 1 divides as 1.
    const float spacing = rawMr.dfov() / static_cast<float>(atLeastOne(size));
    mr.pixelSpacingX(spacing);
    mr.pixelSpacingY(spacing);
  }
  return 0;
}

void ReconSupport::scanLocations() {
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const int K = rdb.kissoffSlices();
  const int N = (rdb.rdbFlags() & rdbbits::kSinglePhaseInfo) != 0 ? slicesPerPass_ * numSlabs_
                                                                    : static_cast<int>(rdb.rhnslices());
  const int L = N - K - 1;
  ImgLocation first = genImgLoc(K);
  const ImgLocation last = genImgLoc(L);
  if (first.axis != last.axis) {
    const auto a = static_cast<std::size_t>(last.axis);
    // The default record of an unknown location holds no letters.
    first.axisLetter = a < first.rasLetters.size() ? first.rasLetters[a] : std::string();
    first.location = first.center[a];
  }
  GESeriesData& s = imgHdr_.seriesData;
  s.firstScanRas(first.axisLetter);
  s.firstScanLoc(first.location);
  s.lastScanRas(last.axisLetter);
  s.lastScanLoc(last.location);
}
