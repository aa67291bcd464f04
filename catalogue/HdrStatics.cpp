#include "HdrStatics.h"

#include "GEDataAcqTab.h"
#include "GEExamData.h"
#include "GEGradData.h"
#include "GEHistData.h"
#include "GEImgCtrl.h"
#include "GEMRImgData.h"
#include "GEPrescanHdr.h"
#include "GERdbHdr.h"
#include "GESeriesData.h"
#include "GESuiteData.h"

#include <bit>

namespace {

int s(int id, int v) { return subSecSize(id, v).value_or(0); }

float fromBits(std::uint32_t b) { return std::bit_cast<float>(b); }

struct RevRow {
  int ver;
  std::vector<std::uint32_t> revs;
  std::vector<std::string> grevs;
};
const RevRow kRawIdent[] = {
    {0, {0x40A66666}, {}},  // 5.2
    {2, {0x40E00000}, {}},  // 7.0
    {4, {0x41000000}, {}},  // 8.0
    {5, {0x41100000}, {}},  // 9.0
    {8, {0x41300000}, {}},  // 11.0
    {10, {0x4164CCCD, 0x41666666}, {}},  // 14.3, 14.4
    {12, {0x41700419}, {}},  // 15.001
    {14, {0x41800000}, {}},  // 16.0
    {16, {0x41A00A3D}, {"20"}},  // 20.005
    {18, {0x41A00C4A}, {"20", "21"}},  // 20.006
    {20, {0x41A8020C}, {"22"}},  // 21.001
    {22, {0x41A00C4A}, {"23"}},  // 20.006
    {24, {0x41A8020C}, {"23"}},  // 21.001
    {26, {0x41A00E56}, {"23"}},  // 20.007
    {28, {0x41C00000}, {"24"}},  // 24.0
};

}  // namespace

HdrLayoutTables::HdrLayoutTables() {
  const auto& verFile = VerFile();
  std::vector<int> rawVers, imgVers;
  for (const auto& [v, kind] : verFile) (kind == FILE_KIND_RAW ? rawVers : imgVers).push_back(v);

  // Block lengths of a raw header in file order.
  auto blockLen = [](int blk, int v) {
    const int sec = kRawBlockSection[blk];
    const int img = imgVerOfRawVer(v).value_or(UNSET);
    return (sec == SEC_EXAM || sec == SEC_SERIES || sec == SEC_MRIMG) ? s(sec, img) : s(sec, v);
  };

  for (int v : rawVers) {
    int total = 0;
    for (int blk = 0; blk < 12; ++blk) total += blockLen(blk, v);
    RawHdrSz.emplace(v, v == 0 ? total + 2 : total);
  }
  for (int v : imgVers) {
    const bool front = (v == 1 || v == 7);
    ImgHdrSz.emplace(v, front ? 0 : s(SEC_SUITE, v) + s(SEC_EXAM, v) + s(SEC_SERIES, v) + s(SEC_MRIMG, v));
  }
  for (int v : imgVers) {
    if (v == 1) continue;
    const int base = v == 7 ? s(SEC_IMGCTRL, 7) : 0;
    ImgSecOff[0].emplace(v, base);
    ImgSecOff[1].emplace(v, base + s(SEC_SUITE, v));
    ImgSecOff[2].emplace(v, base + s(SEC_SUITE, v) + s(SEC_EXAM, v));
    ImgSecOff[3].emplace(v, base + s(SEC_SUITE, v) + s(SEC_EXAM, v) + s(SEC_SERIES, v));
  }
  for (int blk = 0; blk < 12; ++blk)
    for (int v : rawVers) {
      int off = 0;
      for (int k = 0; k < blk; ++k) off += blockLen(k, v);
      RawSecOff[blk].emplace(v, off);
    }
}

