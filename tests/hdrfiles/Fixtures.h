// Header bytes for tests, laid out from the header model's own tables.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "HdrStatics.h"

namespace fixtures {

inline void putWord(std::string& b, std::size_t off, std::uint32_t w, int order) {
  unsigned char u[4];
  std::memcpy(u, &w, 4);
  if (order == 0) std::swap(u[0], u[3]), std::swap(u[1], u[2]);
  std::memcpy(b.data() + off, u, 4);
}

// A zeroed raw header of version v whose revision number (the first accepted
// one, or `rev` bits) and revision text identify it.
inline std::string rawHeader(int v, int order, const std::string& grev = "", std::uint32_t revBits = 0) {
  const auto& t = hdrLayout();
  std::string b(t.RawHdrSz.at(v), '\0');
  putWord(b, 0, revBits ? revBits : std::bit_cast<std::uint32_t>(t.RawRevs.at(v).front()), order);
  std::string text = grev;
  if (text.empty() && t.RawGrevs.count(v)) text = t.RawGrevs.at(v).front();
  const FieldLoc g = t.GrevLoc.at(v);
  if (!text.empty()) b.replace(g.offset, 2, text.substr(0, 2));
  return b;
}

// Image header bytes of version v: magic and total length L (counted from the
// control header); `size` bytes in all.
inline std::string imgHeader(int v, int order, std::int32_t L, std::size_t size) {
  const auto& t = hdrLayout();
  std::string b(size, '\0');
  const int ctrl = t.ImgHdrSz.at(v);
  putWord(b, ctrl, static_cast<std::uint32_t>(t.ImgMagic.at(v)), order);
  putWord(b, ctrl + 4, static_cast<std::uint32_t>(L), order);
  return b;
}

// A file in the test's temporary folder holding `bytes`; removed on scope exit.
struct TempFile {
  std::filesystem::path path;
  explicit TempFile(const std::string& bytes, const std::string& name = "fixture") {
    path = std::filesystem::temp_directory_path() /
           (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~TempFile() { std::filesystem::remove(path); }
  std::string str() const { return path.string(); }
  static int& counter() {
    static int c = 0;
    return c;
  }
};

}  // namespace fixtures
