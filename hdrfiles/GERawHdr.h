// The whole header of a GE raw-data file (P-file): twelve blocks in file
// order, seven of them section objects, five opaque byte strings.
#pragma once

#include <string>

#include "GEDataAcqTab.h"
#include "GEExamData.h"
#include "GEGradData.h"
#include "GEMRImgData.h"
#include "GEPrescanHdr.h"
#include "GERdbHdr.h"
#include "GESeriesData.h"
#include "HdrTypes.h"

class GERawHdr {
 public:
  GERawHdr(const int& ver, const int& order);
  explicit GERawHdr(const std::string& nameOrBytes);
  GERawHdr(const GERawHdr&) = delete;
  GERawHdr& operator=(const GERawHdr&) = delete;
  ~GERawHdr() = default;

  int init(const int& ver, const int& order);
  int assign(const std::string& nameOrBytes);
  int splitHdr(const std::string& bytes);
  int initSections(const int& ver);
  std::string retHdr() const;
  // The number of bytes in hdrBuf.
  int size() const { return static_cast<int>(hdrBuf.size()); }
  int resetAcqtab(const int& newSlices, const int& newZip);

  // Block offsets (file order) and lengths for the header's own version.
  int rdbOff() const;
  int block1FirstOff() const;
  int block1SecondOff() const;
  int acqTabOff() const;
  int block3FirstOff() const;
  int block3SecondOff() const;
  int block4Off() const;
  int prescanOff() const;
  int examOff() const;
  int seriesOff() const;
  int mrImgOff() const;
  int gradOff() const;
  int rdbLen() const;
  int block1Len() const;
  int acqTabLen() const;
  int block3Len() const;
  int block4Len() const;
  int prescanLen() const;
  int examLen() const;
  int seriesLen() const;
  int mrImgLen() const;
  int gradLen() const;

  int rawVersion = UNSET;
  int imgVersion = UNSET;
  int byteOrder = UNSET;
  ByteOrderFlags orderFlags;
  // The whole header as it was read or given: a file's first bytes up to the
  // header size, or the bytes given, trailing data included. Changes to the
  // sections do not reach it; empty after init.
  std::string hdrBuf;
  GERdbHdr rdbHdr{UNSET, UNSET};
  std::string block1First;
  std::string block1Second;
  GEDataAcqTab acqTab{UNSET, UNSET};
  std::string block3First;
  std::string block3Second;
  std::string block4;
  GEPrescanHdr prescanHdr{UNSET, UNSET};
  GEGradData gradData{UNSET, UNSET};
  GEExamData examData{UNSET, UNSET};
  GESeriesData seriesData{UNSET, UNSET};
  GEMRImgData mrImgData{UNSET, UNSET};

 private:
  void setByteOrder(int order);
  int blockOff(int block) const;
  int secLen(int sectionId, bool imageSection) const;
};
