// Header bytes for tests, built from the format numbers (FormatNumbers.h):
// raw headers of zeros that their identifying items identify, image-header
// words where the control header stands.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "FormatNumbers.h"

namespace fixtures {

// The 32-bit word w at `off`, byte by byte in byte order `order` (0: most
// significant byte first, 1: least significant first).
inline void putWord(std::string& b, std::size_t off, std::uint32_t w, int order) {
  for (std::size_t k = 0; k < 4; ++k) {
    const unsigned shift = order == 0 ? 24 - 8 * static_cast<unsigned>(k) : 8 * static_cast<unsigned>(k);
    b[off + k] = static_cast<char>((w >> shift) & 0xFFu);
  }
}

// A zeroed raw header of version v, as a P-file holds it, that its revision
// number and text identify: the first accepted revision number (or the float
// of bits `revBits`) at offset 0 and the first accepted revision text (or
// `grev`) at the version's text offset.
inline std::string rawHeader(int v, int order, const std::string& grev = "", std::uint32_t revBits = 0) {
  const formats::Raw& f = formats::raw(v);
  std::string b(static_cast<std::size_t>(f.size), '\0');
  putWord(b, 0, revBits ? revBits : f.rev, order);
  const std::string text = (grev.empty() ? std::string(f.text) : grev).substr(0, 2);
  std::copy(text.begin(), text.end(), b.begin() + f.textOff);
  return b;
}

// Image header bytes of version v: magic and total length L (counted from the
// control header); `size` bytes in all.
inline std::string imgHeader(int v, int order, std::int32_t L, std::size_t size) {
  const formats::Img& f = formats::img(v);
  std::string b(size, '\0');
  putWord(b, f.ctrlOff, f.magic, order);
  putWord(b, f.ctrlOff + 4, static_cast<std::uint32_t>(L), order);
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
