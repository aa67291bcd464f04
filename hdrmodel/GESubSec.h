// One section of a GE header held as its raw bytes, with typed field access.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FieldLoc.h"
#include "HdrTables.h"
#include "HdrTypes.h"

// A second unsigned 32-bit type, distinct from std::uint32_t, used by the
// record-checksum fields. Exactly 4 bytes on every platform.
enum class UInt32Alt : std::uint32_t {};
static_assert(sizeof(UInt32Alt) == 4);

// The 236-byte element of the rdb header's record array. Same layout in the
// section and in memory (numbers in host order in memory).
struct RdbHdrRecord {
  char text128[128];
  char text32[32];
  std::int32_t ints[3];
  std::int16_t shorts[32];
};
static_assert(sizeof(RdbHdrRecord) == 236);

using Int32Pair = std::pair<std::int32_t, std::int32_t>;

template <class T>
inline constexpr bool isSectionScalar =
    std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::int32_t> ||
    std::is_same_v<T, std::uint32_t> || std::is_same_v<T, UInt32Alt> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double>;

// UNSET converted to T: -1, 65535, 4294967295 or -1.0.
template <class T>
constexpr T absentValue() {
  if constexpr (std::is_same_v<T, UInt32Alt>)
    return static_cast<UInt32Alt>(static_cast<std::uint32_t>(UNSET));
  else
    return static_cast<T>(UNSET);
}

class GESubSec {
 public:
  GESubSec() = default;
  GESubSec(const GESubSec&) = delete;
  GESubSec& operator=(const GESubSec&) = delete;
  virtual ~GESubSec() = default;
  virtual int size() const = 0;

  int init(const int& sectionId, const int& ver, const int& order);
  int assign(const int& sectionId, const std::string& bytes, const int& ver, const int& order);
  // The same, taking the bytes over instead of copying them.
  int assign(const int& sectionId, std::string&& bytes, const int& ver, const int& order);
  std::string retHdr(const int& target) const;

  // Typed access through a field descriptor evaluated at the own version.
  template <class T> T readval(FieldLocFn f) const;
  template <class T> int writeval(FieldLocFn f, const T& val);
  template <class T> std::vector<T> readbuf(FieldLocFn f) const;
  template <class T> int writebuf(FieldLocFn f, const std::vector<T>& vals);
  std::string readstr(FieldLocFn f) const;
  int writestr(FieldLocFn f, const std::string& text);
  std::vector<std::string> readstrs(FieldLocFn f) const;
  int writestrs(FieldLocFn f, const std::vector<std::string>& texts);
  std::vector<RdbHdrRecord> readrec(FieldLocFn f) const;
  int writerec(FieldLocFn f, const std::vector<RdbHdrRecord>& recs);
  Int32Pair readpair(FieldLocFn f) const;
  int writepair(FieldLocFn f, const Int32Pair& p);

  // Typed access at an explicit byte offset.
  template <class T> T readAt(const int& offset) const;
  std::vector<float> readAt(const int& offset, const int& size) const;
  template <class T> int writeAt(const int& offset, const std::vector<T>& vals);

  // Accessors of the state.
  int getVersion() const { return version; }
  const ByteOrderFlags& getByteOrder() const { return byteOrder; }
  const std::string& bytes() const { return buf; }
  const std::map<int, int>& sizeRow() const { return sizes; }
  const FieldList* fieldList() const { return fields; }
  const std::string& className() const { return name; }

 protected:
  // Steps shared by the section classes: construction through init (fatal
  // "<C>::<C>: Can't init, leaving..." on failure) and assign (fatal
  // "<C>::assign: Can't init, leaving..." after the base's diagnostic).
  void constructByInit(const std::string& className, const int& sectionId, const int& ver, const int& order);
  int assignOrExit(const int& sectionId, const std::string& bytes, const int& ver, const int& order,
                   const FieldList* list);
  int assignOrExit(const int& sectionId, std::string&& bytes, const int& ver, const int& order,
                   const FieldList* list);

