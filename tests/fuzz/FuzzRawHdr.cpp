// Loading a raw-data header from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GERawHdr.h"
#include "HdrStatics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept between runs so that their buffers are reused: inputs are large.
  static std::string bytes;
  static GERawHdr hdr(UNSET, UNSET);
  bytes.assign(reinterpret_cast<const char*>(data), size);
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
