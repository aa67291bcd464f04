// The field catalogue's data model: one row per field, one cell per layout
// group, and the descriptor look-up that turns a row into a FieldLoc.
//
// A section class keeps its fields in a table file <Class>.def, one line per
// field in field-number order:
//
//   F(name, KIND, Type, size, cell, cell, ...)
//
//   name  getter/setter name; the descriptor is name##Loc
//   KIND  accessor pattern (see CatalogueMacros.h)
//   Type  value type (element type for arrays; ignored for texts)
//   size  byte size where a cell does not give its own; TAIL_SIZE for a field
//         that runs to the end of the section
//   cell  one per layout group of the class (or a single cell for all groups):
//         an offset, ABSENT, {offset, size} or {offset, size, count};
//         anyCode(offset) as the only cell: also for other sections' codes
//
// GEImgCtrl.def also carries each field's dump label, as F_DUMP(name, label,
// KIND, ...); the file turns its rows into F rows for a consumer that defines
// only F.
//
// The class's .cpp gives the layout groups: version code -> group index.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "FieldLoc.h"
#include "HdrTables.h"

inline constexpr int ABSENT = UNSET;
inline constexpr int ROW_SIZE = -2;   // cell takes the row's size
inline constexpr int TAIL_SIZE = -3;  // size = section size - offset
inline constexpr int MAX_GROUPS = 15;
inline constexpr int EVERY_CODE = -4;  // count of a cell that holds for every version code

// Offsets, sizes and counts of the tables fit 16 bits; the cells are held
// that small since a run reads cells of most rows. A value that does not fit
// stops the build where the table is compiled.
struct FieldCell {
  std::int16_t off = ABSENT;
  std::int16_t size = ROW_SIZE;
  std::int16_t count = 0;  // > 0: a counted field of `count` texts of `size` bytes
  constexpr FieldCell() = default;
  constexpr FieldCell(int o) : off(fit(o)) {}
  constexpr FieldCell(int o, int s) : off(fit(o)), size(fit(s)) {}
  constexpr FieldCell(int o, int s, int c) : off(fit(o)), size(fit(s)), count(fit(c)) {}

 private:
  static constexpr std::int16_t fit(int v) {
    if (v < INT16_MIN || v > INT16_MAX) throw "field table value out of 16-bit range";
    return static_cast<std::int16_t>(v);
  }
};

// A row of the table: the size and where its cells lie in the class's one
// array of cells (row after row, each row holding only the cells it has).
struct FieldRow {
  int size = 0;
  int ncells = 0;
  int first = 0;  // index of the row's first cell
};

// The rows of a table whose rows give `sizes` and have `counts` cells each,
// laid out one after another.
template <std::size_t N>
constexpr std::array<FieldRow, N> layRows(const int (&sizes)[N], const int (&counts)[N]) {
  std::array<FieldRow, N> rows{};
  int next = 0;
  for (std::size_t i = 0; i < N; ++i) {
    rows[i] = FieldRow{sizes[i], counts[i], next};
    next += counts[i];
  }
  return rows;
}

// A single cell that answers for every version code 0 to 29, those of other
// sections included: for a field that identifies the layout and is read
// before the layout is known (the rdb header's revision number).
constexpr FieldCell anyCode(int off) { return FieldCell(off, ROW_SIZE, EVERY_CODE); }

// Version code -> layout group of a section class (-1: not a version of it).
using GroupMap = std::array<int, 30>;

// Builds a group map from lists of version codes, one list per group.
constexpr GroupMap makeGroups(std::initializer_list<std::initializer_list<int>> groups) {
  GroupMap m{};
  for (int& g : m) g = -1;
  int gi = 0;
  for (const auto& g : groups) {
    for (int v : g) m[v] = gi;
    ++gi;
  }
  return m;
}

// The location of `row` (whose cells lie in `cells`) in version `v` of
// section `sectionId`.
inline FieldLoc locateField(const FieldRow& row, const FieldCell* cells, const GroupMap& groups, int sectionId,
                            int v) {
  if (v < 0 || v >= static_cast<int>(groups.size())) return UNSET_LOC;
  if (groups[v] < 0) {
    const FieldCell& c = cells[row.first];
    if (row.ncells != 1 || c.count != EVERY_CODE || c.off == ABSENT || c.size == TAIL_SIZE) return UNSET_LOC;
    return FieldLoc{c.off, c.size == ROW_SIZE ? row.size : c.size};
  }
  const int g = row.ncells == 1 ? 0 : groups[v];
  if (g >= row.ncells) return UNSET_LOC;
  const FieldCell& c = cells[row.first + g];
  int size = c.size == ROW_SIZE ? row.size : c.size;
  if (c.off == ABSENT) return size == TAIL_SIZE ? UNSET_LOC : FieldLoc{UNSET, size};
  if (size == TAIL_SIZE) {
    const std::optional<int> secLen = subSecSize(sectionId, v);
    if (!secLen) return UNSET_LOC;
    size = *secLen - c.off;
  }
  if (c.count > 0) return FieldLoc{c.off, size, c.count};
  return FieldLoc{c.off, size};
}