  int version = UNSET;
  ByteOrderFlags byteOrder;
  std::string buf;
  std::map<int, int> sizes;
  const FieldList* fields = nullptr;
  std::string name = "GESubSec";

 private:
  void reset(const int& order);
  // assign's checks, with their messages: UNSET, 0 (the section is set,
  // without bytes) or kTakeBytes (bytes of `size` are to be taken).
  static constexpr int kTakeBytes = 1;
  int checkAssign(const int& sectionId, std::size_t size, const int& ver, const int& order);
  // Section bytes are read and written only through the checked byte path
  // (ByteAccess.h): [off, off + n) must lie inside the bytes, nothing is
  // touched otherwise.
  bool inside(long long off, long long n) const;
  template <class T> bool getValue(long long off, T& out) const;
  template <class T> bool putValue(long long off, const T& val);
  template <class T> std::vector<T> readVector(int offset, int size) const;
};

// ---- template definitions ------------------------------------------------

template <class T>
bool GESubSec::getValue(long long off, T& out) const {
  static_assert(isSectionScalar<T>);
  return byteio::load(buf, off, out, byteOrder.swap == 1);
}

template <class T>
bool GESubSec::putValue(long long off, const T& val) {
  static_assert(isSectionScalar<T>);
  return byteio::store(buf, off, val, byteOrder.swap == 1);
}

template <class T>
T GESubSec::readAt(const int& offset) const {
  T v;
  if (offset == UNSET || !getValue(offset, v)) return absentValue<T>();
  return v;
}

template <class T>
T GESubSec::readval(FieldLocFn f) const {
  return readAt<T>(f(version).offset);
}

template <class T>
int GESubSec::writeval(FieldLocFn f, const T& val) {
  const FieldLoc loc = f(version);
  if (loc.offset == UNSET || loc.size == UNSET) return UNSET;
  return putValue(loc.offset, val) ? 0 : UNSET;
}

template <class T>
std::vector<T> GESubSec::readVector(int offset, int size) const {
  std::vector<T> out{absentValue<T>()};
  if (offset == UNSET || size == UNSET || size < 0 || buf.empty() || !inside(offset, 0)) return out;
  const int n = size / static_cast<int>(sizeof(T));
  out.assign(n, absentValue<T>());
  for (int k = 0; k < n; ++k) {
    T v;
    if (getValue(static_cast<long long>(offset) + static_cast<long long>(k) * sizeof(T), v)) out[k] = v;
  }
  return out;
}

template <class T>
std::vector<T> GESubSec::readbuf(FieldLocFn f) const {
  const FieldLoc loc = f(version);
  return readVector<T>(loc.offset, loc.size);
}

template <class T>
int GESubSec::writeAt(const int& offset, const std::vector<T>& vals) {
  if (offset == UNSET || buf.empty() || !inside(offset, 0)) return UNSET;
  // All or nothing: a write that would run past the section is refused.
  if (!inside(offset, static_cast<long long>(vals.size()) * sizeof(T))) return UNSET;
  for (std::size_t k = 0; k < vals.size(); ++k)
    if (!putValue(static_cast<long long>(offset) + static_cast<long long>(k) * sizeof(T), vals[k])) return UNSET;
  return 0;
}

void writebufSizeWarning();

template <class T>
int GESubSec::writebuf(FieldLocFn f, const std::vector<T>& vals) {
  const FieldLoc loc = f(version);
  if (loc.offset == UNSET || loc.size == UNSET || loc.size < 0) return UNSET;
  if (buf.empty() || !inside(loc.offset, 0)) return UNSET;
  const std::size_t n = static_cast<std::size_t>(loc.size) / sizeof(T);
  if (vals.size() != n) {
    writebufSizeWarning();
    return UNSET;
  }
  return writeAt(loc.offset, vals);
}
