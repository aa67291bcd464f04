#include "GEImgHdr.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <type_traits>
#include <vector>

#include "GEftype.h"
#include "HdrSource.h"
#include "HdrStatics.h"
#include "WholeHeader.h"

namespace {

constexpr int kVer5X = 1;
// The one image version whose control header begins the file although it is
// not 5X: its sections follow the control header.
constexpr int kVerCtrlFirst = 7;
// What a version-7 header carries in place of its unique image ident.
constexpr char kUniqueIdVer7[] = "MR Recon <LX 11 ximg>";
// Its magic number is replaced by the one of versions 1, 3 and 6.
constexpr int kMagicDonorVer = 6;

// Suite, exam, series and MR image: the order of the ImgSecOff tables.
constexpr int kDbSections[4] = {SEC_SUITE, SEC_EXAM, SEC_SERIES, SEC_MRIMG};
constexpr const char* kDbSectionNames[4] = {"suite", "exam", "series", "MR image"};

bool isImageVersion(int v) {
  const auto kind = lookup(VerFile(), v);
  return ValidVers().count(v) && kind && *kind == FILE_KIND_IMG;
}

int asInt(long long v) {
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return UNSET;
  return static_cast<int>(v);
}

// The bytes of an area: `off` must lie within the bytes (checked by the
// caller); the length stops at the end, and a negative one runs to the end.
std::string cutArea(const std::string& bytes, int off, int len) {
  const std::size_t n = len < 0 ? std::string::npos : static_cast<std::size_t>(len);
  return bytes.substr(static_cast<std::size_t>(off), n);
}

// Copies a field whose values are W bytes wide from one section to another
// of the same layout, each value in its section's byte order. The values go
// over as unsigned integers of their width, so that no bit of a float can
// change on the way.
template <std::size_t W>
void carryField(const GESubSec& from, GESubSec& to, FieldLocFn f) {
  using Bits = std::conditional_t<W == 2, std::uint16_t, std::conditional_t<W == 4, std::uint32_t, std::uint64_t>>;
  to.writebuf<Bits>(f, from.readbuf<Bits>(f));
}

}  // namespace

// ---- construction -------------------------------------------------------------

GEImgHdr::GEImgHdr(const int& ver, const int& order) {
  init(ver, order);
}

GEImgHdr::GEImgHdr(const std::string& nameOrBytes) {
  wholehdr::exitUnlessLoaded(assign(nameOrBytes), "GEImgHdr::GEImgHdr");
}

GEImgHdr::~GEImgHdr() = default;

int GEImgHdr::init(const int& ver, const int& order) {
  version = UNSET;
  byteOrderCode = order;
  byteOrderFlags.setFromDataOrder(order);
  hdrBuf.clear();
  headerSize = UNSET;
  initSections(UNSET);
  if (!ValidVers().count(ver)) return UNSET;
  const auto kind = lookup(VerFile(), ver);
  if (!kind) return UNSET;
  if (*kind == FILE_KIND_IMG) {
    version = ver;
    initSections(ver);
  }
  return 0;
}

int GEImgHdr::initSections(const int& ver) {
  if (!isImageVersion(ver)) {
    wholehdr::unbind({&uniqueIdArea, &unpackArea, &compressArea, &textPlaneArea, &graphicsArea, &userDataArea},
                     imgCtrl, histData, suiteData, examData, seriesData, mrImgData);
    return 0;
  }

  imgCtrl.assign(zeroedSection(SEC_IMGCTRL, ver), ver, byteOrderCode);
  uniqueIdArea = zeroedSection(SEC_UNIQUEID, ver);
  unpackArea.clear();
  compressArea.clear();
  // The histogram is kept big-endian whatever the header's byte order.
  histData.assign(zeroedSection(SEC_HIST, ver), ver, BIG_ENDIAN_ORDER);
  textPlaneArea.clear();
  graphicsArea.clear();
  userDataArea.clear();
  suiteData.assign(zeroedSection(SEC_SUITE, ver), ver, byteOrderCode);
  examData.assign(zeroedSection(SEC_EXAM, ver), ver, byteOrderCode);
  seriesData.assign(zeroedSection(SEC_SERIES, ver), ver, byteOrderCode);
  mrImgData.assign(zeroedSection(SEC_MRIMG, ver), ver, byteOrderCode);

  const auto& magic = hdrLayout().ImgMagic;
  const auto m = magic.find(ver);
  imgCtrl.magicNumber(m == magic.end() ? 0 : m->second);
  imgCtrl.compression(1);
  imgCtrl.defaultWindow(100);
  imgCtrl.defaultLevel(50);
  imgCtrl.bgShade(0);
  imgCtrl.overflowValue((1 << 15) / 2);
  imgCtrl.underflowValue(0);
  imgCtrl.blankLinesTop(0);
  imgCtrl.blankLinesBottom(0);
  imgCtrl.pixelSum(std::uint16_t{0});
  imgCtrl.levelOffset(0);

  histData.histPos00(1);
  histData.histPos01(0.0f);
  histData.histPos02(std::int16_t{0});
  histData.minPixel(std::int16_t{0});
  histData.maxPixel(std::int16_t{0});
  histData.histPos05(std::int16_t{0});
  histData.histPos06(std::int16_t{0});
  histData.histPos07(std::int16_t{0});
  return 0;
}

