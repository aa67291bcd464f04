// Location of one field in one layout of its section.
#pragma once

#include "HdrTypes.h"

#include <vector>

// {offset, size} or {offset, size, count}. An offset of UNSET means the field
// is absent in that layout, whatever the size says.
struct FieldLoc {
  int offset = UNSET;
  int size = UNSET;
  int count = UNSET;  // only meaningful when nvals == 3
  int nvals = 2;

  constexpr FieldLoc() = default;
  constexpr FieldLoc(int off, int sz) : offset(off), size(sz) {}
  constexpr FieldLoc(int off, int sz, int cnt) : offset(off), size(sz), count(cnt), nvals(3) {}

  constexpr bool present() const { return offset != UNSET; }
  // Bytes covered: size, or size x count when a positive count is present.
  constexpr long long span() const {
    return (nvals == 3 && count > 0) ? static_cast<long long>(size) * count : size;
  }
  friend constexpr bool operator==(const FieldLoc&, const FieldLoc&) = default;
};

// The absent location {UNSET, UNSET}.
inline constexpr FieldLoc UNSET_LOC{};

// A field descriptor: version code to the field's location in that layout.
using FieldLocFn = FieldLoc (*)(const int&);

// One entry of a field-order list. Most fields are copied as raw bytes when a
// section changes layout; integer fields whose width changes between layouts
// are converted by value so that sign and byte order survive.
struct FieldListEntry {
  enum Kind { RawBytes, IntByValue };
  FieldLocFn loc;
  Kind kind = RawBytes;
};
using FieldList = std::vector<FieldListEntry>;
