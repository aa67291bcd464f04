// Small helpers shared by the tests of the image-file sections.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "FieldLoc.h"
#include "HdrTables.h"
#include "TestBytes.h"

namespace imgtest {

inline const int kImgVersions[] = {1, 3, 6, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};
inline const int kRawVersions[] = {0, 2, 4, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};

inline int secLen(int sectionId, int v) { return subSecSize(sectionId, v).value(); }

using testbytes::bytesOf;
using testbytes::pattern;
using testbytes::stored;

// Bytes [off, off + n) of `s`.
inline std::string at(const std::string& s, int off, int n) { return s.substr(off, n); }

// Positions where two equally long byte strings differ.
inline std::vector<int> diffs(const std::string& a, const std::string& b) {
  std::vector<int> d;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) d.push_back(static_cast<int>(i));
  return d;
}

// A tail field of section class C: in each version {v, width} of a section
// filled with the pattern, the field reads the last `width` bytes, and a
// longer text written to it fills exactly those bytes.
template <class C, class Get, class Set>
void expectTailRunsToEnd(int sectionId, std::initializer_list<std::pair<int, int>> widths, int order, Get get,
                         Set set) {
  for (const auto& [v, w] : widths) {
    const std::string before = pattern(secLen(sectionId, v), v);
    C s(before, v, order);
    EXPECT_EQ(get(s), before.substr(before.size() - w)) << v;
    EXPECT_EQ(set(s, std::string(w + 100, 't')), 0);
    EXPECT_EQ(s.bytes(), before.substr(0, before.size() - w) + std::string(w, 't')) << v;
  }
}

// Checks a conversion done through a field list: every field present in both
// versions carries min(source, target) bytes from its source place, the rest
// of a widened field is zero, and every byte that no carried field covers in
// the target is zero.
inline void expectConverted(const FieldList& list, const std::string& src, int from, const std::string& out, int to,
                            const std::vector<std::string>& names) {
  std::vector<bool> written(out.size(), false);
  int carried = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const FieldLoc S = list[i].loc(from);
    const FieldLoc D = list[i].loc(to);
    if (!S.present() || !D.present()) continue;
    ++carried;
    const long long n = std::min(S.span(), D.span());
    EXPECT_EQ(at(out, D.offset, static_cast<int>(n)), at(src, S.offset, static_cast<int>(n)))
        << names[i] << " " << from << " -> " << to;
    EXPECT_EQ(at(out, D.offset + static_cast<int>(n), static_cast<int>(D.span() - n)),
              std::string(static_cast<std::size_t>(D.span() - n), '\0'))
        << names[i] << " widened without zero fill";
    for (long long b = D.offset; b < D.offset + D.span(); ++b) written[b] = true;
  }
  EXPECT_GT(carried, 0);
  for (std::size_t b = 0; b < out.size(); ++b)
    if (!written[b] && out[b] != '\0') {
      ADD_FAILURE() << "byte " << b << " is covered by no carried field but not zero, " << from << " -> " << to;
      break;
    }
}

}  // namespace imgtest
