#include "GEDataAcqTab.h"

#include "HdrStatics.h"

GEDataAcqTab::GEDataAcqTab(const int& ver, const int& order) { constructByInit(hdrStatics().GEDataAcqTabName, SEC_ACQTAB, ver, order); }

GEDataAcqTab::GEDataAcqTab(const std::string& bytes, const int& ver, const int& order) {
  name = hdrStatics().GEDataAcqTabName;
  assign(bytes, ver, order);
}

GEDataAcqTab::~GEDataAcqTab() = default;

int GEDataAcqTab::init(const int& ver, const int& order) { return GESubSec::init(SEC_ACQTAB, ver, order); }

int GEDataAcqTab::assign(const std::string& bytes, const int& ver, const int& order) {
  return assignOrExit(SEC_ACQTAB, bytes, ver, order, nullptr);
}

int GEDataAcqTab::size() const { return static_cast<int>(buf.size()); }
