// Loading an image-file header from arbitrary bytes, and writing it again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GEImgCtrl.h"
#include "GEImgHdr.h"
#include "GEftype.h"
#include "HdrStatics.h"

namespace {

// Length of the part the loader cuts at `off` for `len` bytes (a negative
// length runs to the end).
long long cutLength(long long n, long long off, long long len) {
  if (off < 0 || off > n) return 0;
  return len < 0 ? n - off : std::min(len, n - off);
}

// A section area whose cut is neither empty nor exactly the section's size
// makes that section's loader end the process ("Can't init, leaving..."), by
// design; such inputs stop here.
bool sectionLoadWouldEnd(const std::string& bytes) {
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
  if (wrong(SEC_IMGCTRL, base, ctrlLen)) return true;
  GEImgCtrl ctrl(bytes.substr(base, ctrlLen), v, ft[FT_ORDER]);
  if (wrong(SEC_HIST, static_cast<long long>(ctrl.d_histogram()) + base, ctrl.l_histogram())) return true;
  const int secs[4] = {SEC_SUITE, SEC_EXAM, SEC_SERIES, SEC_MRIMG};
  for (int k = 0; k < 4; ++k) {
    long long off, len;
    if (v == 1) {
      const std::int32_t d[4] = {ctrl.d_suite(), ctrl.d_exam(), ctrl.d_series(), ctrl.d_image()};
      const std::int32_t l[4] = {ctrl.l_suite(), ctrl.l_exam(), ctrl.l_series(), ctrl.l_image()};
      off = d[k];
      len = l[k];
    } else {
      off = hdrLayout().ImgSecOff[k].at(v);
      len = *subSecSize(secs[k], v);
    }
    if (wrong(secs[k], off, len)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find('\0') == std::string::npos) bytes.push_back('\0');  // never a file name
  if (sectionLoadWouldEnd(bytes)) return 0;
  GEImgHdr hdr(UNSET, UNSET);
  if (hdr.assign(bytes) == 0) {
    for (int t : {1, 3, 7, 29}) hdr.retHdr(t);
  }
  return 0;
}
