#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PackedUid.h"

namespace {

std::string bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values) out.push_back(static_cast<char>(v));
  return out;
}

std::string withNul(const std::string& text) { return text + std::string(1, '\0'); }

TEST(PackedUid, PacksTextTwoCodesPerByte) {
  const struct {
    std::string text;
    std::string packed;
  } cases[] = {
      {"1.2.840", bytes({0x2B, 0x3B, 0x95, 0x10})},           // odd count: low nibble 0
      {"12", bytes({0x23})},                                  // no end code without a NUL
      {"0", bytes({0x10})},
      {"9.", bytes({0xAB})},
      {std::string("1.2\0" "99", 6), bytes({0x2B, 0x30})},     // a NUL ends the UID
      {"A1", bytes({0x22})},                                  // ('A' - 47) = 18 -> 16 * 18 + 2 = 0x122
      {"1.2.840.113619.2.156", bytes({0x2B, 0x3B, 0x95, 0x1B, 0x22, 0x47, 0x2A, 0xB3, 0xB2, 0x67})},
  };
  for (const auto& c : cases) EXPECT_EQ(packUid(c.text), c.packed) << c.text;
}

TEST(PackedUid, UnpacksHighNibbleFirstAndStopsAtTheEndCode) {
  const struct {
    std::string packed;
    std::string text;
  } cases[] = {
      {bytes({0x2B, 0x30}), withNul("1.2")},
      {bytes({0x23}), "12"},
      {bytes({0x00}), withNul("")},
      {bytes({0xC0}), withNul(";")},
      {bytes({0xCD, 0xEF}), ";<=>"},
      {bytes({0x20, 0x34}), withNul("1")},  // bytes after the end code are ignored
      {bytes({0x1B, 0x10}), withNul("0.0")},
  };
  for (const auto& c : cases) EXPECT_EQ(unpackUid(c.packed), c.text);
}

TEST(PackedUid, EveryCodeDecodesAsTheTableSays) {
  const std::string table = "0123456789.;<=>";
  for (unsigned code = 1; code <= 15; ++code) {
    EXPECT_EQ(unpackUid(bytes({code << 4})), withNul(std::string(1, table[code - 1]))) << code;
    EXPECT_EQ(unpackUid(bytes({0x10 | code})), std::string("0") + table[code - 1]) << code;
  }
  for (unsigned code = 1; code <= 11; ++code)
    EXPECT_EQ(packUid(std::string(1, table[code - 1])), bytes({code << 4})) << code;
}

TEST(PackedUid, RoundTripAddsANulOnlyForOddLengths) {
  const std::string uids[] = {
      "1.2.840.113619.2.156",        // even
      "1.2.840.10008.5.1.4.1.1.4",   // odd
      "1.2.840.113619.2.156.1234567890.1234567890.1234567890.1234567891",  // 64 characters
      "1",
  };
  for (const std::string& uid : uids) {
    const std::string expected = uid.size() % 2 == 0 ? uid : withNul(uid);
    EXPECT_EQ(unpackUid(packUid(uid)), expected) << uid;
    EXPECT_EQ(packUid(uid).size(), (uid.size() + 1) / 2) << uid;
  }
}

void expectNewUid(const std::string& uid) {
  const std::string root = std::string(UID_ROOT) + ".";
  EXPECT_EQ(uid.compare(0, root.size(), root), 0) << uid;
  EXPECT_LE(uid.size(), 64u) << uid;
  EXPECT_EQ(uid.find_first_not_of("0123456789."), std::string::npos) << uid;
  EXPECT_EQ(uid.find(".."), std::string::npos) << uid;
  EXPECT_NE(uid.back(), '.') << uid;
}

TEST(PackedUid, EmptyInputCreatesANewUidUnderTheRoot) {
  EXPECT_STREQ(UID_ROOT, "1.2.840.113619.2.156");

  std::set<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    const std::string unpacked = unpackUid("");
    ASSERT_EQ(unpacked.size(), 65u);
    const std::string uid = unpacked.substr(0, unpacked.find('\0'));
    expectNewUid(uid);
    EXPECT_EQ(unpacked.find_first_not_of('\0', uid.size()), std::string::npos) << "NUL padding to 65";
    seen.insert(uid);

    const std::string packed = packUid("");
    const std::string decoded = unpackUid(packed);
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(decoded.back(), '\0') << "a generated UID carries its end code";
    const std::string packedUid = decoded.substr(0, decoded.size() - 1);
    expectNewUid(packedUid);
    EXPECT_EQ(packed.size(), (packedUid.size() + 2) / 2);
    seen.insert(packedUid);
  }
  EXPECT_EQ(seen.size(), 6u) << "every call creates a different UID";
}

}  // namespace
