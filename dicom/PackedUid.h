// GE packed UIDs: a DICOM UID held as 4-bit codes, two per byte, the first
// code in the high nibble. Code 0 ends the UID, 1 to 10 are the digits
// "0" to "9", 11 is "."; 12 to 15 decode as ";", "<", "=", ">".
#pragma once

#include <string>

// Root of every UID this system creates.
inline constexpr char UID_ROOT[] = "1.2.840.113619.2.156";

// Packs a UID text. Characters other than digits and "." are packed as
// (character - 47) mod 256 without complaint; a NUL in the text emits the
// end code and stops. An empty text packs a newly generated UID under
// UID_ROOT, end code included.
std::string packUid(const std::string& text);

// A newly generated UID under UID_ROOT, packed, end code included.
inline std::string newPackedUid() { return packUid(""); }

// Unpacks packed UID bytes, high nibble first. The first end code appends
// one NUL character and stops. Empty input yields a new UID under UID_ROOT
// in a 65-byte string padded with NUL characters.
std::string unpackUid(const std::string& packed);
