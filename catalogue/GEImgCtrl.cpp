#include "GEImgCtrl.h"

#include "HdrStatics.h"

namespace {
// Layout groups: version code -> column of the table.
constexpr GroupMap kGroups = makeGroups({{1}, {3}, {6}, {7}, {9}, {11}, {13}, {15}, {17}, {19}, {21}, {23}, {25}, {27}, {29}});
}  // namespace

#define PF_CLASS GEImgCtrl
#define PF_SECTION SEC_IMGCTRL
#define PF_TABLE "GEImgCtrl.def"
#include "FieldDefs.inc"
#undef PF_TABLE
#undef PF_SECTION
#undef PF_CLASS

GEImgCtrl::GEImgCtrl(const int& ver, const int& order) { constructByInit(hdrStatics().GEImgCtrlName, SEC_IMGCTRL, ver, order); }

GEImgCtrl::GEImgCtrl(const std::string& bytes, const int& ver, const int& order) {
  name = hdrStatics().GEImgCtrlName;
  assign(bytes, ver, order);
}

GEImgCtrl::~GEImgCtrl() = default;

int GEImgCtrl::init(const int& ver, const int& order) { return GESubSec::init(SEC_IMGCTRL, ver, order); }

int GEImgCtrl::assign(const std::string& bytes, const int& ver, const int& order) {
  return assignOrExit(SEC_IMGCTRL, bytes, ver, order, &GEImgCtrl::fieldList());
}

int GEImgCtrl::size() const { return static_cast<int>(buf.size()); }

const FieldList& GEImgCtrl::fieldList() { return hdrStatics().GEImgCtrlList; }

void GEImgCtrl::initFieldList(FieldList& list) { list.assign(std::begin(kTableOrder), std::end(kTableOrder)); }