// The identifying-field tables read the ones above through the location
// services, so they are filled in a second pass once `layout` exists.
namespace {
void fillIdentTables(HdrLayoutTables& t) {
  for (const auto& [v, kind] : VerFile()) t.VerOff.emplace(v, kind == FILE_KIND_RAW ? rawRevOff(v) : imgMagicOff(v));
  for (const auto& [v, kind] : VerFile())
    if (kind == FILE_KIND_RAW) t.GrevLoc.emplace(v, grevFieldLoc(v));
  for (const auto& [v, kind] : VerFile())
    if (kind == FILE_KIND_IMG) t.ImgHdrLenOff.emplace(v, imgHdrLenFieldOff(v));
  for (const RevRow& r : kRawIdent) {
    std::vector<float> revs;
    for (std::uint32_t b : r.revs) revs.push_back(fromBits(b));
    t.RawRevs.emplace(r.ver, revs);
  }
  for (const RevRow& r : kRawIdent)
    if (!r.grevs.empty()) t.RawGrevs.emplace(r.ver, r.grevs);
  const std::pair<int, std::int32_t> magic[] = {
      {1, 0x494D4746},  {3, 0x494D4746},  {6, 0x494D4746},  {7, 0x08080AC4},  {9, 0x494D4747},
      {11, 0x494D4748}, {13, 0x494D4749}, {15, 0x494D474A}, {17, 0x494D474B}, {19, 0x494D474C},
      {21, 0x494D474D}, {23, 0x494D474E}, {25, 0x494D474F}, {27, 0x494D4750}, {29, 0x494D4751}};
  for (const auto& [v, m] : magic) t.ImgMagic.emplace(v, m);
  for (const auto& [v, kind] : VerFile())
    if (kind == FILE_KIND_IMG && v != 7) t.ImgCtrlHdrVer.emplace(v, v == 1 ? 0 : 2);
}

// Set while step 9 runs, so that the location services can read the tables
// being built.
const HdrLayoutTables* gBuilding = nullptr;

const HdrLayoutTables& layoutForServices() { return gBuilding ? *gBuilding : hdrLayout(); }
}  // namespace

HdrStatics::HdrStatics() {
  gBuilding = &layout;
  fillIdentTables(layout);
  gBuilding = nullptr;
  GEImgCtrlName = "GEImgCtrl";
  GEImgCtrl::initFieldList(GEImgCtrlList);
  GEHistDataName = "GEHistData";
  GERdbHdrName = "GERdbHdr";
  GEGradDataName = "GEGradData";
  GEPrescanHdrName = "GEPrescanHdr";
  GEDataAcqTabName = "GEDataAcqTab";
  GESuiteDataName = "GESuiteData";
  GESuiteData::initFieldList(GESuiteDataList);
  GEExamDataName = "GEExamData";
  GEExamData::initFieldList(GEExamDataList);
  GESeriesDataName = "GESeriesData";
  GESeriesData::initFieldList(GESeriesDataList);
  GEMRImgDataName = "GEMRImgData";
  GEMRImgData::initFieldList(GEMRImgDataList);
}

const HdrStatics& hdrStatics() {
  hdrModelTables();  // steps 1 to 8 first, so they outlive what follows
  static const HdrStatics statics;
  return statics;
}

namespace {
// Build everything before main.
const bool kStaticsBuilt = (hdrStaticsInit(), true);
}  // namespace

int rawRevOff(const int& rawVer) {
  const auto blk0 = lookup(layoutForServices().RawSecOff[BLK_RDB], rawVer);
  if (!blk0) return UNSET;
  const FieldLoc loc = GERdbHdr::rdbRevisionLoc(rawVer);
  if (loc.offset == UNSET) return UNSET;
  return *blk0 + loc.offset;
}

namespace {
int imgCtrlFieldOff(const int& imgVer, FieldLocFn f) {
  const auto base = lookup(layoutForServices().ImgHdrSz, imgVer);
  if (!base) return UNSET;
  const FieldLoc loc = f(imgVer);
  if (loc.offset == UNSET) return UNSET;
  return *base + loc.offset;
}
}  // namespace

int imgMagicOff(const int& imgVer) { return imgCtrlFieldOff(imgVer, &GEImgCtrl::magicNumberLoc); }

int imgHdrLenFieldOff(const int& imgVer) { return imgCtrlFieldOff(imgVer, &GEImgCtrl::hdrLengthLoc); }

FieldLoc grevFieldLoc(const int& rawVer) {
  const auto blk9 = lookup(layoutForServices().RawSecOff[BLK_SERIES], rawVer);
  if (!blk9) return UNSET_LOC;
  const auto img = imgVerOfRawVer(rawVer);
  if (!img) return UNSET_LOC;
  const FieldLoc loc = GESeriesData::grevLoc(*img);
  if (loc.offset == UNSET) return UNSET_LOC;
  return FieldLoc{*blk9 + loc.offset, loc.size};
}
