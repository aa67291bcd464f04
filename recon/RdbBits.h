// Bits of rdb-header words that several set-up stages and look-ups test.
#pragma once

namespace rdbbits {
inline constexpr int kCardiac = 0x2;                        // acqFlags bit 1: cardiac-gated data
inline constexpr int kFractionalK = 0x800 | 0x10 | 0x2000;  // acqFlags bits 11, 4 and 13
inline constexpr int kRawData = 0x1;                        // rhdacqctrl bit 0: raw data kept
inline constexpr int kSinglePhaseInfo = 0x4000;             // rdbFlags bit 14: one pass per slab and phase
}  // namespace rdbbits
