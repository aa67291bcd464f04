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
//   CUSTOM  descriptor only; accessors written by hand
//   VARINT  an integer whose width changes between layouts: accessors by
//           hand, converted by value between layouts
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FieldTable.h"
#include "GESubSec.h"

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
#define PF_DECL_CUSTOM(n, T)
#define PF_DECL_VARINT(n, T)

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
#define PF_DEF_CUSTOM(C, n, T)
#define PF_DEF_VARINT(C, n, T)

#define PF_LISTKIND_SCALAR FieldListEntry::RawBytes
#define PF_LISTKIND_TEXT FieldListEntry::RawBytes
#define PF_LISTKIND_TAIL FieldListEntry::RawBytes
#define PF_LISTKIND_STRS FieldListEntry::RawBytes
#define PF_LISTKIND_ARRAY FieldListEntry::RawBytes
#define PF_LISTKIND_PAIR FieldListEntry::RawBytes
#define PF_LISTKIND_RECORD FieldListEntry::RawBytes
#define PF_LISTKIND_VSET FieldListEntry::RawBytes
#define PF_LISTKIND_ALT32 FieldListEntry::RawBytes
#define PF_LISTKIND_CUSTOM FieldListEntry::RawBytes
#define PF_LISTKIND_VARINT FieldListEntry::IntByValue

