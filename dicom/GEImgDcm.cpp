#include "GEImgDcm.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <utility>
#include <vector>

#include "CheckedMath.h"
#include "DcmFileFunctions.h"
#include "GEftype.h"
#include "HdrSource.h"
#include "HdrTables.h"
#include "WholeHeader.h"

namespace {

constexpr const char* ASSIGN = "GEImgDcm::assign: ";
constexpr const char* WRITE_OUT = "GEImgDcm::writeOut: ";

}  // namespace

GEImgDcm::GEImgDcm(const int& ver, const int& order) : GEImgHdrDcm(UNSET, UNSET) { assign(ver, order); }

GEImgDcm::GEImgDcm(const std::string& nameOrBytes) : GEImgHdrDcm(UNSET, UNSET) {
  wholehdr::exitUnlessLoaded(assign(nameOrBytes), "GEImgDcm::GEImgDcm");
}

int GEImgDcm::assign(const int& ver, const int& order) {
  const int status = GEImgHdrDcm::assign(ver, order);
  pixByteOrder = UNSET;
  pixData.clear();
  return status;
}

long long GEImgDcm::expectedPixSize() const {
  const long long w = imgCtrl.width();
  const long long h = imgCtrl.height();
  const long long d = imgCtrl.pixelDepth();
  return checked::saturatingMul(checked::saturatingMul(w, h), d) / 8;
}

int GEImgDcm::takePixels(std::string data) {
  pixData = std::move(data);
  if (pixData.empty()) return 0;
  const long long expected = expectedPixSize();
  if (static_cast<long long>(pixData.size()) == expected) return 0;
  std::cerr << ASSIGN << "Image size of " << static_cast<unsigned long long>(pixData.size())
            << " does not match expected size of " << static_cast<unsigned long long>(expected) << std::endl;
  return UNSET;
}

int GEImgDcm::assign(const std::string& nameOrBytes) {
  // One source serves the identification and the reading of the data.
  HdrSource src(nameOrBytes);
  const std::vector<int> ft = GEftype(src, 0);

  std::string data;
  if (src.isFile()) {
    const long long len = src.length();
    if (len < 0) {
      std::cerr << ASSIGN << "Can't seek to end of file" << std::endl;
      return UNSET;
    }
    if (!src.take(static_cast<std::size_t>(len), data)) {
      std::cerr << ASSIGN << "Can't read from " << nameOrBytes << std::endl;
      return UNSET;
    }
  } else {
    data = nameOrBytes;
  }

  if (ft[FT_KIND] == FILE_KIND_IMG) {
    const int ver = ft[FT_VERSION];
    const int kind = GEImgOrRawFile(ver);
    if (kind == UNSET) {
      std::cerr << ASSIGN << "This file is not recognized!" << std::endl;
      return UNSET;
    }
    if (kind == 0) {
      std::cerr << ASSIGN << "Version of " << ver << " is not associated " << "with an image file" << std::endl;
      return UNSET;
    }
    assign(UNSET, UNSET);
    const std::size_t hdrLen = ft[FT_HDRSIZE] < 0 ? 0 : static_cast<std::size_t>(ft[FT_HDRSIZE]);
    const std::size_t cut = std::min(hdrLen, data.size());
    GEImgHdrDcm::assign(data.substr(0, cut));
    if (takePixels(data.substr(cut)) != 0) return UNSET;
    pixByteOrder = GEImgHdr::byteOrder();
    return 0;
  }

  // Anything else is bare pixel data for the header held.
  if (hdrSize() == UNSET) {
    std::cerr << ASSIGN << "Passed data are unrecognized!" << std::endl;
    return UNSET;
  }
  return takePixels(std::move(data));
}

int GEImgDcm::byteOrder() const { return GEImgHdr::byteOrder(); }

int GEImgDcm::pixDataSize() const {
  const std::size_t n = pixData.size();
  return n > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                        : static_cast<int>(n);
}

std::string GEImgDcm::retHdr(const int& ver) const { return GEImgHdr::retHdr(ver); }

std::string GEImgDcm::retPixData() const { return pixData; }

std::string GEImgDcm::retImg(const int& ver) const { return GEImgHdr::retHdr(ver) + pixData; }

std::string GEImgDcm::retDicom() { return dcmAddPixData(retDicomHdr(), pixData, pixByteOrder); }

int GEImgDcm::writeOut(const std::string& name) const {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) {
    std::cerr << WRITE_OUT << "Can't open " << name << std::endl;
    return UNSET;
  }
  const std::string img = retImg(UNSET);
  out.write(img.data(), static_cast<std::streamsize>(img.size()));
  out.close();
  if (!out) {
    std::cerr << WRITE_OUT << "Can't write to " << name << std::endl;
    return UNSET;
  }
  return 0;
}
