#include "NumToStr.h"

#include <cstdio>

namespace {

// Pads `text` with zeros to `decimals` digits after its first point.
std::string padDecimals(std::string text, int decimals) {
  if (decimals == -1) return text;
  std::string::size_type point = text.find('.');
  if (point == std::string::npos) {
    point = text.size();
    text.push_back('.');
  }
  const long long width = static_cast<long long>(point) + 1 + decimals;
  if (static_cast<long long>(text.size()) < width) text.resize(static_cast<std::string::size_type>(width), '0');
  return text;
}

std::string formatDouble(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", value);
  std::string text(buf);
  // Padding a text in exponent form would put the zeros behind the
  // exponent; such texts are kept as written.
  if (decimals != -1 && text.find('e') != std::string::npos) return text;
  return padDecimals(std::move(text), decimals);
}

}  // namespace

std::string numToStr(const int64_t& value, const int& decimals) {
  return padDecimals(std::to_string(value), decimals);
}

std::string numToStr(const std::string& value, const int& decimals) {
  return padDecimals(value, decimals);
}

std::string numToStr(const int16_t& value, const int& decimals) {
  return padDecimals(std::to_string(static_cast<int>(value)), decimals);
}

std::string numToStr(const uint16_t& value, const int& decimals) {
  return padDecimals(std::to_string(static_cast<unsigned>(value)), decimals);
}

std::string numToStr(const int32_t& value, const int& decimals) {
  return padDecimals(std::to_string(value), decimals);
}

std::string numToStr(const float& value, const int& decimals) {
  return formatDouble(static_cast<double>(value), decimals);
}

std::string numToStr(const double& value, const int& decimals) {
  return formatDouble(value, decimals);
}
