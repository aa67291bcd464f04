#include "HdrTables.h"

namespace {

std::set<int> makeDefaultSet() { return {0, 1}; }

constexpr int kRawVers[15] = {0, 2, 4, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};
constexpr int kImgVers[15] = {1, 3, 6, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};
// Image version embedded by each raw version (kRawVers order).
constexpr int kEmbeddedImgVer[15] = {1, 3, 3, 6, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};

struct SizeRow {
  int id;
  int len[15];
};

// Raw-layout sections, one length per raw version (kRawVers order).
constexpr SizeRow kRawSizes[] = {
    {SEC_RDB, {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 4096, 4096, 4096, 4096, 4096, 4096, 4096}},
    {SEC_BLOCK1,
     {4096, 4096, 4096, 4096, 4096, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384}},
    {SEC_ACQTAB,
     {20480, 20480, 40960, 40960, 45056, 98304, 98304, 98304, 98304, 98304, 98304, 98304, 98304, 98304, 98304}},
    {SEC_BLOCK3, {2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052, 2052}},
    {SEC_BLOCK4, {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048}},
    {SEC_PRESCAN, {0, 0, 0, 0, 0, 1500, 1500, 1500, 1500, 1500, 2048, 1500, 2048, 1500, 1500}},
    {SEC_GRAD, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7488}},
};

// Image-layout sections, one length per image version (kImgVers order).
constexpr SizeRow kImgSizes[] = {
    {SEC_UNIQUEID, {80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80}},
    {SEC_EXAM, {1024, 1040, 1040, 1040, 1040, 1040, 1040, 1040, 1960, 1960, 1960, 1960, 1960, 1960, 1960}},
    {SEC_SERIES, {1020, 1028, 1536, 1536, 2048, 2048, 2048, 2048, 2560, 2560, 2560, 2560, 2560, 2560, 2560}},
    {SEC_MRIMG, {1022, 1044, 1536, 1536, 1536, 2048, 2048, 2048, 2448, 2448, 2448, 2448, 2448, 2448, 2448}},
};

// Sections whose length is given for versions 1 and 3 only; every later image
// version takes version 3's length.
struct V1V3Row {
  int id, v1, v3;
};
constexpr V1V3Row kV1V3Sizes[] = {
    {SEC_IMGCTRL, 156, 124},
    {SEC_HIST, 2068, 2068},
    {SEC_SUITE, 114, 116},
};

}  // namespace

HdrModelTables::HdrModelTables() {
  ByteOrders = makeDefaultSet();
  for (int v = 0; v < 30; ++v) ValidVers.insert(v);
  for (int v : kRawVers) VerFile.emplace(v, FILE_KIND_RAW);
  for (int v : kImgVers) VerFile.emplace(v, FILE_KIND_IMG);
  for (int k = 0; k < 15; ++k) RawToImgVer.emplace(kRawVers[k], kEmbeddedImgVer[k]);
  for (int id = 0; id < 14; ++id) ValidSubSecs.insert(id);

  SubSecSz.assign(ValidSubSecs.size(), {});
  for (const auto& r : kRawSizes)
    for (int k = 0; k < 15; ++k) SubSecSz[r.id].emplace(kRawVers[k], r.len[k]);
  for (const auto& r : kImgSizes)
    for (int k = 0; k < 15; ++k) SubSecSz[r.id].emplace(kImgVers[k], r.len[k]);
  for (const auto& r : kV1V3Sizes) {
    SubSecSz[r.id].emplace(1, r.v1);
    SubSecSz[r.id].emplace(3, r.v3);
    for (int v : kImgVers)
      if (v > 3) SubSecSz[r.id].emplace(v, r.v3);
  }
}

const HdrModelTables& hdrModelTables() {
  static const HdrModelTables tables;
  return tables;
}

std::optional<int> subSecSize(int id, int v) {
  const auto& rows = SubSecSz();
  if (id < 0 || id >= static_cast<int>(rows.size())) return std::nullopt;
  return lookup(rows[id], v);
}
