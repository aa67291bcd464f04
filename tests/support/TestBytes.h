// Bytes for tests: literal bytes, a recognisable filler pattern and values in
// a given byte order (0 big-endian, 1 little-endian; the host is little-endian).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>

namespace testbytes {

// Bytes given as numbers, e.g. bytesOf({0xFF, 0xFE}).
inline std::string bytesOf(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s.push_back(static_cast<char>(x));
  return s;
}

// n bytes from 1 to 255, each 7 or 8 above the one before it (modulo 255),
// the first seed + 1 (seed >= 0), repeating only after 65025 bytes. No byte
// is zero, so a copied byte can be told from an untouched zero byte;
// neighbours differ, so a stray write shows; and no four neighbours spell an
// image magic number or a raw revision number (their neighbouring bytes lie
// further apart), so patterned sections cannot fool detection.
inline std::string pattern(std::size_t n, int seed = 1) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>(1 + (static_cast<std::size_t>(seed) + 7 * i + i / 255) % 255);
  return s;
}

// The big-endian bytes `be` as stored in data of byte-order code `order`.
inline std::string stored(std::string be, int order) {
  if (order == 1) std::reverse(be.begin(), be.end());
  return be;
}

// The bytes of v as stored in data of byte-order code `order`.
template <class T>
std::string encode(const T& v, int order) {
  std::string s(sizeof(T), '\0');
  std::memcpy(s.data(), &v, sizeof(T));
  if (order == 0) std::reverse(s.begin(), s.end());
  return s;
}

}  // namespace testbytes
