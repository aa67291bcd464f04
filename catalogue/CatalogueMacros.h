// Accessor patterns of the field catalogue. A section class declares its
// accessors with PF_DECLARE_FIELDS and defines them with PF_DEFINE_FIELDS;
// both expand its table file once per field.
//
// Kinds:
//   SCALAR  T name() / int name(const T&)                       readval / writeval
//   TEXT    std::string name() / int name(const std::string&)   readstr / writestr
//   TAIL    TEXT whose size runs to the end of the section
//   STRS    counted texts: std::vector<std::string>            readstrs / writestrs
//   ARRAY   std::vector<T> name() / int name(const std::vector<T>&)  readbuf / writebuf
//   PAIR    Int32Pair                                           readpair / writepair
//   RECORD  std::vector<RdbHdrRecord>                           readrec / writerec
//   VSET    scalar getter, vector setter checked by writebuf
//   ALT32   UInt32Alt getter; setters for UInt32Alt and std::uint32_t
//   SHORT32 a 16-bit field: std::int32_t getter (sign-extended), setter
//           for std::int16_t writing 2 bytes
//   CHECKED SCALAR whose getter is written by hand beside the table (it checks
//           what it reads); the setter is the plain one
//
// Integers whose width follows the layout (the cell's size decides):
//   VARINT  2 or 4 signed bytes: std::int32_t getter (sign-extended);
//           setters for std::int16_t and std::int32_t write the layout's
//           width, truncating. Converted by value between layouts
//   VARINT_RAW  VARINT in a section carried whole: listed as raw bytes
//   WIDE64  4 unsigned or 8 signed bytes: std::int64_t getter; setters for
//           std::uint32_t and std::int64_t; the 4-byte form refuses a value
//           outside [0, UINT32_MAX] (-1, nothing written)
//   WIDE64_TRUNC  WIDE64 whose 4-byte form keeps the value's low 32 bits
//
// Overflow rules (fieldwidth below), each written once:
//   truncating  exactly the field's width; a wider value keeps its low-order
//               bytes, a narrower one is extended by its conversion to 64 bits
//   refusing    8 bytes take any value; 4 bytes only what fits unsigned
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FieldTable.h"
#include "GESubSec.h"

// Readers and writers of the fields whose width follows the layout. The width
// is the size of the field's cell in the section's layout; an unbound section
// (no size) takes the narrow form.
namespace fieldwidth {

// 2 bytes widened with their sign, else 4 signed bytes.
inline std::int32_t readInt16Or32(const GESubSec& s, FieldLocFn f) {
  if (f(s.getVersion()).size == 2) return s.readval<std::int16_t>(f);
  return s.readval<std::int32_t>(f);
}

// 8 signed bytes, else 4 unsigned bytes widened without sign (4294967295 when
// absent).
inline std::int64_t readUInt32OrInt64(const GESubSec& s, FieldLocFn f) {
  if (f(s.getVersion()).size == 8) return s.readval<std::int64_t>(f);
  return s.readval<std::uint32_t>(f);
}

// Writes exactly the field's width: a value wider than the field keeps its
// low-order bytes. Refused (-1) where the field has no width.
inline int writeTruncating(GESubSec& s, FieldLocFn f, std::int64_t val) {
  switch (f(s.getVersion()).size) {
    case 2:
      return s.writeval<std::int16_t>(f, static_cast<std::int16_t>(val));
    case 4:
      return s.writeval<std::int32_t>(f, static_cast<std::int32_t>(val));
    case 8:
      return s.writeval<std::int64_t>(f, val);
    default:
      return UNSET;
  }
}

// 8 signed bytes, or 4 unsigned bytes refusing (-1, nothing written) a value
// they cannot hold.
inline int writeRefusing(GESubSec& s, FieldLocFn f, std::int64_t val) {
  if (f(s.getVersion()).size == 8) return s.writeval<std::int64_t>(f, val);
  if (val < 0 || val > static_cast<std::int64_t>(UINT32_MAX)) return UNSET;
  return s.writeval<std::uint32_t>(f, static_cast<std::uint32_t>(val));
}

}  // namespace fieldwidth

#define PF_DECL_SCALAR(n, T) \
  T n() const;               \
  int n(const T& val);
#define PF_DECL_TEXT(n, T) \
  std::string n() const;   \
  int n(const std::string& val);
#define PF_DECL_TAIL(n, T) PF_DECL_TEXT(n, T)
#define PF_DECL_STRS(n, T)            \
  std::vector<std::string> n() const; \
  int n(const std::vector<std::string>& val);
#define PF_DECL_ARRAY(n, T) \
  std::vector<T> n() const; \
  int n(const std::vector<T>& val);
#define PF_DECL_PAIR(n, T) \
  Int32Pair n() const;     \
  int n(const Int32Pair& val);
#define PF_DECL_RECORD(n, T)           \
  std::vector<RdbHdrRecord> n() const; \
  int n(const std::vector<RdbHdrRecord>& val);
#define PF_DECL_VSET(n, T) \
  T n() const;             \
  int n(const std::vector<T>& val);
#define PF_DECL_ALT32(n, T)        \
  UInt32Alt n() const;             \
  int n(const UInt32Alt& val);     \
  int n(const std::uint32_t& val);
#define PF_DECL_SHORT32(n, T) \
  std::int32_t n() const;     \
  int n(const std::int16_t& val);
