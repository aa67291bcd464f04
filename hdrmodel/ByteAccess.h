// The one checked path between byte strings and values: every bounds check
// and every byte exchange of the system goes through these functions.
//
// Byte-order codes: 0 big-endian, 1 little-endian. Data in code 0 or 1 are
// exchanged exactly when that code differs from the host's; any other code
// (UNSET among them) exchanges nothing.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

inline constexpr int BIG_ENDIAN_ORDER = 0;
inline constexpr int LITTLE_ENDIAN_ORDER = 1;
// The host's code, computed; -1 on a host of mixed order.
inline constexpr int HOST_BYTE_ORDER = std::endian::native == std::endian::little ? LITTLE_ENDIAN_ORDER
                                       : std::endian::native == std::endian::big  ? BIG_ENDIAN_ORDER
                                                                                  : -1;

namespace byteio {

// Whether data in `order` are exchanged on a host of order `host`.
constexpr bool swapNeeded(int order, int host = HOST_BYTE_ORDER) {
  return (order == BIG_ENDIAN_ORDER || order == LITTLE_ENDIAN_ORDER) &&
         (host == BIG_ENDIAN_ORDER || host == LITTLE_ENDIAN_ORDER) && order != host;
}

// Whether [off, off + n) lies inside `len` bytes.
constexpr bool inside(std::size_t len, long long off, long long n) {
  return off >= 0 && n >= 0 && off <= static_cast<long long>(len) && n <= static_cast<long long>(len) - off;
}

// Reverses the n bytes at p.
inline void reverse(void* p, std::size_t n) {
  auto* b = static_cast<unsigned char*>(p);
  std::reverse(b, b + n);
}

// Reverses each of the `count` elements of `width` bytes at p.
inline void reverseEach(void* p, std::size_t count, std::size_t width) {
  auto* b = static_cast<unsigned char*>(p);
  for (std::size_t k = 0; k < count; ++k) reverse(b + k * width, width);
}

// A value with its bytes reversed.
template <class T>
T reversed(T v) {
  static_assert(std::is_trivially_copyable_v<T>);
  reverse(&v, sizeof v);
  return v;
}

// A value in `order` brought to host order, or the reverse (the same step).
template <class T>
T toOrder(T v, int order) {
  return swapNeeded(order) ? reversed(v) : v;
}

// Copies bytes [off, off + n) of `src` to dst; false (nothing copied) when
// they do not lie inside `src`.
inline bool loadRaw(std::string_view src, long long off, void* dst, std::size_t n) {
  if (!inside(src.size(), off, static_cast<long long>(n))) return false;
  if (n > 0) std::memcpy(dst, src.data() + off, n);
  return true;
}

// Copies n bytes from src over bytes [off, off + n) of `dst`; false (nothing
// written) when they do not lie inside `dst`.
inline bool storeRaw(std::string& dst, long long off, const void* src, std::size_t n) {
  if (!inside(dst.size(), off, static_cast<long long>(n))) return false;
  if (n > 0) std::memcpy(dst.data() + off, src, n);
  return true;
}

// Bytes [off, off + n) of `src` as a string; false when they do not lie
// inside it.
inline bool slice(std::string_view src, long long off, long long n, std::string& out) {
  if (!inside(src.size(), off, n)) return false;
  out.assign(src.substr(static_cast<std::size_t>(off), static_cast<std::size_t>(n)));
  return true;
}

// A value read at `off`, exchanged when `swap`; false (out untouched) when
// its bytes do not lie inside `src`.
template <class T>
bool load(std::string_view src, long long off, T& out, bool swap) {
  static_assert(std::is_trivially_copyable_v<T>);
  T v;
  if (!loadRaw(src, off, &v, sizeof v)) return false;
  out = swap ? reversed(v) : v;
  return true;
}

// A value written at `off`, exchanged when `swap`; false (nothing written)
// when its bytes do not lie inside `dst`.
template <class T>
bool store(std::string& dst, long long off, const T& val, bool swap) {
  static_assert(std::is_trivially_copyable_v<T>);
  const T v = swap ? reversed(val) : val;
  return storeRaw(dst, off, &v, sizeof v);
}

}  // namespace byteio
