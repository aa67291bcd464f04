// Header bytes for tests: raw headers made through the header classes and
// their setters, image-header words placed from the model's own tables.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "GERawHdr.h"
#include "HdrStatics.h"

namespace fixtures {

inline void putWord(std::string& b, std::size_t off, std::uint32_t w, int order) {
  unsigned char u[4];
  std::memcpy(u, &w, 4);
  if (order == 0) std::swap(u[0], u[3]), std::swap(u[1], u[2]);
  std::memcpy(b.data() + off, u, 4);
}

// Gives a bound raw header the identifying fields of its version: the
// revision number (the first accepted one, or the float of bits `revBits`)
// and the revision text (the first accepted one, or `grev`).
inline void identify(GERawHdr& h, const std::string& grev = "", std::uint32_t revBits = 0) {
  const auto& t = hdrLayout();
  h.rdbHdr.rdbRevision(revBits ? std::bit_cast<float>(revBits) : t.RawRevs.at(h.rawVersion).front());
  std::string text = grev;
  if (text.empty() && t.RawGrevs.count(h.rawVersion)) text = t.RawGrevs.at(h.rawVersion).front();
  if (!text.empty()) h.seriesData.grev(text.substr(0, 2));
}

// The header bytes as a P-file holds them: the blocks, then zeros up to the
// header size (raw version 0 has two bytes beyond its last block).
inline std::string fileBytes(const GERawHdr& h) {
  std::string b = h.retHdr();
  b.resize(static_cast<std::size_t>(hdrLayout().RawHdrSz.at(h.rawVersion)), '\0');
  return b;
}

// A zeroed raw header of version v that its revision number and text
// identify (see identify), made through the header's own setters.
inline std::string rawHeader(int v, int order, const std::string& grev = "", std::uint32_t revBits = 0) {
  GERawHdr h(v, order);
  identify(h, grev, revBits);
  return fileBytes(h);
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
