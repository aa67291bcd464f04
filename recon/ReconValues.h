// Conversions the set-up and the header construction share: floating values
// cut to integers only when they are representable, integers kept at a
// field's width, header texts padded with NULs to the field they replace,
// and packed series UIDs written over the whole of their field.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "GESeriesData.h"

namespace reconval {

// The integer part of v, when v is a finite value inside the int range;
// false (out unchanged) otherwise.
inline bool truncToInt(double v, int& out) {
  if (!std::isfinite(v)) return false;
  const double t = std::trunc(v);
  if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
      t > static_cast<double>(std::numeric_limits<int>::max()))
    return false;
  out = static_cast<int>(t);
  return true;
}

// A count read from a malformed header, as a divisor: below 1 (or no number)
// it counts as 1.
template <class T>
T atLeastOne(T v) {
  return v >= T(1) ? v : T(1);
}

// The low 16 or 32 bits of v as a signed value, as a field of that width
// stores it.
inline std::int16_t low16(long long v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }
inline std::int32_t low32(long long v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// `text` padded with NULs to `length` (never cut), so that a shorter text
// written over a field keeps nothing of the old one's tail.
inline std::string nulPadded(std::string text, std::size_t length) {
  if (text.size() < length) text.resize(length, '\0');
  return text;
}

// Writes a packed UID into the series section's UID field: the UID's bytes,
// then zero bytes to the field's end, so that nothing of an older, longer
// UID stays behind it. A UID longer than the field is cut to the field.
inline int putSeriesUid(GESeriesData& series, const std::string& packed) {
  const int width = GESeriesData::seriesUidLoc(series.getVersion()).size;
  return series.seriesUid(width > 0 ? nulPadded(packed, static_cast<std::size_t>(width)) : packed);
}

}  // namespace reconval
