// The screen the fuzz targets that load image headers share: inputs whose
// loading would end the process, by design, are skipped before it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "GEImgCtrl.h"
#include "GEftype.h"
#include "HdrStatics.h"

namespace fuzzscreen {

// Length of the part the loader cuts at `off` for `len` bytes (a negative
// length runs to the end).
inline long long cutLength(long long n, long long off, long long len) {
  if (off < 0 || off > n) return 0;
  return len < 0 ? n - off : std::min(len, n - off);
}

// Whether loading `bytes` as an image header would end the process: a
// section area whose cut is neither empty nor exactly the section's size
// makes that section's loader end it ("Can't init, leaving..."). The header
// reader itself refuses, without ending, a control header or one of the four
// sections that does not lie whole inside the header; what it does not look
// at is the histogram's length and, in 5X headers, the four sections'
// lengths, all read from the control header.
inline bool sectionLoadWouldEnd(const std::string& bytes) {
  const std::vector<int> ft = GEftype(bytes, 0);
  if (ft[FT_KIND] != FILE_KIND_IMG || ft[FT_HDRSIZE] != static_cast<int>(bytes.size())) return false;
  const int v = ft[FT_VERSION];
  const long long n = static_cast<long long>(bytes.size());
  const int base = hdrLayout().ImgHdrSz.at(v);
  auto wrong = [&](int sec, long long off, long long len) {
    const long long got = cutLength(n, off, len);
    return got != 0 && got != subSecSize(sec, v).value_or(-1);
  };
  const int ctrlLen = *subSecSize(SEC_IMGCTRL, v);
  if (base > n) return false;
  // A short control header is refused by the reader; the screen must not
  // load it either.
  if (wrong(SEC_IMGCTRL, base, ctrlLen)) return true;
  GEImgCtrl ctrl(bytes.substr(base, ctrlLen), v, ft[FT_ORDER]);
  if (wrong(SEC_HIST, static_cast<long long>(ctrl.d_histogram()) + base, ctrl.l_histogram())) return true;
  if (v == 1) {
    const int secs[4] = {SEC_SUITE, SEC_EXAM, SEC_SERIES, SEC_MRIMG};
    const std::int32_t d[4] = {ctrl.d_suite(), ctrl.d_exam(), ctrl.d_series(), ctrl.d_image()};
    const std::int32_t l[4] = {ctrl.l_suite(), ctrl.l_exam(), ctrl.l_series(), ctrl.l_image()};
    for (int k = 0; k < 4; ++k)
      if (wrong(secs[k], d[k], l[k])) return true;
  }
  return false;
}

}  // namespace fuzzscreen