// ---- reading ------------------------------------------------------------------

int GEImgHdr::assign(const std::string& nameOrBytes) {
  const char* const P = "GEImgHdr::assign: ";
  init(UNSET, UNSET);

  // One source serves the identification and the reading of the bytes.
  HdrSource src(nameOrBytes);
  const std::optional<std::vector<int>> ft = wholehdr::identify(src, FILE_KIND_IMG, P);
  if (!ft) return UNSET;
  version = (*ft)[FT_VERSION];
  headerSize = (*ft)[FT_HDRSIZE];

  std::string bytes;
  if (!wholehdr::take(src, headerSize, P, bytes)) return UNSET;
  byteOrderCode = (*ft)[FT_ORDER];
  byteOrderFlags.setFromDataOrder(byteOrderCode);
  hdrBuf = std::move(bytes);
  return create(hdrBuf) == 0 ? 0 : UNSET;
}

int GEImgHdr::create(const std::string& bytes) {
  const char* const P = "GEImgHdr::create: ";
  const long long n = static_cast<long long>(bytes.size());
  if (n != headerSize) {
    std::cerr << P << "Passed string size is incorrect! (expected " << headerSize << ", got " << bytes.size() << ")"
              << std::endl;
    return UNSET;
  }
  auto outside = [&](int off) {
    if (off >= 0 && off <= n) return false;
    std::cerr << P << "Area offset " << off << " lies outside the header of " << n << " bytes" << std::endl;
    return true;
  };

  // The control header and the four sections have fixed sizes: each must lie
  // inside the header whole. A cut short by the header's end (empty when the
  // section starts there) would leave a section that cannot be written again
  // or make the section's own loader end the process.
  auto notHeld = [&](const char* what, int off, int size) {
    if (byteio::inside(static_cast<std::size_t>(n), off, size)) return false;
    std::cerr << P << "The " << what << " section of " << size << " bytes at " << off
              << " does not lie inside the header of " << n << " bytes" << std::endl;
    return true;
  };

  // Every area is located before any is loaded, so that a header whose areas
  // cannot all be cut out is refused untouched.
  const int cOff = ctrlOff();
  if (outside(cOff)) return UNSET;
  if (notHeld("control header", cOff, ctrlLen())) return UNSET;
  const std::string ctrlBytes = cutArea(bytes, cOff, ctrlLen());
  {
    GEImgCtrl ctrl(ctrlBytes, version, byteOrderCode);
    std::vector<int> offs = {displacedOff(ctrl.d_user())};
    for (int k = 0; k < 4; ++k) offs.push_back(sectionOff(ctrl, k));
    offs.push_back(displacedOff(ctrl.d_histogram()));
    if (version != kVerCtrlFirst)
      for (std::int32_t d : {ctrl.d_unpack(), ctrl.d_compress(), ctrl.d_textPlane(), ctrl.d_graphics(), ctrl.d_uniqueId()})
        offs.push_back(displacedOff(d));
    for (int off : offs)
      if (outside(off)) return UNSET;
    for (int k = 0; k < 4; ++k)
      if (notHeld(kDbSectionNames[k], sectionOff(ctrl, k), subSecSize(kDbSections[k], version).value_or(UNSET)))
        return UNSET;
  }

  imgCtrl.assign(ctrlBytes, version, byteOrderCode);
  userDataArea = cutArea(bytes, userOff(), userLen());
  suiteData.assign(cutArea(bytes, suiteOff(), suiteLen()), version, byteOrderCode);
  examData.assign(cutArea(bytes, examOff(), examLen()), version, byteOrderCode);
  seriesData.assign(cutArea(bytes, seriesOff(), seriesLen()), version, byteOrderCode);
  mrImgData.assign(cutArea(bytes, imageOff(), imageLen()), version, byteOrderCode);

  if (version == kVerCtrlFirst) {
    histData.assign(cutArea(bytes, histogramOff(), histogramLen()), version, byteOrderCode);
    unpackArea.clear();
    compressArea.clear();
    textPlaneArea.clear();
    graphicsArea.clear();
    uniqueIdArea = kUniqueIdVer7;
    uniqueIdArea.resize(static_cast<std::size_t>(subSecSize(SEC_UNIQUEID, version).value_or(0)), '\0');

    imgCtrl.magicNumber(hdrLayout().ImgMagic.at(kMagicDonorVer));
    imgCtrl.compression(1);
    imgCtrl.bgShade(0);
    imgCtrl.blankLinesTop(0);
    imgCtrl.blankLinesBottom(0);
    imgCtrl.levelOffset(0);
    using Setter = int (GEImgCtrl::*)(const std::int32_t&);
    for (Setter set : std::initializer_list<Setter>{
             &GEImgCtrl::d_uniqueId, &GEImgCtrl::l_uniqueId, &GEImgCtrl::d_unpack, &GEImgCtrl::l_unpack,
          &GEImgCtrl::d_compress, &GEImgCtrl::l_compress, &GEImgCtrl::d_textPlane, &GEImgCtrl::l_textPlane,
          &GEImgCtrl::d_graphics, &GEImgCtrl::l_graphics, &GEImgCtrl::d_dbHdr, &GEImgCtrl::l_dbHdr})
      (imgCtrl.*set)(0);
  } else {
    histData.assign(cutArea(bytes, histogramOff(), histogramLen()), version, BIG_ENDIAN_ORDER);
    unpackArea = cutArea(bytes, unpackOff(), unpackLen());
    compressArea = cutArea(bytes, compressOff(), compressLen());
    textPlaneArea = cutArea(bytes, textPlaneOff(), textPlaneLen());
    graphicsArea = cutArea(bytes, graphicsOff(), graphicsLen());
    uniqueIdArea = cutArea(bytes, uniqueIdOff(), uniqueIdLen());
  }
  return 0;
}

