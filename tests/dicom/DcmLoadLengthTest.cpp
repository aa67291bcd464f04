// Length fields that promise more bytes than the input holds must not make
// the loader reserve memory of that size. This program counts allocations,
// so it replaces the global allocation functions and runs on its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "DcmFileFunctions.h"

namespace {
std::atomic<std::size_t> gLargest{0};
void* track(std::size_t n) {
  std::size_t seen = gLargest.load();
  while (n > seen && !gLargest.compare_exchange_weak(seen, n)) {
  }
  return std::malloc(n ? n : 1);
}
// Out of line, so that the compiler does not pair an inlined delete with a
// `new` whose malloc it cannot see and warn of a mismatch.
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = track(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = track(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return track(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return track(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace {

// Implicit little endian element header: tag, 4-byte length.
std::string element(Uint16 group, Uint16 elem, Uint32 len, const std::string& value) {
  std::string b(8, '\0');
  b[0] = static_cast<char>(group & 0xFF);
  b[1] = static_cast<char>(group >> 8);
  b[2] = static_cast<char>(elem & 0xFF);
  b[3] = static_cast<char>(elem >> 8);
  for (int k = 0; k < 4; ++k) b[4 + k] = static_cast<char>((len >> (8 * k)) & 0xFF);
  return b + value;
}

std::string fromHex(const char* hex) {
  std::string out;
  for (const char* p = hex; p[0] && p[1]; p += 2) out.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
  return out;
}

// The input a fuzzer found: a small MR file whose preamble was overwritten, so
// that it reads as a bare data set with an element of about 1.2 GB.
const char* const kFoundByFuzzing =
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000ffffffffffffff480000554c0400aa000000"
    "020001004f4200000200000000010200020055491a00312e322e3834302e31303030382e352e312e342e312e312e3400"
    "0200030055491a00312e322e3834302e3131333631392e322e3135362e312e322e330200100055491400312e322e3834"
    "302e31303030382e312e322e31000200120055491c00312e322e3237362e302e373233303031302e332e302e332e362e"
    "370002001300534810004f464649535f44434d544b5f333633200800160055491a00312e322e3834302e31303030382e"
    "352e312e342e312e312e34000800180055491a00312e322e3834302e3131333631392e322e3135362e312e322e330800"
    "6000435302004d5210001000504e0a0046757a7a5e5365656420280002005553020001002800040043530c004d4f4e4f"
    "4348524f4d45322028001000555302000400280011005553020004002800000155530200100028000101555302001000"
    "28000201555302000f0028000301555302000100e07f10004f5700002000000000006400c8002c019001f4015802bc02"
    "20038403e8034c04b00414057805dc05";

TEST(DcmLoadLength, OversizedLengthFieldsAreRefusedWithoutReservingThem) {
  const std::string cases[] = {
      fromHex(kFoundByFuzzing),
      // a bare data set whose second element claims about 1.2 GB
      element(0x0008, 0x0060, 2, "MR") + element(0xFFFF, 0xFFFF, 0x48FFFFFF, std::string(16, 'x')),
      // a text element claiming 4 GB
      element(0x0010, 0x0010, 0xFFFFFFF0, "Doe^John"),
      // pixel data claiming more than is there
      element(0x0028, 0x0010, 2, std::string("\4\0", 2)) + element(0x7FE0, 0x0010, 0x10000000, std::string(64, 'p')),
  };
  for (const std::string& bytes : cases) {
    gLargest = 0;
    DcmFileFormat file;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dcmLoadStr(bytes, &file), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("dcmLoadStr: Warning! Can't load header: "), std::string::npos);
    EXPECT_LT(gLargest.load(), 1u << 20) << "an allocation followed a length field";
  }
}

TEST(DcmLoadLength, LongValuesThatAreThereAreLoaded) {
  const std::string value(100000, 'v');
  DcmFileFormat file;
  ASSERT_EQ(dcmLoadStr(element(0x0008, 0x0060, 2, "MR") + element(0x7FE0, 0x0010, 100000, value), &file), 0);
  const Uint8* pixels = nullptr;
  unsigned long count = 0;
  ASSERT_TRUE(file.getDataset()->findAndGetUint8Array(DCM_PixelData, pixels, &count).good());
  ASSERT_EQ(count, 100000u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pixels), count), value);
  // And written back whole.
  EXPECT_NE(dcmUnloadFile(&file).find(value), std::string::npos);
}

}  // namespace
