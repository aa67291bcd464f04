#include "GERawHdr.h"

#include <iostream>
#include <utility>

#include "GEftype.h"
#include "HdrSource.h"
#include "HdrStatics.h"
#include "WholeHeader.h"

namespace {
const char* const kAssign = "GERawHdr::assign: ";
}

GERawHdr::GERawHdr(const int& ver, const int& order) { init(ver, order); }

GERawHdr::GERawHdr(const std::string& nameOrBytes) {
  wholehdr::exitUnlessLoaded(assign(nameOrBytes), "GERawHdr::GERawHdr");
}

void GERawHdr::setByteOrder(int order) {
  byteOrder = order;
  orderFlags.setFromDataOrder(order);
}

int GERawHdr::init(const int& ver, const int& order) {
  rawVersion = UNSET;
  imgVersion = UNSET;
  setByteOrder(order);
  hdrBuf.clear();
  initSections(UNSET);
  if (!ValidVers().count(ver) || !VerFile().count(ver) || !RawToImgVer().count(ver)) return UNSET;
  rawVersion = ver;
  imgVersion = *imgVerOfRawVer(ver);
  initSections(rawVersion);
  return 0;
}

int GERawHdr::initSections(const int& ver) {
  const auto kind = lookup(VerFile(), ver);
  if (!ValidVers().count(ver) || !kind || *kind == FILE_KIND_IMG) {
    wholehdr::unbind({&block1First, &block1Second, &block3First, &block3Second, &block4}, rdbHdr, acqTab,
                     prescanHdr, examData, seriesData, mrImgData, gradData);
    return 0;
  }
  const int img = imgVerOfRawVer(ver).value_or(UNSET);
  rdbHdr.assign(zeroedSection(SEC_RDB, ver), ver, byteOrder);
  block1First = block1Second = zeroedSection(SEC_BLOCK1, ver);
  acqTab.assign(zeroedSection(SEC_ACQTAB, ver), ver, byteOrder);
  block3First = block3Second = zeroedSection(SEC_BLOCK3, ver);
  block4 = zeroedSection(SEC_BLOCK4, ver);
  prescanHdr.assign(zeroedSection(SEC_PRESCAN, ver), ver, byteOrder);
  examData.assign(zeroedSection(SEC_EXAM, img), img, byteOrder);
  seriesData.assign(zeroedSection(SEC_SERIES, img), img, byteOrder);
  mrImgData.assign(zeroedSection(SEC_MRIMG, img), img, byteOrder);
  gradData.assign(zeroedSection(SEC_GRAD, ver), ver, byteOrder);
  return 0;
}

int GERawHdr::assign(const std::string& a) {
  init(UNSET, UNSET);
  // One source serves the identification and the reading of the bytes.
  HdrSource src(a);
  const std::optional<std::vector<int>> ft = wholehdr::identify(src, FILE_KIND_RAW, kAssign);
  if (!ft) return UNSET;
  const int V = (*ft)[FT_VERSION];
  const auto img = imgVerOfRawVer(V);
  if (!img) {
    std::cerr << kAssign << "No image version is associated with the " << "raw file version of " << V << std::endl;
    return UNSET;
  }
  rawVersion = V;
  imgVersion = *img;
  const auto hdrSz = lookup(hdrLayout().RawHdrSz, V);
  if (!hdrSz) {
    std::cerr << kAssign << "Version " << V << " does not have an associated " << "RawHdrSz" << std::endl;
    return UNSET;
  }
  const int N = (*ft)[FT_HDRSIZE];
  if (N != *hdrSz) {
    std::cerr << kAssign << "Passed string has length " << N << " expected " << *hdrSz << std::endl;
    return UNSET;
  }
  // The header's bytes, kept as read or given; the sections take their parts
  // of them. A read that fails leaves the versions set.
  if (!wholehdr::take(src, N, kAssign, hdrBuf)) return UNSET;
  setByteOrder((*ft)[FT_ORDER]);
  if (splitHdr(hdrBuf) != 0) return UNSET;
  return 0;
}

