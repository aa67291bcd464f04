#include "GEDataAcqTab.h"

#include <algorithm>
#include <initializer_list>
#include <iostream>

#include "HdrStatics.h"
#include "SectionClass.h"

PF_SECTION_CLASS_DEFS(GEDataAcqTab, SEC_ACQTAB, nullptr)
PF_SECTION_BYTES_CTOR(GEDataAcqTab)

// ---- the entry table ------------------------------------------------------------

namespace {
// Rows of the entry table.
enum EntryFieldId : int {
#define E(n, ...) n##Field,
#include "GEDataAcqTabEntry.def"
#undef E
};

constexpr int kCorners = 3;       // per entry
constexpr int kCornerValues = 3;  // x, y, z
constexpr int kCornerBytes = kCornerValues * sizeof(float);

// Version codes 0 to 29 as a set of bits.
constexpr std::uint32_t codeSet(std::initializer_list<int> codes) {
  std::uint32_t bits = 0;
  for (int c : codes) bits |= 1u << c;
  return bits;
}

struct EntryField {
  int offset;             // in the entry
  int width;              // bytes
  std::uint32_t lacking;  // version codes whose entries lack the field
  bool lackedBy(int v) const { return v >= 0 && v < 30 && ((lacking >> v) & 1u) != 0; }
};

#define PF_ENTRY_WIDTH_ONE(T) static_cast<int>(sizeof(T))
#define PF_ENTRY_WIDTH_CORNERS(T) static_cast<int>(kCorners * kCornerValues * sizeof(T))
constexpr EntryField kEntryFields[] = {
#define E(n, KIND, T, off, ...) {off, PF_ENTRY_WIDTH_##KIND(T), codeSet({__VA_ARGS__})},
#include "GEDataAcqTabEntry.def"
#undef E
};
#undef PF_ENTRY_WIDTH_ONE
#undef PF_ENTRY_WIDTH_CORNERS

// Where a field of entry i lies in the loaded table.
struct EntryPlace {
  int offset = UNSET;    // UNSET: no such entry (or no table), or a lacking field
  bool lacking = false;  // the version's entries have no such field
};

EntryPlace place(const GEDataAcqTab& t, EntryFieldId id, int i) {
  const int v = t.getVersion();
  const int es = GEDataAcqTab::entrySize(v);
  if (es <= 0) return {};
  if (kEntryFields[id].lackedBy(v)) return {UNSET, true};
  // The index is tested as an unsigned value against the table's bound before
  // any offset is formed.
  if (static_cast<unsigned>(i) >= static_cast<unsigned>(t.entryCount())) return {};
  return {es * i + kEntryFields[id].offset, false};
}

// A field the version lacks reads as absent; writing it succeeds and changes
// nothing.
template <class T>
T readEntry(const GEDataAcqTab& t, EntryFieldId id, int i) {
  return t.readAt<T>(place(t, id, i).offset);
}

template <class T>
int writeEntry(GEDataAcqTab& t, EntryFieldId id, int i, const T& val) {
  const EntryPlace p = place(t, id, i);
  if (p.lacking) return 0;
  return t.writeAt(p.offset, std::vector<T>{val});
}
}  // namespace

int GEDataAcqTab::entrySize(const int& ver) {
  if (ver == UNSET) return UNSET;
  int end = 0;
  for (const EntryField& f : kEntryFields)
    if (!f.lackedBy(ver)) end = std::max(end, f.offset + f.width);
  return end;
}

int GEDataAcqTab::entryCount() const {
  const int es = entrySize(version);
  return es > 0 ? size() / es : 0;
}

// ---- entry access -----------------------------------------------------------------

#define PF_ENTRY_DEF_ONE(n, T)                                                               \
  T GEDataAcqTab::n(const int& i) const { return readEntry<T>(*this, n##Field, i); }         \
  int GEDataAcqTab::n(const int& i, const T& val) { return writeEntry<T>(*this, n##Field, i, val); }
#define PF_ENTRY_DEF_CORNERS(n, T)
#define E(n, KIND, T, ...) PF_ENTRY_DEF_##KIND(n, T)
#include "GEDataAcqTabEntry.def"
#undef E
#undef PF_ENTRY_DEF_CORNERS
#undef PF_ENTRY_DEF_ONE

std::vector<float> GEDataAcqTab::gwpt(const int& k, const int& i) const {
  if (static_cast<unsigned>(k) >= static_cast<unsigned>(kCorners)) return {-1.0f, -1.0f, -1.0f};
  const int off = place(*this, gwptField, i).offset;
  if (off == UNSET) return {-1.0f};
  return readAt(off + kCornerBytes * k, kCornerBytes);
}

int GEDataAcqTab::gwpt(const int& k, const int& i, const std::vector<float>& xyz) {
  if (static_cast<unsigned>(k) >= static_cast<unsigned>(kCorners)) return UNSET;
  std::vector<float> vals = xyz;
  if (vals.size() > 3) {
    std::cerr << "GEDataAcqTab::gwpt: " << "Will only write 3 of " << vals.size() << " elements!" << std::endl;
    vals.resize(3);
  }
  const int off = place(*this, gwptField, i).offset;
  return writeAt(off == UNSET ? UNSET : off + kCornerBytes * k, vals);
}
