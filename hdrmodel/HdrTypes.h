// Basic vocabulary of the header model: sentinels, byte-order flags and
// field locations.
#pragma once

#include <cstdint>
#include <string>

// "Not given", "absent" or "failed" throughout the system.
inline constexpr int UNSET = -1;

// Byte-order codes: 0 big-endian, 1 little-endian. The host is little-endian.
inline constexpr int BIG_ENDIAN_ORDER = 0;
inline constexpr int LITTLE_ENDIAN_ORDER = 1;
inline constexpr int HOST_BYTE_ORDER = LITTLE_ENDIAN_ORDER;

// Host byte order and whether multi-byte values are reversed on access.
struct ByteOrderFlags {
  int hostOrder = HOST_BYTE_ORDER;
  int swap = 0;

  // Swap rule: reverse exactly when the data's code is 0 and the host's 1,
  // or the data's 1 and the host's 0. Any other code reverses nothing.
  static int swapFor(int dataOrder, int hostOrder) {
    return ((dataOrder == 0 && hostOrder == 1) || (dataOrder == 1 && hostOrder == 0)) ? 1 : 0;
  }
  void setFromDataOrder(int dataOrder) { swap = swapFor(dataOrder, hostOrder); }
};

// Text returned for an absent text field, a failed conversion or a failed
// header construction.
inline constexpr char NOT_DEFINED[] = "Not Defined";
