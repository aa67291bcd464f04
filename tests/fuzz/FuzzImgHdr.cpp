// Loading an image-file header from arbitrary bytes, and writing it again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GEImgCtrl.h"
#include "GEImgHdr.h"
#include "GEftype.h"
#include "HdrStatics.h"
#include "ImgHdrScreen.h"

using fuzzscreen::sectionLoadWouldEnd;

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
