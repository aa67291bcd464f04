// Reading the fifteen coefficients of a gradient-warp coefficient file of
// arbitrary content.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "GEheader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/dev/shm/fuzz-gwcoef-" + std::to_string(::getpid());
  static const char* const keys[] = {"X1", "X2", "X3", "X4", "X5", "Y1", "Y2", "Y3",
                                     "Y4", "Y5", "Z1", "Z2", "Z3", "Z4", "Z5"};
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (const char* key : keys) GEheader::rdGwC(path, key);
  return 0;
}