int GERawHdr::splitHdr(const std::string& bytes) {
  // Every block must lie wholly inside the given bytes: a block that starts
  // beyond them, or starts inside them and runs past their end (a truncated
  // header), refuses the input instead of reading outside it or handing a
  // section a short part. A block that starts exactly at the end is empty.
  bool ok = true;
  auto part = [&](int off, int len) -> std::string {
    if (!ok) return {};
    const long long size = static_cast<long long>(bytes.size());
    if (off < 0 || len < 0 || off > size || (off < size && static_cast<long long>(off) + len > size)) {
      std::cerr << kAssign << "Passed string of " << size << " bytes does not hold the block at " << off << " of "
                << len << " bytes" << std::endl;
      ok = false;
      return {};
    }
    return bytes.substr(off, len);
  };
  const int rv = rawVersion, iv = imgVersion, bo = byteOrder;
  auto step = [&](auto& section, int off, int len, int ver) {
    std::string p = part(off, len);
    if (ok) section.assign(std::move(p), ver, bo);
  };
  step(rdbHdr, rdbOff(), rdbLen(), rv);
  step(acqTab, acqTabOff(), acqTabLen(), rv);
  step(prescanHdr, prescanOff(), prescanLen(), rv);
  step(examData, examOff(), examLen(), iv);
  step(seriesData, seriesOff(), seriesLen(), iv);
  step(mrImgData, mrImgOff(), mrImgLen(), iv);
  step(gradData, gradOff(), gradLen(), rv);
  block1First = part(block1FirstOff(), block1Len());
  block1Second = part(block1SecondOff(), block1Len());
  block3First = part(block3FirstOff(), block3Len());
  block3Second = part(block3SecondOff(), block3Len());
  block4 = part(block4Off(), block4Len());
  if (!ok) {
    init(UNSET, UNSET);
    return UNSET;
  }
  return 0;
}

std::string GERawHdr::retHdr() const {
  return rdbHdr.retHdr(UNSET) + block1First + block1Second + acqTab.retHdr(UNSET) + block3First + block3Second +
         block4 + prescanHdr.retHdr(UNSET) + examData.retHdr(UNSET) + seriesData.retHdr(UNSET) +
         mrImgData.retHdr(UNSET) + gradData.retHdr(UNSET);
}

int GERawHdr::blockOff(int block) const { return lookup(hdrLayout().RawSecOff[block], rawVersion).value_or(UNSET); }

int GERawHdr::secLen(int sectionId, bool imageSection) const {
  return subSecSize(sectionId, imageSection ? imgVersion : rawVersion).value_or(UNSET);
}

int GERawHdr::rdbOff() const { return blockOff(BLK_RDB); }
int GERawHdr::block1FirstOff() const { return blockOff(BLK_SEC1A); }
int GERawHdr::block1SecondOff() const { return blockOff(BLK_SEC1B); }
int GERawHdr::acqTabOff() const { return blockOff(BLK_ACQTAB); }
int GERawHdr::block3FirstOff() const { return blockOff(BLK_SEC3A); }
int GERawHdr::block3SecondOff() const { return blockOff(BLK_SEC3B); }
int GERawHdr::block4Off() const { return blockOff(BLK_SEC4); }
int GERawHdr::prescanOff() const { return blockOff(BLK_PRESCAN); }
int GERawHdr::examOff() const { return blockOff(BLK_EXAM); }
int GERawHdr::seriesOff() const { return blockOff(BLK_SERIES); }
int GERawHdr::mrImgOff() const { return blockOff(BLK_MRIMG); }
int GERawHdr::gradOff() const { return blockOff(BLK_GRAD); }
int GERawHdr::rdbLen() const { return secLen(SEC_RDB, false); }
int GERawHdr::block1Len() const { return secLen(SEC_BLOCK1, false); }
int GERawHdr::acqTabLen() const { return secLen(SEC_ACQTAB, false); }
int GERawHdr::block3Len() const { return secLen(SEC_BLOCK3, false); }
int GERawHdr::block4Len() const { return secLen(SEC_BLOCK4, false); }
int GERawHdr::prescanLen() const { return secLen(SEC_PRESCAN, false); }
int GERawHdr::examLen() const { return secLen(SEC_EXAM, true); }
int GERawHdr::seriesLen() const { return secLen(SEC_SERIES, true); }
int GERawHdr::mrImgLen() const { return secLen(SEC_MRIMG, true); }
int GERawHdr::gradLen() const { return secLen(SEC_GRAD, false); }
