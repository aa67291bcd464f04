#include "GEGradData.h"

#include "HdrStatics.h"

GEGradData::GEGradData(const int& ver, const int& order) { constructByInit(hdrStatics().GEGradDataName, SEC_GRAD, ver, order); }

GEGradData::GEGradData(const std::string& bytes, const int& ver, const int& order) {
  name = hdrStatics().GEGradDataName;
  assign(bytes, ver, order);
}

GEGradData::~GEGradData() = default;

int GEGradData::init(const int& ver, const int& order) { return GESubSec::init(SEC_GRAD, ver, order); }

int GEGradData::assign(const std::string& bytes, const int& ver, const int& order) {
  return assignOrExit(SEC_GRAD, bytes, ver, order, nullptr);
}

int GEGradData::size() const { return static_cast<int>(buf.size()); }
