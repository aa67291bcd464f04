// The numbers of the GE header formats the tests build from and expect,
// written out as the format tables give them. No expected value is taken from
// the production tables: when one of them is wrong, these disagree.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace formats {

// The blocks of a raw-data header, in file order.
enum Block : int {
  RDB = 0, SEC1A, SEC1B, ACQTAB, SEC3A, SEC3B, SEC4, PRESCAN, EXAM, SERIES, MRIMG, GRAD
};

// A raw-data header (P-file) version.
struct Raw {
  int v;              // raw version code
  int img;            // the image version of its exam, series and MR image blocks
  std::uint32_t rev;  // the first accepted revision number, as the bits of its float
  const char* text;   // the first accepted revision text; "" where none is checked
  int textOff;        // file offset of the 2-byte revision text
  int size;           // header size
  int blocks[12];     // block offsets, by Block
  int gradLen;        // bytes of the last block
};

// Revision numbers as big-endian float bits: 5.2 40A66666, 7.0 40E00000,
// 8.0 41000000, 9.0 41100000, 11.0 41300000, 14.3 4164CCCD, 15.001 41700419,
// 16.0 41800000, 20.005 41A00A3D, 20.006 41A00C4A, 20.007 41A00E56,
// 21.001 41A8020C, 24.0 41C00000.
inline constexpr Raw kRaw[] = {
    {0, 1, 0x40A66666, "", 38068, 39940,
     {0, 2048, 6144, 10240, 30720, 32772, 34824, 36872, 36872, 37896, 38916, 39938}, 0},
    {2, 3, 0x40E00000, "", 38092, 39984,
     {0, 2048, 6144, 10240, 30720, 32772, 34824, 36872, 36872, 37912, 38940, 39984}, 0},
    {4, 3, 0x41000000, "", 58572, 60464,
     {0, 2048, 6144, 10240, 51200, 53252, 55304, 57352, 57352, 58392, 59420, 60464}, 0},
    {5, 6, 0x41100000, "", 58572, 61464,
     {0, 2048, 6144, 10240, 51200, 53252, 55304, 57352, 57352, 58392, 59928, 61464}, 0},
    {8, 9, 0x41300000, "", 62764, 66072,
     {0, 2048, 6144, 10240, 55296, 57348, 59400, 61448, 61448, 62488, 64536, 66072}, 0},
    {10, 11, 0x4164CCCD, "", 142296, 145908,
     {0, 2048, 18432, 34816, 133120, 135172, 137224, 139272, 140772, 141812, 143860, 145908}, 0},
    {12, 13, 0x41700419, "", 142296, 145908,
     {0, 2048, 18432, 34816, 133120, 135172, 137224, 139272, 140772, 141812, 143860, 145908}, 0},
    {14, 15, 0x41800000, "", 142296, 145908,
     {0, 2048, 18432, 34816, 133120, 135172, 137224, 139272, 140772, 141812, 143860, 145908}, 0},
    {16, 17, 0x41A00A3D, "20", 145740, 149788,
     {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 142820, 144780, 147340, 149788}, 0},
    {18, 19, 0x41A00C4A, "20", 145740, 149788,
     {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 142820, 144780, 147340, 149788}, 0},
    {20, 21, 0x41A8020C, "22", 146288, 150336,
     {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 143368, 145328, 147888, 150336}, 0},
    {22, 23, 0x41A00C4A, "23", 145740, 149788,
     {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 142820, 144780, 147340, 149788}, 0},
    {24, 25, 0x41A8020C, "23", 146288, 150336,
     {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 143368, 145328, 147888, 150336}, 0},
    {26, 27, 0x41A00E56, "23", 145740, 149788,
     {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 142820, 144780, 147340, 149788}, 0},
    {28, 29, 0x41C00000, "24", 145740, 157276,
     {0, 4096, 20480, 36864, 135168, 137220, 139272, 141320, 142820, 144780, 147340, 149788}, 7488},
};

// An image-file header version.
struct Img {
  int v;                // image version code
  std::uint32_t magic;  // magic number of the control header
  int ctrlOff;          // file offset of the control header
  int ctrlLen;          // control-header bytes
  int suite, exam, series, image;  // section bytes
};

inline constexpr Img kImg[] = {
    {1, 0x494D4746, 0, 156, 114, 1024, 1020, 1022},     {3, 0x494D4746, 3228, 124, 116, 1040, 1028, 1044},
    {6, 0x494D4746, 4228, 124, 116, 1040, 1536, 1536},  {7, 0x08080AC4, 0, 124, 116, 1040, 1536, 1536},
    {9, 0x494D4747, 4740, 124, 116, 1040, 2048, 1536},  {11, 0x494D4748, 5252, 124, 116, 1040, 2048, 2048},
    {13, 0x494D4749, 5252, 124, 116, 1040, 2048, 2048}, {15, 0x494D474A, 5252, 124, 116, 1040, 2048, 2048},
    {17, 0x494D474B, 7084, 124, 116, 1960, 2560, 2448}, {19, 0x494D474C, 7084, 124, 116, 1960, 2560, 2448},
    {21, 0x494D474D, 7084, 124, 116, 1960, 2560, 2448}, {23, 0x494D474E, 7084, 124, 116, 1960, 2560, 2448},
    {25, 0x494D474F, 7084, 124, 116, 1960, 2560, 2448}, {27, 0x494D4750, 7084, 124, 116, 1960, 2560, 2448},
    {29, 0x494D4751, 7084, 124, 116, 1960, 2560, 2448},
};

// Sizes every image version shares.
inline constexpr int kHistogramLen = 2068;
inline constexpr int kUniqueIdLen = 80;

inline const Raw& raw(int v) {
  for (const Raw& r : kRaw)
    if (r.v == v) return r;
  std::abort();  // a test asked for a version the formats do not have
}

inline const Img& img(int v) {
  for (const Img& i : kImg)
    if (i.v == v) return i;
  std::abort();
}

// The image version codes, ascending.
inline std::vector<int> imageVersions() {
  std::vector<int> out;
  for (const Img& i : kImg) out.push_back(i.v);
  return out;
}

// "big" or "little", for test names.
inline std::string orderName(int order) { return order == 0 ? "big" : "little"; }

}  // namespace formats
