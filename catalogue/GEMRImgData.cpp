#include "GEMRImgData.h"

#include "HdrStatics.h"

namespace {
// Layout groups: version code -> column of the table.
constexpr GroupMap kGroups = makeGroups({{1}, {3}, {6}, {7}, {9}, {11}, {13}, {15}, {17}, {19}, {21}, {23}, {25}, {27}, {29}});
}  // namespace

#define PF_CLASS GEMRImgData
#define PF_SECTION SEC_MRIMG
#define PF_TABLE "GEMRImgData.def"
#include "FieldDefs.inc"
#undef PF_TABLE
#undef PF_SECTION
#undef PF_CLASS

GEMRImgData::GEMRImgData(const int& ver, const int& order) { constructByInit(hdrStatics().GEMRImgDataName, SEC_MRIMG, ver, order); }

GEMRImgData::GEMRImgData(const std::string& bytes, const int& ver, const int& order) {
  name = hdrStatics().GEMRImgDataName;
  assign(bytes, ver, order);
}

GEMRImgData::~GEMRImgData() = default;

int GEMRImgData::init(const int& ver, const int& order) { return GESubSec::init(SEC_MRIMG, ver, order); }

int GEMRImgData::assign(const std::string& bytes, const int& ver, const int& order) {
  return assignOrExit(SEC_MRIMG, bytes, ver, order, &GEMRImgData::fieldList());
}

int GEMRImgData::size() const { return static_cast<int>(buf.size()); }

const FieldList& GEMRImgData::fieldList() { return hdrStatics().GEMRImgDataList; }

void GEMRImgData::initFieldList(FieldList& list) { list.assign(std::begin(kTableOrder), std::end(kTableOrder)); }
