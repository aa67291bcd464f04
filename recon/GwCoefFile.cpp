// Reading one coefficient from a gradient-warp coefficient file.
//
// A file holds lines such as "SCALEX1 -1.5e-04"; a coefficient is found by
// its two-character key ("X1" .. "Z5") standing inside the line's name. Each
// look-up is a fresh pass over the file.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "GEheader.h"
#include "HdrTypes.h"

namespace {

const char* const kPrefix = "GEheader::rdGwC: ";

// The decimal number (fixed or exponent notation) that begins `text` after
// white space, or 0 when no number begins there. Nothing after the number is
// looked at; other spellings (hexadecimal, "inf", "nan") are no number here.
double leadingNumber(const std::string& text, std::size_t from) {
  std::size_t i = from;
  const std::size_t n = text.size();
  const auto digit = [&](std::size_t k) { return k < n && std::isdigit(static_cast<unsigned char>(text[k])) != 0; };
  while (i < n && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
  const std::size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  bool mantissa = false;
  for (; digit(i); ++i) mantissa = true;
  if (i < n && text[i] == '.') {
    for (++i; digit(i); ++i) mantissa = true;
  }
  if (!mantissa) return 0.0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    if (digit(j)) {
      while (digit(j)) ++j;
      i = j;
    }
  }
  const std::string number = text.substr(start, i - start);
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace

double GEheader::rdGwC(const std::string& fileName, const std::string& key) {
  std::ifstream in(fileName);
  // A folder opens as a stream but holds no lines.
  std::error_code ec;
  if (!in || std::filesystem::is_directory(fileName, ec)) {
    std::cerr << kPrefix << "Can't open " << fileName << std::endl;
    return static_cast<double>(UNSET);
  }
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t k = line.find(key);
    if (k == std::string::npos || k == 0 || line.find('#') != std::string::npos) continue;
    // A key line without a blank after the key holds no number.
    const std::size_t b = line.find(' ', k);
    if (b == std::string::npos) return 0.0;
    return leadingNumber(line, b);
  }
  return static_cast<double>(UNSET);
}
