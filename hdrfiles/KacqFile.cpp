#include "KacqFile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <system_error>

#include "HdrTypes.h"

namespace {

// The token's leading number truncated toward zero; UNSET when it is not a
// finite value inside the int range.
int dimensionOf(const char* token) {
  const float f = std::strtof(token, nullptr);
  if (!std::isfinite(f)) return UNSET;
  const double t = std::trunc(static_cast<double>(f));
  if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max()) return UNSET;
  return static_cast<int>(t);
}

}  // namespace

std::vector<int> isKacqFile(const std::string& path) {
  std::vector<int> res{0, UNSET, UNSET};
  std::ifstream in(path);
  // A folder opens as a stream but holds no lines.
  std::error_code ec;
  if (!in.is_open() || std::filesystem::is_directory(path, ec)) {
    std::cerr << "isKacqFile: " << "Can't open the file " << path << std::endl;
    return res;
  }
  std::string line;
  if (!std::getline(in, line) || line.find("GE_KTACQ") == std::string::npos) return res;
  static const std::string key = "pattern_dimensions";
  for (;;) {
    if (!std::getline(in, line)) {
      std::cerr << "isKacqFile: " << "Reached the end-of-file unexpectedly!" << std::endl;
      return res;
    }
    if (line.compare(0, key.size(), key) == 0) break;
  }
  std::string rest = line.substr(key.size());
  char* save = nullptr;
  const char* tok = strtok_r(rest.data(), " \t", &save);
  if (tok) {
    res[1] = dimensionOf(tok);
    tok = strtok_r(nullptr, " \t", &save);
    if (tok) res[2] = dimensionOf(tok);
  }
  res[0] = 1;
  return res;
}
