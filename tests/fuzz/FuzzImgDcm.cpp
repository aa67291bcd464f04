// Whole image files (header and pixels) from arbitrary bytes: reading and
// checking them, giving them back as image files and rendering them as DICOM;
// bytes that are no image file go in as bare pixels for a header held.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdict.h>

#include "GEImgDcm.h"
#include "GEImgHdr.h"
#include "GEftype.h"
#include "HdrTables.h"
#include "ImgHdrScreen.h"

namespace {

// Whether the header part of an image file would end the process when the
// object loads it: the section-size screen first, then a scratch header,
// whose reader reports instead of ending.
bool headerLoadWouldEnd(const std::string& bytes) {
  const std::vector<int> ft = GEftype(bytes, 0);
  if (ft[FT_KIND] != FILE_KIND_IMG || GEImgOrRawFile(ft[FT_VERSION]) != 1) return false;
  const std::size_t hdrLen = ft[FT_HDRSIZE] < 0 ? 0 : static_cast<std::size_t>(ft[FT_HDRSIZE]);
  const std::string head = bytes.substr(0, std::min(hdrLen, bytes.size()));
  // A header without a NUL byte would be taken for a file name.
  if (head.find('\0') == std::string::npos) return true;
  if (fuzzscreen::sectionLoadWouldEnd(head)) return true;
  GEImgHdr scratch(UNSET, UNSET);
  return scratch.assign(head) != 0;
}

// The fields the rendering's checks read: a GE product, an MR modality and
// a known series type.
void makeRenderable(GEImgDcm& img) {
  img.examData.ex_format(std::int16_t{6});
  img.examData.modality("MR");
  img.seriesData.se_typ(std::int16_t{1});
}

void exercise(GEImgDcm& img) {
  img.retImg(UNSET);
  for (int v : {1, 7, 29}) img.retImg(v);
  img.retPixData();
  img.pixDataSize();
  img.byteOrder();
  img.retDicom();
  makeRenderable(img);
  img.retDicom();
}

// The header of a 4 x 4 x 16-bit image of version 3 that the bare inputs go
// with.
const std::string& heldHeader() {
  static const std::string bytes = [] {
    GEImgHdr h(3, 1);
    h.imgCtrl.width(4);
    h.imgCtrl.height(4);
    h.imgCtrl.pixelDepth(16);
    return h.retHdr(3);
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The toolkit's standard dictionary and our GE private one, so that the
  // rendering runs whole.
  const std::string defaults = DCM_DICT_DEFAULT_PATH;
  const std::string path = defaults.substr(0, defaults.find(':')) + ":" + GEMS_PRIVATE_DICTIONARY;
  setenv("DCMDICTPATH", path.c_str(), 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find('\0') == std::string::npos) bytes.push_back('\0');  // never a file name
  if (headerLoadWouldEnd(bytes)) return 0;

  GEImgDcm img(UNSET, UNSET);
  img.assign(bytes);
  if (img.hdrSize() != UNSET) {
    exercise(img);
    return 0;
  }
  // No image file: bare pixels, for a header read from bytes.
  GEImgDcm held(UNSET, UNSET);
  if (held.assign(heldHeader()) != 0) std::abort();
  held.assign(bytes);
  exercise(held);
  return 0;
}
