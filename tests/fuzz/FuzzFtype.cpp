// Detection on arbitrary header bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GEftype.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A NUL byte keeps the input from being taken as a file name.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  bytes.push_back('\0');
  GEftype(bytes, 0);
  cleanHdrStr(bytes);
  return 0;
}
