// A whole GE image-file header: the image control header, the histogram, the
// suite, exam, series and MR image sections, and six opaque areas. Made new
// for an image version, or read from an image file or its header bytes, and
// written back in any image version (the 5X and LX output among them).
#pragma once

#include <cstdint>
#include <string>

#include "GEExamData.h"
#include "GEHistData.h"
#include "GEImgCtrl.h"
#include "GEMRImgData.h"
#include "GESeriesData.h"
#include "GESuiteData.h"
#include "HdrTypes.h"

class GEImgHdr {
 public:
  // A header of image version `ver` with the defaults of a new header; any
  // other code leaves it without a version. Never fails.
  GEImgHdr(const int& ver, const int& order);
  // A header read from the file named `nameOrBytes`, or from the string's own
  // bytes when no such file opens. Fatal when it cannot be read.
  explicit GEImgHdr(const std::string& nameOrBytes);
  GEImgHdr(const GEImgHdr&) = delete;
  GEImgHdr& operator=(const GEImgHdr&) = delete;
  ~GEImgHdr();

  // Resets the header; an image version gets new sections with defaults.
  // -1 for a code outside the version table, 0 otherwise (a raw version code
  // leaves the header without a version).
  int init(const int& ver, const int& order);
  // Sets up every section and area for `ver` with the defaults of a new
  // header, or empties them all when `ver` is no image version.
  int initSections(const int& ver);
  // Reads an image header from a file or from header bytes. 0 or -1.
  int assign(const std::string& nameOrBytes);
  // Splits header bytes of the identified version and size into the areas.
  // -1, nothing loaded, when an area starts outside the bytes or the control
  // header or one of the four sections does not lie inside them whole.
  int create(const std::string& bytes);

  // UNSET without a version, else the header size found when it was read
  // (UNSET for a new header).
  int hdrSize() const;
  int byteOrder() const { return byteOrderCode; }
  // The header bytes as last read by assign.
  const std::string& hdrBytes() const { return hdrBuf; }

  // The whole header in image version `target` (UNSET: its own version);
  // "Not Defined" for a code that is no image version, and, with a message,
  // for a header that lacks its control header or one of the four sections.
  // The histogram goes out as the target's reader takes it: in the header's
  // byte order for version 7, big-endian otherwise.
  std::string retHdr(const int& target) const;

  // File offset and length of each area of the header being read, from the
  // version and the control header loaded. UNSET where a table has no entry.
  int ctrlOff() const;
  int ctrlLen() const;
  int uniqueIdOff() const;
  int uniqueIdLen() const;
  int unpackOff() const;
  int unpackLen() const;
  int compressOff() const;
  int compressLen() const;
  int histogramOff() const;
  int histogramLen() const;
  int textPlaneOff() const;
  int textPlaneLen() const;
  int graphicsOff() const;
  int graphicsLen() const;
  int userOff() const;
  int userLen() const;
  int suiteOff() const;
  int suiteLen() const;
  int examOff() const;
  int examLen() const;
  int seriesOff() const;
  int seriesLen() const;
  int imageOff() const;
  int imageLen() const;

  // ---- state: sections and areas are reached directly ----
  int byteOrderCode = UNSET;
  ByteOrderFlags byteOrderFlags;

 private:
  std::string hdrBuf;
  int headerSize = UNSET;

 public:
  int version = UNSET;
  GEImgCtrl imgCtrl{UNSET, UNSET};
  std::string uniqueIdArea;
  std::string unpackArea;
  std::string compressArea;
  GEHistData histData{UNSET, UNSET};
  std::string textPlaneArea;
  std::string graphicsArea;
  std::string userDataArea;
  GESuiteData suiteData{UNSET, UNSET};
  GEExamData examData{UNSET, UNSET};
  GESeriesData seriesData{UNSET, UNSET};
  GEMRImgData mrImgData{UNSET, UNSET};

 private:
  // File offset of an area from its displacement field.
  int displacedOff(std::int32_t disp) const;
  // Suite (0), exam (1), series (2) and MR image (3) placement.
  int sectionOff(const GEImgCtrl& ctrl, int k) const;
  int sectionLen(int k) const;
  int areaLen(std::int32_t len) const;
  // The histogram's bytes as the reader of image version `target` takes them:
  // in the header's byte order for version 7, big-endian for every other.
  std::string histogramFor(int target) const;
};