int GEImgHdr::hdrSize() const { return version == UNSET ? UNSET : headerSize; }

// ---- where the areas lie --------------------------------------------------------

int GEImgHdr::displacedOff(std::int32_t disp) const {
  const auto base = lookup(hdrLayout().ImgHdrSz, version);
  if (!base) return UNSET;
  return asInt(static_cast<long long>(disp) + *base);
}

int GEImgHdr::sectionOff(const GEImgCtrl& ctrl, int k) const {
  if (version == kVer5X) {
    switch (k) {
      case 0: return ctrl.d_suite();
      case 1: return ctrl.d_exam();
      case 2: return ctrl.d_series();
      default: return ctrl.d_image();
    }
  }
  return lookup(hdrLayout().ImgSecOff[k], version).value_or(UNSET);
}

int GEImgHdr::sectionLen(int k) const {
  if (version == kVer5X) {
    switch (k) {
      case 0: return imgCtrl.l_suite();
      case 1: return imgCtrl.l_exam();
      case 2: return imgCtrl.l_series();
      default: return imgCtrl.l_image();
    }
  }
  return subSecSize(kDbSections[k], version).value_or(UNSET);
}

int GEImgHdr::areaLen(std::int32_t len) const { return version == UNSET ? UNSET : len; }

int GEImgHdr::ctrlOff() const { return lookup(hdrLayout().ImgHdrSz, version).value_or(UNSET); }
int GEImgHdr::ctrlLen() const { return subSecSize(SEC_IMGCTRL, version).value_or(UNSET); }
int GEImgHdr::uniqueIdOff() const { return displacedOff(imgCtrl.d_uniqueId()); }
int GEImgHdr::uniqueIdLen() const { return areaLen(imgCtrl.l_uniqueId()); }
int GEImgHdr::unpackOff() const { return displacedOff(imgCtrl.d_unpack()); }
int GEImgHdr::unpackLen() const { return areaLen(imgCtrl.l_unpack()); }
int GEImgHdr::compressOff() const { return displacedOff(imgCtrl.d_compress()); }
int GEImgHdr::compressLen() const { return areaLen(imgCtrl.l_compress()); }
int GEImgHdr::histogramOff() const { return displacedOff(imgCtrl.d_histogram()); }
int GEImgHdr::histogramLen() const { return areaLen(imgCtrl.l_histogram()); }
int GEImgHdr::textPlaneOff() const { return displacedOff(imgCtrl.d_textPlane()); }
int GEImgHdr::textPlaneLen() const { return areaLen(imgCtrl.l_textPlane()); }
int GEImgHdr::graphicsOff() const { return displacedOff(imgCtrl.d_graphics()); }
int GEImgHdr::graphicsLen() const { return areaLen(imgCtrl.l_graphics()); }
int GEImgHdr::userOff() const { return displacedOff(imgCtrl.d_user()); }
int GEImgHdr::userLen() const { return areaLen(imgCtrl.l_user()); }
int GEImgHdr::suiteOff() const { return sectionOff(imgCtrl, 0); }
int GEImgHdr::suiteLen() const { return sectionLen(0); }
int GEImgHdr::examOff() const { return sectionOff(imgCtrl, 1); }
int GEImgHdr::examLen() const { return sectionLen(1); }
int GEImgHdr::seriesOff() const { return sectionOff(imgCtrl, 2); }
int GEImgHdr::seriesLen() const { return sectionLen(2); }
int GEImgHdr::imageOff() const { return sectionOff(imgCtrl, 3); }
int GEImgHdr::imageLen() const { return sectionLen(3); }