#define PF_DECL_CHECKED(n, T) PF_DECL_SCALAR(n, T)
#define PF_DECL_VARINT(n, T)         \
  std::int32_t n() const;            \
  int n(const std::int16_t& val);    \
  int n(const std::int32_t& val);
#define PF_DECL_VARINT_RAW(n, T) PF_DECL_VARINT(n, T)
#define PF_DECL_WIDE64(n, T)         \
  std::int64_t n() const;            \
  int n(const std::uint32_t& val);   \
  int n(const std::int64_t& val);
#define PF_DECL_WIDE64_TRUNC(n, T) PF_DECL_WIDE64(n, T)

#define PF_DEF_SCALAR(C, n, T) \
  T C::n() const { return readval<T>(&C::n##Loc); } \
  int C::n(const T& val) { return writeval<T>(&C::n##Loc, val); }
#define PF_DEF_TEXT(C, n, T) \
  std::string C::n() const { return readstr(&C::n##Loc); } \
  int C::n(const std::string& val) { return writestr(&C::n##Loc, val); }
#define PF_DEF_TAIL(C, n, T) PF_DEF_TEXT(C, n, T)
#define PF_DEF_STRS(C, n, T) \
  std::vector<std::string> C::n() const { return readstrs(&C::n##Loc); } \
  int C::n(const std::vector<std::string>& val) { return writestrs(&C::n##Loc, val); }
#define PF_DEF_ARRAY(C, n, T) \
  std::vector<T> C::n() const { return readbuf<T>(&C::n##Loc); } \
  int C::n(const std::vector<T>& val) { return writebuf<T>(&C::n##Loc, val); }
#define PF_DEF_PAIR(C, n, T) \
  Int32Pair C::n() const { return readpair(&C::n##Loc); } \
  int C::n(const Int32Pair& val) { return writepair(&C::n##Loc, val); }
#define PF_DEF_RECORD(C, n, T) \
  std::vector<RdbHdrRecord> C::n() const { return readrec(&C::n##Loc); } \
  int C::n(const std::vector<RdbHdrRecord>& val) { return writerec(&C::n##Loc, val); }
#define PF_DEF_VSET(C, n, T) \
  T C::n() const { return readval<T>(&C::n##Loc); } \
  int C::n(const std::vector<T>& val) { return writebuf<T>(&C::n##Loc, val); }
#define PF_DEF_ALT32(C, n, T) \
  UInt32Alt C::n() const { return readval<UInt32Alt>(&C::n##Loc); } \
  int C::n(const UInt32Alt& val) { return writeval<UInt32Alt>(&C::n##Loc, val); } \
  int C::n(const std::uint32_t& val) { return writeval<std::uint32_t>(&C::n##Loc, val); }
#define PF_DEF_SHORT32(C, n, T) \
  std::int32_t C::n() const { return readval<std::int16_t>(&C::n##Loc); } \
  int C::n(const std::int16_t& val) { return writeval<std::int16_t>(&C::n##Loc, val); }
#define PF_DEF_CHECKED(C, n, T) \
  int C::n(const T& val) { return writeval<T>(&C::n##Loc, val); }
// A field of 2 or 4 bytes, or of 4 or 8, with the named overflow rule.
#define PF_DEF_BY_WIDTH(C, n, Get, Narrow, Wide, read, write) \
  Get C::n() const { return fieldwidth::read(*this, &C::n##Loc); } \
  int C::n(const Narrow& val) { return fieldwidth::write(*this, &C::n##Loc, val); } \
  int C::n(const Wide& val) { return fieldwidth::write(*this, &C::n##Loc, val); }
#define PF_DEF_VARINT(C, n, T) \
  PF_DEF_BY_WIDTH(C, n, std::int32_t, std::int16_t, std::int32_t, readInt16Or32, writeTruncating)
#define PF_DEF_VARINT_RAW(C, n, T) PF_DEF_VARINT(C, n, T)
#define PF_DEF_WIDE64(C, n, T) \
  PF_DEF_BY_WIDTH(C, n, std::int64_t, std::uint32_t, std::int64_t, readUInt32OrInt64, writeRefusing)
#define PF_DEF_WIDE64_TRUNC(C, n, T) \
  PF_DEF_BY_WIDTH(C, n, std::int64_t, std::uint32_t, std::int64_t, readUInt32OrInt64, writeTruncating)

#define PF_LISTKIND_SCALAR FieldListEntry::RawBytes
#define PF_LISTKIND_TEXT FieldListEntry::RawBytes
#define PF_LISTKIND_TAIL FieldListEntry::RawBytes
#define PF_LISTKIND_STRS FieldListEntry::RawBytes
#define PF_LISTKIND_ARRAY FieldListEntry::RawBytes
#define PF_LISTKIND_PAIR FieldListEntry::RawBytes
#define PF_LISTKIND_RECORD FieldListEntry::RawBytes
#define PF_LISTKIND_VSET FieldListEntry::RawBytes
#define PF_LISTKIND_ALT32 FieldListEntry::RawBytes
#define PF_LISTKIND_SHORT32 FieldListEntry::RawBytes
#define PF_LISTKIND_CHECKED FieldListEntry::RawBytes
#define PF_LISTKIND_VARINT FieldListEntry::IntByValue
#define PF_LISTKIND_VARINT_RAW FieldListEntry::RawBytes
#define PF_LISTKIND_WIDE64 FieldListEntry::RawBytes
#define PF_LISTKIND_WIDE64_TRUNC FieldListEntry::RawBytes

