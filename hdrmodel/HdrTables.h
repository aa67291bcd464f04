// Process-wide tables of the header model: version codes, section ids,
// byte orders and section sizes. Built once before main, read-only after.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "HdrTypes.h"

// Section ids.
enum SectionId : int {
  SEC_RDB = 0,
  SEC_BLOCK1 = 1,
  SEC_ACQTAB = 2,
  SEC_BLOCK3 = 3,
  SEC_BLOCK4 = 4,
  SEC_IMGCTRL = 5,
  SEC_UNIQUEID = 6,
  SEC_HIST = 7,
  SEC_SUITE = 8,
  SEC_PRESCAN = 9,
  SEC_EXAM = 10,
  SEC_SERIES = 11,
  SEC_MRIMG = 12,
  SEC_GRAD = 13,
};

// File kinds as VerFile reports them.
inline constexpr int FILE_KIND_RAW = 0;
inline constexpr int FILE_KIND_IMG = 1;

struct HdrModelTables {
  std::set<int> ByteOrders;
  std::set<int> ValidVers;
  std::map<int, int> VerFile;
  std::map<int, int> RawToImgVer;
  std::set<int> ValidSubSecs;
  std::vector<std::map<int, int>> SubSecSz;

  HdrModelTables();
};

// The tables, built on first use (the start-up routine uses them first, before
// main). Destroyed at exit after everything built later.
const HdrModelTables& hdrModelTables();

inline const std::set<int>& ByteOrders() { return hdrModelTables().ByteOrders; }
inline const std::set<int>& ValidVers() { return hdrModelTables().ValidVers; }
inline const std::map<int, int>& VerFile() { return hdrModelTables().VerFile; }
inline const std::map<int, int>& RawToImgVer() { return hdrModelTables().RawToImgVer; }
inline const std::set<int>& ValidSubSecs() { return hdrModelTables().ValidSubSecs; }
inline const std::vector<std::map<int, int>>& SubSecSz() { return hdrModelTables().SubSecSz; }

// Non-inserting look-up of an int map.
inline std::optional<int> lookup(const std::map<int, int>& m, int key) {
  auto it = m.find(key);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

// Length of section `id` in version `v`, if the layout has the section.
std::optional<int> subSecSize(int id, int v);

// Section `id` of version `v` as zero bytes; empty when the layout lacks it.
inline std::string zeroedSection(int id, int v) { return std::string(subSecSize(id, v).value_or(0), '\0'); }

// The embedded image version of a raw version, if `rawVer` is one.
inline std::optional<int> imgVerOfRawVer(int rawVer) { return lookup(RawToImgVer(), rawVer); }
