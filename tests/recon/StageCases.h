// One runner for the tables of set-up cases: each case changes the plain
// raw header of RawHdrBuilder and the parameters, and names what the set-up
// returns and writes; the runner sets a fresh object up for every case in
// every raw version given and both byte orders.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "FormatNumbers.h"
#include "RawHdrBuilder.h"
#include "ReconSupport.h"
#include "ReconTestAccess.h"

namespace reconfix {

// The raw versions most set-up tests run in, and the two byte orders.
inline constexpr int kStageVersions[] = {0, 4, 8, 16, 28};
inline constexpr int kByteOrders[] = {0, 1};

struct StageCase {
  const char* name = "";
  int slices = 4;  // locations of the builder's header
  std::function<void(RawHdrBuilder&, int version)> prepare = nullptr;
  std::function<void(ReconParams&)> request = nullptr;
  int result = 0;
  std::string err = "";
  std::string out = "";
  // Standard output may hold the once-per-process note of the multi-pass
  // repair instead of `out`: which call prints it depends on the order the
  // tests run in.
  std::string onceNote = "";
  std::function<void(const ReconSupport&, int version)> check = nullptr;
  std::function<void(const ReconSupport&, const GERdbHdr&, const GEMRImgData&)> checkHeader = nullptr;
};

// Runs every case in each version of `versions` and both byte orders, the
// parameters' option mask starting at `optionMask`. Beside what a case
// names, the set-up must have detected the header's byte order.
inline void runStageCases(const std::vector<StageCase>& cases, std::span<const int> versions, int optionMask = 0) {
  for (const int v : versions)
    for (const int order : kByteOrders)
      for (const StageCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", raw " + std::to_string(v) + ", " + formats::orderName(order));
        RawHdrBuilder b(v, order, c.slices);
        if (c.prepare) c.prepare(b, v);
        ReconParams p;
        p.optionMask = optionMask;
        if (c.request) c.request(p);
        ReconSupport rs;
        const Outcome o = runAssign(rs, p, b.bytes());
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.err, c.err);
        if (!c.onceNote.empty())
          EXPECT_TRUE(o.out == c.out || o.out == c.onceNote) << o.out;
        else
          EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(ReconSupportTestAccess::state(rs).rawByteOrder_, order);
        if (c.check) c.check(rs, v);
        if (c.checkHeader) c.checkHeader(rs, rs.rawHdr().rdbHdr, rs.rawHdr().mrImgData);
      }
}

}  // namespace reconfix
