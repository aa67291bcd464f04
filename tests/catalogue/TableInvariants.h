// Checks of a section class's field table that hold in every layout: each
// present field lies inside its section, and fields overlap only where a
// test says they may.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FieldLoc.h"
#include "HdrTables.h"

struct TableCheck {
  int sectionId;
  FieldList fields;
  std::vector<std::string> names;
  // Pairs of field indices allowed to overlap, in the given versions (empty: all).
  struct Overlap {
    int a, b;
    std::set<int> versions;
  };
  std::vector<Overlap> allowedOverlaps;
};

// Returns the bytes of each version that no field covers, for callers that
// check the gaps of a layout.
inline std::map<int, std::vector<std::pair<int, int>>> checkTable(const TableCheck& t) {
  std::map<int, std::vector<std::pair<int, int>>> gaps;
  for (const auto& [v, secLen] : SubSecSz()[t.sectionId]) {
    std::vector<int> cover(secLen, -1);
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
      const FieldLoc loc = t.fields[i].loc(v);
      EXPECT_EQ(t.fields[i].loc(UNSET), UNSET_LOC) << t.names[i];
      if (loc.offset == UNSET) continue;
      const long long span = loc.span();
      EXPECT_GE(loc.offset, 0) << t.names[i] << " v" << v;
      EXPECT_GE(span, 0) << t.names[i] << " v" << v;
      EXPECT_LE(loc.offset + span, secLen) << t.names[i] << " in version " << v << " runs past the section";
      if (loc.offset < 0 || span < 0 || loc.offset + span > secLen) continue;
      for (long long b = loc.offset; b < loc.offset + span; ++b) {
        const int other = cover[b];
        if (other >= 0) {
          bool allowed = false;
          for (const auto& o : t.allowedOverlaps)
            if (((o.a == other && o.b == static_cast<int>(i)) || (o.b == other && o.a == static_cast<int>(i))) &&
                (o.versions.empty() || o.versions.count(v)))
              allowed = true;
          EXPECT_TRUE(allowed) << t.names[i] << " overlaps " << t.names[other] << " at byte " << b << " in version "
                               << v;
          if (!allowed) break;
        }
        cover[b] = static_cast<int>(i);
      }
    }
    for (int b = 0; b < secLen;) {
      if (cover[b] >= 0) {
        ++b;
        continue;
      }
      int e = b;
      while (e < secLen && cover[e] < 0) ++e;
      gaps[v].push_back({b, e - 1});
      b = e;
    }
  }
  return gaps;
}

// One expected location of a field, for tables of spot checks.
struct LocSpot {
  const char* name;
  FieldLocFn f;
  int v;
  FieldLoc want;
};

inline void checkSpots(std::initializer_list<LocSpot> spots) {
  for (const LocSpot& s : spots) EXPECT_EQ(s.f(s.v), s.want) << s.name << " v" << s.v;
}