// ---- writing --------------------------------------------------------------------

std::string GEImgHdr::histogramFor(int target) const {
  const int order = target == kVerCtrlFirst ? byteOrderCode : BIG_ENDIAN_ORDER;
  const ByteOrderFlags& held = histData.getByteOrder();
  if (histData.bytes().empty() || held.swap == ByteOrderFlags::swapFor(order, held.hostOrder))
    return histData.retHdr(target);
  // Held in the other order: every field of the table is read through the
  // held section and written through a copy bound to the order wanted.
  GEHistData out(std::string(histData.bytes().size(), '\0'), histData.getVersion(), order);
#define F(n, KIND, T, SZ, ...) carryField<sizeof(T)>(histData, out, &GEHistData::n##Loc);
#include "GEHistData.def"
#undef F
  return out.retHdr(target);
}

std::string GEImgHdr::retHdr(const int& requested) const {
  const int t = requested == UNSET ? version : requested;
  if (!isImageVersion(t)) return NOT_DEFINED;

  const std::string S = suiteData.retHdr(t);
  const std::string E = examData.retHdr(t);
  const std::string R = seriesData.retHdr(t);
  const std::string I = mrImgData.retHdr(t);
  const std::string Hc = histogramFor(t);
  const std::string C = imgCtrl.retHdr(t);
  // No section is as short as the failure text, so equality means failure.
  for (const std::string* part : {&S, &E, &R, &I, &Hc, &C})
    if (*part == NOT_DEFINED) return NOT_DEFINED;

  // The control header and the four sections are placed at sizes the reader
  // relies on: a header lacking one of them is not written. A header that
  // holds no version and nothing at all gives nothing.
  const std::pair<const GESubSec*, const std::string*> fixed[] = {
      {&imgCtrl, &C}, {&suiteData, &S}, {&examData, &E}, {&seriesData, &R}, {&mrImgData, &I}};
  const bool nothingHeld = std::all_of(std::begin(fixed), std::end(fixed), [](const auto& p) { return p.second->empty(); });
  if (version == UNSET && nothingHeld) return {};
  for (const auto& [section, part] : fixed) {
    if (!part->empty()) continue;
    std::cerr << "GEImgHdr::retHdr: " << section->className() << " holds no bytes; no header is written" << std::endl;
    return NOT_DEFINED;
  }

  // The control header is rebuilt in a copy; this header stays as it is.
  GEImgCtrl ctrl(C, t, byteOrderCode);
  const long long c = ctrl.size();
  const long long L = static_cast<long long>(S.size() + E.size() + R.size() + I.size());
  const long long H = c + static_cast<long long>(Hc.size() + uniqueIdArea.size() + unpackArea.size() +
                                                 compressArea.size() + textPlaneArea.size() +
                                                 graphicsArea.size() + userDataArea.size());
  // Displacements and lengths are 32-bit fields.
  if (H + L > std::numeric_limits<std::int32_t>::max()) return NOT_DEFINED;

  const HdrLayoutTables& tab = hdrLayout();
  ctrl.hdrVersion(static_cast<std::int16_t>(lookup(tab.ImgCtrlHdrVer, t).value_or(0)));
  ctrl.magicNumber(tab.ImgMagic.at(t));

  // Each area placed is also written, in the order of placement.
  long long K = c;
  std::vector<const std::string*> placed;
  using Setter = int (GEImgCtrl::*)(const std::int32_t&);
  auto place = [&](Setter disp, Setter len, const std::string& area) {
    (ctrl.*disp)(static_cast<std::int32_t>(K));
    (ctrl.*len)(static_cast<std::int32_t>(area.size()));
    K += static_cast<long long>(area.size());
    placed.push_back(&area);
  };
  auto placeTail = [&] {
    place(&GEImgCtrl::d_unpack, &GEImgCtrl::l_unpack, unpackArea);
    place(&GEImgCtrl::d_textPlane, &GEImgCtrl::l_textPlane, textPlaneArea);
    place(&GEImgCtrl::d_graphics, &GEImgCtrl::l_graphics, graphicsArea);
    place(&GEImgCtrl::d_histogram, &GEImgCtrl::l_histogram, Hc);
    place(&GEImgCtrl::d_user, &GEImgCtrl::l_user, userDataArea);
    place(&GEImgCtrl::d_compress, &GEImgCtrl::l_compress, compressArea);
    place(&GEImgCtrl::d_uniqueId, &GEImgCtrl::l_uniqueId, uniqueIdArea);
  };

  std::string out;
  out.reserve(static_cast<std::size_t>(H + L));
  auto appendPlaced = [&] {
    for (const std::string* area : placed) out.append(*area);
  };
  if (t == kVer5X) {
    place(&GEImgCtrl::d_uniqueId, &GEImgCtrl::l_uniqueId, uniqueIdArea);
    place(&GEImgCtrl::d_unpack, &GEImgCtrl::l_unpack, unpackArea);
    place(&GEImgCtrl::d_compress, &GEImgCtrl::l_compress, compressArea);
    place(&GEImgCtrl::d_histogram, &GEImgCtrl::l_histogram, Hc);
    place(&GEImgCtrl::d_textPlane, &GEImgCtrl::l_textPlane, textPlaneArea);
    place(&GEImgCtrl::d_graphics, &GEImgCtrl::l_graphics, graphicsArea);
    const long long G = K;
    place(&GEImgCtrl::d_suite, &GEImgCtrl::l_suite, S);
    place(&GEImgCtrl::d_exam, &GEImgCtrl::l_exam, E);
    place(&GEImgCtrl::d_series, &GEImgCtrl::l_series, R);
    place(&GEImgCtrl::d_image, &GEImgCtrl::l_image, I);
    place(&GEImgCtrl::d_user, &GEImgCtrl::l_user, userDataArea);
    ctrl.hdrLength(static_cast<std::int32_t>(H + L));
    ctrl.d_dbHdr(static_cast<std::int32_t>(G));
    ctrl.l_dbHdr(static_cast<std::int32_t>(L));
    out.append(ctrl.retHdr(t));
    appendPlaced();
  } else if (t == kVerCtrlFirst) {
    // Written the way version-7 files are read: the control header first,
    // the four sections behind it, then the other areas.
    K = c + L;
    placeTail();
    ctrl.hdrLength(static_cast<std::int32_t>(H + L));
    ctrl.d_dbHdr(static_cast<std::int32_t>(c));
    ctrl.l_dbHdr(static_cast<std::int32_t>(L));
    out.append(ctrl.retHdr(t)).append(S).append(E).append(R).append(I);
    appendPlaced();
  } else {
    placeTail();
    ctrl.hdrLength(static_cast<std::int32_t>(H));
    ctrl.d_dbHdr(0);
    ctrl.l_dbHdr(0);
    out.append(S).append(E).append(R).append(I).append(ctrl.retHdr(t));
    appendPlaced();
  }
  return out;
}
