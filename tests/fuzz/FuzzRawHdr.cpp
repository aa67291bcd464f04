// Loading a raw-data header from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GERawHdr.h"
#include "GEftype.h"
#include "HdrStatics.h"

namespace {
// Bytes that end inside a section block make that section's loader end the
// process ("Can't init, leaving..."), by design; such inputs stop here.
bool endsInsideASection(const std::string& bytes) {
  const std::vector<int> ft = GEftype(bytes, 0);
  if (ft[FT_KIND] != FILE_KIND_RAW) return false;
  const int v = ft[FT_VERSION];
  const long long n = static_cast<long long>(bytes.size());
  for (int blk = 0; blk < 12; ++blk) {
    const int sec = kRawBlockSection[blk];
    if (sec == SEC_BLOCK1 || sec == SEC_BLOCK3 || sec == SEC_BLOCK4) continue;
    const bool img = sec == SEC_EXAM || sec == SEC_SERIES || sec == SEC_MRIMG;
    const long long off = hdrLayout().RawSecOff[blk].at(v);
    const long long len = subSecSize(sec, img ? imgVerOfRaw(v) : v).value_or(0);
    if (n > off && n < off + len) return true;
  }
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept between runs so that their buffers are reused: inputs are large.
  static std::string bytes;
  static GERawHdr hdr(UNSET, UNSET);
  bytes.assign(reinterpret_cast<const char*>(data), size);
  if (endsInsideASection(bytes)) return 0;
  if (hdr.assign(bytes) == 0) {
    // Walk what a caller walks.
    const int n = hdr.acqTab.entryCount();
    for (int i = 0; i < n && i < 4; ++i) hdr.acqTab.rotAxisMap(i);
    hdr.examData.retHdr(1);
    hdr.seriesData.retHdr(3);
    hdr.mrImgData.retHdr(1);
  }
  return 0;
}
