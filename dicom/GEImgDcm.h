// A whole GE image file in memory: the image header, which renders itself as
// DICOM, together with the pixel data that follow it in the file. Read from a
// file or its bytes, checked against the header's image geometry, and given
// back as a GE image file of any image version or as a DICOM file.
#pragma once

#include <string>

#include "GEImgHdrDcm.h"

class GEImgDcm : public GEImgHdrDcm {
 public:
  // An empty header set up by assign(ver, order), no pixels; the status of
  // that call is not looked at.
  GEImgDcm(const int& ver, const int& order);
  // An image file read from a file or its bytes; on failure the process
  // ends with status 1 after "GEImgDcm::GEImgDcm: Can't init, leaving...".
  explicit GEImgDcm(const std::string& nameOrBytes);
  ~GEImgDcm() = default;

  // Resets the header for `ver` (GEImgHdrDcm::assign's status) and drops the
  // pixels and their byte order.
  int assign(const int& ver, const int& order);
  // An image file (header and pixels), or bare pixel data for the header
  // already held. 0, or UNSET after a line on stderr; but an image file whose
  // header cannot be taken ends the process there with status 1, after
  // "GEImgHdrDcm::assign: Can't init, leaving...". An argument holding a NUL
  // byte is bytes; otherwise a name that opens is a file.
  int assign(const std::string& nameOrBytes);

  // The header's byte-order code.
  int byteOrder() const;
  // Number of pixel bytes held.
  int pixDataSize() const;
  // The header in image version `ver` (UNSET: its own version).
  std::string retHdr(const int& ver) const;
  // A copy of the pixel bytes.
  std::string retPixData() const;
  // A GE image file: the header in version `ver` followed by the pixels.
  std::string retImg(const int& ver) const;
  // A DICOM file of the header with the pixels as its pixel data; "" when
  // the header cannot be rendered.
  std::string retDicom();
  // Writes retImg(UNSET) to the named file. 0, or UNSET after a line on
  // stderr when the file cannot be opened or written.
  int writeOut(const std::string& name) const;

  // The pixel byte count the header's geometry asks for: width x height x
  // depth / 8, in 64 bits (saturating far beyond any real image).
  long long expectedPixSize() const;

 private:
  std::string pixData;
  int pixByteOrder = UNSET;

  // Takes `data` as the pixels and checks their count; UNSET after the size
  // message when it differs (the pixels stay).
  int takePixels(std::string data);
};
