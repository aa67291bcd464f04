// Image headers for tests: filled headers, patterned bytes and patches of
// the control header of written bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "FormatNumbers.h"
#include "GEImgHdr.h"
#include "TestBytes.h"

namespace imgfix {

using formats::imageVersions;

using testbytes::pattern;

// A header of version v whose sections, histogram, control values and areas
// all hold recognisable, distinct contents. Version 7 headers keep their
// unpack, compression, text and graphics areas empty (a reader drops them).
inline void fill(GEImgHdr& h, int v, int order) {
  h.init(v, order);
  const formats::Img& f = formats::img(v);
  h.suiteData.assign(pattern(f.suite, 1), v, order);
  h.examData.assign(pattern(f.exam, 2), v, order);
  h.seriesData.assign(pattern(f.series, 3), v, order);
  h.mrImgData.assign(pattern(f.image, 4), v, order);
  h.histData.assign(pattern(formats::kHistogramLen, 5), v, 0);
  h.imgCtrl.width(256);
  h.imgCtrl.height(192);
  h.imgCtrl.pixelDepth(16);
  h.imgCtrl.defaultWindow(1200);
  h.imgCtrl.defaultLevel(-300);
  h.imgCtrl.underflowValue(-7);
  h.imgCtrl.pixelSum(std::uint16_t{0xBEEF});
  if (v != 7) {
    h.imgCtrl.compression(3);
    h.imgCtrl.bgShade(4);
    h.imgCtrl.blankLinesTop(5);
    h.imgCtrl.blankLinesBottom(6);
    h.imgCtrl.levelOffset(-8);
    h.uniqueIdArea = pattern(80, 6);
    h.unpackArea = pattern(12, 7);
    h.compressArea = pattern(9, 8);
    h.textPlaneArea = pattern(33, 9);
    h.graphicsArea = pattern(17, 10);
  }
  h.userDataArea = pattern(21, 11);
}

// Overwrites the 4-byte control-header field at `fieldOff` of written bytes
// of version v.
inline void patchCtrl(std::string& bytes, int v, int fieldOff, std::int32_t value, int order) {
  fixtures::putWord(bytes, formats::img(v).ctrlOff + fieldOff, static_cast<std::uint32_t>(value), order);
}

// Control-header field offsets used by the patches.
enum CtrlField : int {
  HDR_LENGTH = 4,
  D_UNIQUE = 56, L_UNIQUE = 60, D_UNPACK = 64, L_UNPACK = 68, D_COMPRESS = 72, L_COMPRESS = 76,
  D_HIST = 80, L_HIST = 84, D_TEXT = 88, L_TEXT = 92, D_GRAPHICS = 96, L_GRAPHICS = 100,
  D_USER = 116, L_USER = 120, D_SUITE = 124, L_SUITE = 128, D_EXAM = 132, L_EXAM = 136,
  D_SERIES = 140, L_SERIES = 144, D_IMAGE = 148, L_IMAGE = 152
};

// Whether every section and area of h is empty.
inline bool allEmpty(const GEImgHdr& h) {
  return h.imgCtrl.bytes().empty() && h.histData.bytes().empty() && h.suiteData.bytes().empty() &&
         h.examData.bytes().empty() && h.seriesData.bytes().empty() && h.mrImgData.bytes().empty() &&
         h.uniqueIdArea.empty() && h.unpackArea.empty() && h.compressArea.empty() && h.textPlaneArea.empty() &&
         h.graphicsArea.empty() && h.userDataArea.empty();
}

}  // namespace imgfix
