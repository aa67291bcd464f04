#include "PackedUid.h"

#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcuid.h>

namespace {

constexpr std::string::size_type NEW_UID_BUFFER = 65;

std::string newUidBuffer() {
  std::string buf(NEW_UID_BUFFER, '\0');
  dcmGenerateUniqueIdentifier(buf.data(), UID_ROOT);
  return buf;
}

}  // namespace

std::string packUid(const std::string& text) {
  const std::string source = text.empty() ? newUidBuffer() : text;

  std::vector<unsigned char> codes;
  codes.reserve(source.size() + 1);
  for (char ch : source) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\0') {
      codes.push_back(0);
      break;
    }
    codes.push_back(c == '.' ? 11 : static_cast<unsigned char>(c - 47));
  }

  std::string packed;
  packed.reserve((codes.size() + 1) / 2);
  for (std::size_t i = 0; i < codes.size(); i += 2) {
    const unsigned high = codes[i];
    const unsigned low = i + 1 < codes.size() ? codes[i + 1] : 0;
    packed.push_back(static_cast<char>((16 * high + low) & 0xFF));
  }
  return packed;
}

std::string unpackUid(const std::string& packed) {
  if (packed.empty()) return newUidBuffer();

  std::string text;
  text.reserve(packed.size() * 2);
  for (char ch : packed) {
    const auto byte = static_cast<unsigned char>(ch);
    for (unsigned code : {static_cast<unsigned>(byte >> 4), static_cast<unsigned>(byte & 0x0F)}) {
      if (code == 0) {
        text.push_back('\0');
        return text;
      }
      text.push_back(code == 11 ? '.' : static_cast<char>(code + 47));
    }
  }
  return text;
}
