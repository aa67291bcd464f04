// Basic vocabulary of the header model: sentinels, byte-order flags and
// field locations.
#pragma once

#include <cstdint>
#include <string>

#include "ByteAccess.h"

// "Not given", "absent" or "failed" throughout the system.
inline constexpr int UNSET = -1;

// Host byte order and whether multi-byte values are reversed on access.
struct ByteOrderFlags {
  int hostOrder = HOST_BYTE_ORDER;
  int swap = 0;

  // Swap rule: reverse exactly when the data's code is 0 and the host's 1,
  // or the data's 1 and the host's 0. Any other code reverses nothing.
  static int swapFor(int dataOrder, int hostOrder) { return byteio::swapNeeded(dataOrder, hostOrder) ? 1 : 0; }
  void setFromDataOrder(int dataOrder) { swap = swapFor(dataOrder, hostOrder); }
};

// A header text up to (not including) its first NUL byte.
inline std::string beforeNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// Text returned for an absent text field, a failed conversion or a failed
// header construction.
inline constexpr char NOT_DEFINED[] = "Not Defined";
