// What the DICOM sources share among themselves: the dictionary's read lock,
// the float-to-sample conversion, bit tests and "\"-joined values.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdict.h>

namespace dcmsupport {

// Holds the toolkit dictionary's read lock for its lifetime.
class DictReadLock {
 public:
  DictReadLock() : dict_(dcmDataDict.rdlock()) {}
  ~DictReadLock() { dcmDataDict.rdunlock(); }
  DictReadLock(const DictReadLock&) = delete;
  DictReadLock& operator=(const DictReadLock&) = delete;
  const DcmDataDictionary& dict() const { return dict_; }

 private:
  const DcmDataDictionary& dict_;
};

// The low 16 bits of a float truncated toward zero; 0 for NaN, saturating
// beyond the 64-bit range.
inline std::uint16_t low16Bits(const float& value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(static_cast<double>(value));
  constexpr double LIMIT = 9223372036854775808.0;  // 2^63
  std::int64_t whole;
  if (t >= LIMIT)
    whole = std::numeric_limits<std::int64_t>::max();
  else if (t < -LIMIT)
    whole = std::numeric_limits<std::int64_t>::min();
  else
    whole = static_cast<std::int64_t>(t);
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(whole) & 0xFFFFu);
}

inline bool hasBit(const std::int32_t& value, std::uint32_t bit) {
  return (static_cast<std::uint32_t>(value) & bit) != 0;
}

// Values joined by "\" in a fresh stream with its default settings.
template <class First, class... Rest>
std::string joinValues(const First& first, const Rest&... rest) {
  std::ostringstream out;
  const auto put = [&out](const auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>)
      out << static_cast<double>(value);
    else
      out << value;
  };
  put(first);
  ((out << "\\", put(rest)), ...);
  return out.str();
}

// The product code of a product not made by GE.
inline constexpr std::int16_t NON_GE_PRODUCT = 37;

}  // namespace dcmsupport
