// Number-to-text formatting for DICOM attribute values.
//
// numToStr(value, decimals) writes the value as text and, unless decimals
// is -1, pads it with trailing zeros so that at least `decimals` digits
// follow the first decimal point (a point is appended when there is none).
// Digits are never cut or rounded by the padding. Integers are written in
// plain decimal, floats are widened to double, doubles use the C library's
// "%g" form (six significant digits); byte strings are taken as they are.
// A floating-point text in exponent form ("1e-05") is returned unpadded.
#pragma once

#include <cstdint>
#include <string>

std::string numToStr(const int64_t& value, const int& decimals);
std::string numToStr(const std::string& value, const int& decimals);
std::string numToStr(const int16_t& value, const int& decimals);
std::string numToStr(const uint16_t& value, const int& decimals);
std::string numToStr(const int32_t& value, const int& decimals);
std::string numToStr(const float& value, const int& decimals);
std::string numToStr(const double& value, const int& decimals);
